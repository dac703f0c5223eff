#pragma once

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Saved records list each field once, in saved order, through a static Fields(self, visit):
//   visit("Level", self.Level, engine::saved::AtLeast(1.0f));  // bounded
//   visit("Name", self.Name);                                  // typed only
// Write() and Read() both walk that list, so a field is declared, saved and loaded by one line.
namespace engine::saved {

using Json = nlohmann::ordered_json;

// The range a saved number may take; a value outside is brought to the nearer end.
template <typename T> struct Bounds {
    T min = std::numeric_limits<T>::lowest();
    T max = std::numeric_limits<T>::max();
};

template <typename T> constexpr Bounds<T> AtLeast(T min) {
    return {min, std::numeric_limits<T>::max()};
}

// How a field of another kind is saved: specialise with
//   static Json Write(const T&);  static std::optional<T> Read(const Json&);
template <typename T> struct SavedValue;

// The value as a T, or nullopt when it is of another kind or out of T's range.
template <typename T> std::optional<T> NumberOf(const Json& value) {
    if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return std::nullopt;
            return static_cast<T>(number);
        }
        if (!value.is_number_integer())
            return std::nullopt;
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(number);
    } else {
        if (!value.is_number())
            return std::nullopt;
        const auto number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(number);
    }
}

inline std::optional<bool> BoolOf(const Json& value) {
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
}

template <typename T> Json WriteValue(const T& value) {
    if constexpr (std::is_arithmetic_v<T>)
        return value;
    else
        return SavedValue<T>::Write(value);
}

template <typename T> std::optional<T> ReadValue(const Json& value) {
    if constexpr (std::is_same_v<T, bool>)
        return BoolOf(value);
    else if constexpr (std::is_arithmetic_v<T>)
        return NumberOf<T>(value);
    else
        return SavedValue<T>::Read(value);
}

// The record as one JSON object, keys in field order.
template <typename R> Json Write(const R& record) {
    Json json = Json::object();
    R::Fields(record,
              [&json](const char* key, const auto& field, auto...) { json[key] = WriteValue(field); });
    return json;
}

// Field by field onto `record`: a missing key keeps the field as it is (records of older builds); a
// value of the wrong kind keeps it too and its key is added to `bad`; a number outside its bounds is
// brought inside them and logged. False, with `record` untouched, only when `json` is no object.
template <typename R> bool Read(const Json& json, R& record, std::vector<std::string>& bad) {
    if (!json.is_object())
        return false;
    R::Fields(record, [&](const char* key, auto& field, auto... bounds) {
        using T = std::remove_reference_t<decltype(field)>;
        const auto it = json.find(key);
        if (it == json.end())
            return;
        const std::optional<T> value = ReadValue<T>(*it);
        if (!value) {
            bad.emplace_back(key);
            return;
        }
        field = *value;
        if constexpr (sizeof...(bounds) == 1) {
            const Bounds<T> range = (bounds, ...);
            const T bounded = std::clamp(field, range.min, range.max);
            if (bounded != field)
                log::Warning("saved field '{}': {} is out of range and taken as {}", key, field, bounded);
            field = bounded;
        }
    });
    return true;
}

} // namespace engine::saved
