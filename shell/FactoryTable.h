#pragma once

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>

// The text a factory logs for a key. An enumeration shows its member's name when its owner declares
// `std::string_view EnumName(E)` beside it (found by argument-dependent lookup), else its number;
// other keys show their formatted text.
template <typename K> std::string FactoryKeyText(const K& key) {
    if constexpr (requires { EnumName(key); }) {
        return std::string(EnumName(key));
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<long long>(key));
    } else {
        return fmt::format("{}", key);
    }
}

// The demangled, namespace-qualified name of a type.
std::string DemangledTypeName(const std::type_info& type);

template <typename T> const std::string& TypeFullName() {
    static const std::string name = DemangledTypeName(typeid(T));
    return name;
}

// Keyed table shared by the factories: the first registration of a key wins, and both a repeated key
// and a missing one log one error line.
template <typename T1, typename Maker> class FactoryTable {
protected:
    template <typename T3> void Add(const T1& id, Maker maker) {
        if (!factor.try_emplace(id, maker).second) {
            engine::log::Error("重复注册类型ID:{}Type:{}", FactoryKeyText(id), TypeFullName<T3>());
        }
    }

    template <typename T2> const Maker* Find(const T1& id) const {
        auto found = factor.find(id);
        if (found == factor.end()) {
            engine::log::Error("未找到类型ID:{}Type:{}", FactoryKeyText(id), TypeFullName<T2>());
            return nullptr;
        }
        return &found->second;
    }

    std::map<T1, Maker> factor;
};
