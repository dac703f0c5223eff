#pragma once

#include "meta/DateTime.h"
#include "meta/Records.h"

#include "engine/storage/SavedRecord.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

// Readers of saved record fields: a value of the wrong kind or out of range fails the read.
namespace GameModule::RecordFields {

using engine::saved::BoolOf;
using engine::saved::NumberOf;

inline std::optional<DateTime> DateOf(const RecordJson& value) {
    return engine::saved::SavedValue<DateTime>::Read(value);
}

// An absent key leaves `out` as it is; a value `convert` refuses fails the read.
template <typename T, typename Convert>
bool ReadField(const RecordJson& json, const char* key, T& out, Convert convert) {
    const auto it = json.find(key);
    if (it == json.end())
        return true;
    const std::optional<T> value = convert(*it);
    if (value)
        out = *value;
    return value.has_value();
}

template <typename T> bool ReadNumber(const RecordJson& json, const char* key, T& out) {
    return ReadField(json, key, out, NumberOf<T>);
}

inline bool ReadBool(const RecordJson& json, const char* key, bool& out) {
    return ReadField(json, key, out, BoolOf);
}

inline bool ReadDate(const RecordJson& json, const char* key, DateTime& out) {
    return ReadField(json, key, out, DateOf);
}

// An enumeration stored as its number; any number is taken, the users check the members they know.
template <typename E> bool ReadEnum(const RecordJson& json, const char* key, E& out) {
    auto value = static_cast<std::underlying_type_t<E>>(out);
    if (!ReadNumber(json, key, value))
        return false;
    out = static_cast<E>(value);
    return true;
}

// A list whose every element `read` accepts; an absent key leaves `out` as it is.
template <typename T, typename Read>
bool ReadList(const RecordJson& json, const char* key, std::vector<T>& out, Read read) {
    const auto it = json.find(key);
    if (it == json.end())
        return true;
    if (!it->is_array())
        return false;
    std::vector<T> list;
    for (const auto& entry : *it) {
        T value{};
        if (!read(entry, value))
            return false;
        list.push_back(std::move(value));
    }
    out = std::move(list);
    return true;
}

inline bool ReadIntList(const RecordJson& json, const char* key, std::vector<int>& out) {
    return ReadList(json, key, out, [](const RecordJson& entry, int& value) {
        const auto number = NumberOf<int>(entry);
        if (number)
            value = *number;
        return number.has_value();
    });
}

inline std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace GameModule::RecordFields
