#pragma once

// Reading records and tables from their JSON; only the files that build records need the whole JSON
// library, the others see the records through ConfigRecord.h and ConfigTable.h.

#include "shell/ConfigRecord.h"
#include "shell/ConfigTable.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace GameConfig {

namespace detail {

template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};

std::string_view KindName(const Json& value);
[[noreturn]] void Mismatch(std::string_view expected, const Json& value);
std::int32_t ReadInt32(const Json& value);
float ReadFloat(const Json& value);
double ReadDouble(const Json& value);

} // namespace detail

template <typename T> T ReadValue(const Json& value) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return detail::ReadInt32(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::ReadFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return detail::ReadDouble(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            detail::Mismatch("boolean", value);
        }
        return value.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) {
            detail::Mismatch("string", value);
        }
        return value.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(detail::ReadInt32(value));
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>) {
        if (!value.is_object()) {
            detail::Mismatch("object", value);
        }
        T result{};
        constexpr const char* axes[] = {"x", "y", "z"};
        for (int axis = 0; axis < T::length(); ++axis) {
            auto member = value.find(axes[axis]);
            if (member == value.end()) {
                throw SerializationError("missing member", axes[axis]);
            }
            try {
                result[axis] = detail::ReadFloat(*member);
            } catch (const SerializationError& error) {
                throw error.Within(axes[axis]);
            }
        }
        return result;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array()) {
            detail::Mismatch("array", value);
        }
        T result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                result.push_back(ReadValue<typename T::value_type>(value[i]));
            } catch (const SerializationError& error) {
                throw error.Within(fmt::format("[{}]", i));
            }
        }
        return result;
    } else {
        static_assert(std::derived_from<T, ConfigRecord>, "no reader for this field type");
        if (!value.is_object()) {
            detail::Mismatch("object", value);
        }
        return T(value);
    }
}

template <typename T> T ReadField(const Json& object, std::string_view key) {
    auto member = object.find(key);
    if (member == object.end()) {
        throw SerializationError("missing member", std::string(key));
    }
    try {
        return ReadValue<T>(*member);
    } catch (const SerializationError& error) {
        throw error.Within(key);
    }
}

// Absent or null leaves the field empty; anything else must read as T.
template <typename T> std::optional<T> ReadOptionalField(const Json& object, std::string_view key) {
    auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        return std::nullopt;
    }
    try {
        return ReadValue<T>(*member);
    } catch (const SerializationError& error) {
        throw error.Within(key);
    }
}

template <typename R> void ConfigTable<R>::Load(const Json& root) {
    if (!root.is_array() && !root.is_object()) {
        detail::Mismatch("array of rows", root);
    }
    std::vector<std::unique_ptr<const R>> rows;
    std::unordered_map<KeyType, const R*> map;
    std::size_t index = 0;
    for (const auto& child : root) {
        try {
            if (!child.is_object()) {
                detail::Mismatch("row object", child);
            }
            auto row = std::make_unique<const R>(child);
            if (!map.emplace(row->TableKey(), row.get()).second) {
                throw SerializationError(fmt::format("duplicate key {}", KeyText(row->TableKey())));
            }
            rows.push_back(std::move(row));
        } catch (const SerializationError& error) {
            std::string where = fmt::format("row {}", index);
            throw SerializationError(error.Reason(),
                                     error.Path().empty() ? where : where + ", field " + error.Path());
        }
        ++index;
    }
    rows_ = std::move(rows);
    map_ = std::move(map);
    list_.clear();
    for (const auto& row : rows_) {
        list_.push_back(row.get());
    }
}

// Reads and parses one table file of the registry; throws ConfigLoadError naming the file.
void LoadTableRoot(const FileReader& reader, std::string_view tableName, Json& root);

template <typename R>
void LoadTable(const FileReader& reader, std::string_view tableName, ConfigTable<R>& table) {
    Json root;
    LoadTableRoot(reader, tableName, root);
    try {
        table.Load(root);
    } catch (const SerializationError& error) {
        throw ConfigLoadError(TableFileName(tableName), error.what());
    } catch (const Json::exception& error) {
        throw ConfigLoadError(TableFileName(tableName), error.what());
    }
}

} // namespace GameConfig
