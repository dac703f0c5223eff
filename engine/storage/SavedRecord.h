#pragma once

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

// Saved records list each field once, in saved order, through a static Fields(self, visit):
//   visit("Level", self.Level, engine::saved::AtLeast(1.0f));  // bounded
//   visit("Name", self.Name);                                  // typed only
// Write() and Read() both walk that list, so a field is declared, saved and loaded by one line.
// A field may be a number, a bool, an enumeration (saved as its number), another record (an
// object), a list (std::vector, std::array: an array), a keyed container (SavedMap: an object) or a
// kind with a SavedValue.
namespace engine::saved {

using Json = nlohmann::ordered_json;

// More entries than any saved list or map holds: a longer one is no record of ours.
inline constexpr std::size_t kMaxEntries = 4096;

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

// How a key of a keyed container is saved as an object key: integers as their decimal text;
// specialise with  static std::string Write(const K&);  static std::optional<K> Read(std::string_view);
template <typename K> struct SavedKey;

template <typename K>
requires std::is_integral_v<K>
struct SavedKey<K> {
    static std::string Write(K key) { return std::to_string(key); }
    static std::optional<K> Read(std::string_view text) {
        K key{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return key;
    }
};

// A keyed container saved as one object, entries in the container's order. Specialise with
//   using Key = ...; using Value = ...;
//   static void Each(const M&, f(key, value));
//   static bool Insert(M&, Key, Value);  // false when the entry is refused (its key is taken)
template <typename M> struct SavedMap {};

template <typename K, typename V> struct SavedMap<std::map<K, V>> {
    using Key = K;
    using Value = V;
    template <typename F> static void Each(const std::map<K, V>& map, F&& f) {
        for (const auto& [key, value] : map)
            f(key, value);
    }
    static bool Insert(std::map<K, V>& map, K key, V value) {
        return map.emplace(std::move(key), std::move(value)).second;
    }
};

// Pairs in their saved order, each key once.
template <typename K, typename V> struct SavedMap<std::vector<std::pair<K, V>>> {
    using Key = K;
    using Value = V;
    template <typename F> static void Each(const std::vector<std::pair<K, V>>& pairs, F&& f) {
        for (const auto& [key, value] : pairs)
            f(key, value);
    }
    static bool Insert(std::vector<std::pair<K, V>>& pairs, K key, V value) {
        if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& entry) { return entry.first == key; }))
            return false;
        pairs.emplace_back(std::move(key), std::move(value));
        return true;
    }
};

namespace detail {
struct AnyVisit {
    template <typename... A> void operator()(const char*, A&&...) const {}
};
template <typename T> inline constexpr bool kIsVector = false;
template <typename E, typename A> inline constexpr bool kIsVector<std::vector<E, A>> = true;
template <typename T> inline constexpr bool kIsArray = false;
template <typename E, std::size_t N> inline constexpr bool kIsArray<std::array<E, N>> = true;

inline std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
} // namespace detail

template <typename R>
concept Record = requires(R& record) {
    R::Fields(record, detail::AnyVisit{});
};

template <typename M>
concept Keyed = requires {
    typename SavedMap<M>::Key;
};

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

// An enumeration's number; one that names no member is refused where the enumeration has an
// IsMember (found next to it).
template <typename E> std::optional<E> EnumOf(const Json& value) {
    const auto number = NumberOf<std::underlying_type_t<E>>(value);
    if (!number)
        return std::nullopt;
    const auto member = static_cast<E>(*number);
    if constexpr (requires { IsMember(member); })
        if (!IsMember(member))
            return std::nullopt;
    return member;
}

template <Record R> Json Write(const R& record);

template <typename T> Json WriteValue(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (Record<T>) {
        return Write(value);
    } else if constexpr (Keyed<T>) {
        using Map = SavedMap<T>;
        Json json = Json::object();
        Map::Each(value, [&json](const auto& key, const auto& entry) {
            json[SavedKey<typename Map::Key>::Write(key)] = WriteValue(entry);
        });
        return json;
    } else if constexpr (detail::kIsVector<T> || detail::kIsArray<T>) {
        Json json = Json::array();
        for (const auto& entry : value)
            json.push_back(WriteValue(entry));
        return json;
    } else {
        return SavedValue<T>::Write(value);
    }
}

// The record as one JSON object, keys in field order.
template <Record R> Json Write(const R& record) {
    Json json = Json::object();
    R::Fields(record,
              [&json](const char* key, const auto& field, auto...) { json[key] = WriteValue(field); });
    return json;
}

// Reads `json` into `out`; true when nothing was bad. What cannot be read is named in `bad` under
// `path`, and one bad part never costs the others: a value of the wrong kind keeps `out` as it is; a
// record keeps each bad field as it is and takes the good ones; a record in a list keeps its place
// (its index may mean something) with its bad fields at their defaults, while a bad number in a list
// (of ids) is left out; an entry of a keyed container that does not read whole is left out; a
// std::array is taken whole or not at all. What is left out whole is named once, by its own path.
template <typename T>
bool ReadValue(const Json& json, T& out, const std::string& path, std::vector<std::string>& bad);

template <typename T, typename... B>
void ReadField(const Json& json, const char* key, T& field, const std::string& path,
               std::vector<std::string>& bad, B... bounds) {
    const auto it = json.find(key);
    if (it == json.end())
        return;
    const std::string fieldPath = detail::Join(path, key);
    if (!ReadValue(*it, field, fieldPath, bad))
        return;
    if constexpr (sizeof...(bounds) == 1) {
        const Bounds<T> range = (bounds, ...);
        const T bounded = std::clamp(field, range.min, range.max);
        if (bounded != field)
            log::Warning("saved field '{}': {} is out of range and taken as {}", fieldPath, field, bounded);
        field = bounded;
    }
}

template <typename T>
bool ReadValue(const Json& json, T& out, const std::string& path, std::vector<std::string>& bad) {
    const auto refuse = [&] {
        bad.push_back(path);
        return false;
    };
    if constexpr (Record<T>) {
        if (!json.is_object())
            return refuse();
        const std::size_t before = bad.size();
        T::Fields(out, [&](const char* key, auto& field, auto... bounds) {
            ReadField(json, key, field, path, bad, bounds...);
        });
        return bad.size() == before;
    } else if constexpr (Keyed<T>) {
        using Map = SavedMap<T>;
        if (!json.is_object() || json.size() > kMaxEntries)
            return refuse();
        T read{};
        bool whole = true;
        for (const auto& [key, value] : json.items()) {
            const std::string entryPath = detail::Join(path, key);
            const std::optional<typename Map::Key> entryKey = SavedKey<typename Map::Key>::Read(key);
            typename Map::Value entry{};
            if (!entryKey) {
                bad.push_back(entryPath);
                whole = false;
            } else if (const std::size_t before = bad.size(); !ReadValue(value, entry, entryPath, bad)) {
                // Left out whole, so named whole.
                bad.resize(before);
                bad.push_back(entryPath);
                whole = false;
            } else if (!Map::Insert(read, *entryKey, std::move(entry))) {
                bad.push_back(entryPath);
                whole = false;
            }
        }
        out = std::move(read);
        return whole;
    } else if constexpr (detail::kIsVector<T> || detail::kIsArray<T>) {
        if (!json.is_array() || json.size() > kMaxEntries)
            return refuse();
        if constexpr (detail::kIsArray<T>) {
            if (json.size() != out.size())
                return refuse();
            T read = out;
            std::vector<std::string> entriesBad;
            for (std::size_t i = 0; i < read.size(); ++i)
                ReadValue(json[i], read[i], path + "[" + std::to_string(i) + "]", entriesBad);
            if (!entriesBad.empty())
                return refuse();
            out = read;
            return true;
        } else {
            using Entry = typename T::value_type;
            T read;
            bool whole = true;
            for (std::size_t i = 0; i < json.size(); ++i) {
                Entry entry{};
                const bool good = ReadValue(json[i], entry, path + "[" + std::to_string(i) + "]", bad);
                whole = whole && good;
                if (good || Record<Entry>)
                    read.push_back(std::move(entry));
            }
            out = std::move(read);
            return whole;
        }
    } else {
        std::optional<T> value;
        if constexpr (std::is_same_v<T, bool>)
            value = BoolOf(json);
        else if constexpr (std::is_enum_v<T>)
            value = EnumOf<T>(json);
        else if constexpr (std::is_arithmetic_v<T>)
            value = NumberOf<T>(json);
        else
            value = SavedValue<T>::Read(json);
        if (!value)
            return refuse();
        out = std::move(*value);
        return true;
    }
}

// Field by field onto `record`: a missing key keeps the field as it is (records of older builds); a
// value that cannot be read keeps it too and its key (with the path inside it) is added to `bad`; a
// number outside its bounds is brought inside them and logged. False, with `record` untouched, only
// when `json` is no object.
template <Record R> bool Read(const Json& json, R& record, std::vector<std::string>& bad) {
    if (!json.is_object())
        return false;
    ReadValue(json, record, std::string(), bad);
    return true;
}

} // namespace engine::saved
