/*
 * Turns parsed JSON into typed records by recursion. LoadTable fetches a table's root,
 * ConfigTable::Load reads it row by row, and ReadField and ReadValue descend into members,
 * elements and nested records. Each level passes down a FieldPath that points at its caller's, and
 * the first misfit returns an error up through all levels, so no partly read value gets out.
 */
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

// Lets ReadValue tell a vector from other types at compile time, whatever its element type.
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};

std::string_view KindName(const Json& value);
engine::Error Mismatch(std::string_view expected, const Json& value, const FieldPath& at);
engine::Result<std::int32_t> ReadInt32(const Json& value, const FieldPath& at);
engine::Result<float> ReadFloat(const Json& value, const FieldPath& at);
engine::Result<double> ReadDouble(const Json& value, const FieldPath& at);

} // namespace detail

// The value at `at` as a T, or an error naming the member that does not fit.
template <typename T> engine::Result<T> ReadValue(const Json& value, const FieldPath& at) {
    // The branch is chosen at compile time and the others are discarded for that T, so each may
    // use members that only its own types have, such as T::length() or T::Read.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return detail::ReadInt32(value, at);
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::ReadFloat(value, at);
    } else if constexpr (std::is_same_v<T, double>) {
        return detail::ReadDouble(value, at);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            return detail::Mismatch("boolean", value, at);
        }
        return value.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) {
            return detail::Mismatch("string", value, at);
        }
        return value.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
        engine::Result<std::int32_t> number = detail::ReadInt32(value, at);
        if (!number) {
            return number.Failure();
        }
        // The number is not compared with the named members, so an unnamed value is kept; ToText
        // prints the number when EnumName gives no name.
        return static_cast<T>(*number);
    } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>) {
        if (!value.is_object()) {
            return detail::Mismatch("object", value, at);
        }
        T result{};
        constexpr const char* axes[] = {"x", "y", "z"};
        // The length is 2 or 3, so a vec2 needs only x and y, and a z in its object is ignored.
        for (int axis = 0; axis < T::length(); ++axis) {
            const FieldPath axisAt = at.Member(axes[axis]);
            auto member = value.find(axes[axis]);
            if (member == value.end()) {
                return axisAt.Fail("missing member");
            }
            engine::Result<float> number = detail::ReadFloat(*member, axisAt);
            if (!number) {
                return number.Failure();
            }
            result[axis] = *number;
        }
        return result;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array()) {
            return detail::Mismatch("array", value, at);
        }
        T result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The temporary path from Element lives until the end of this full expression, which
            // covers the whole nested read that points to it.
            engine::Result<typename T::value_type> element =
                ReadValue<typename T::value_type>(value[i], at.Element(i));
            if (!element) {
                return element.Failure();
            }
            result.push_back(std::move(element).Value());
        }
        return result;
    } else {
        // The last branch takes nested records only; a field type without a reader stops the build
        // here instead of failing at load time.
        static_assert(std::derived_from<T, ConfigRecord>, "no reader for this field type");
        if (!value.is_object()) {
            return detail::Mismatch("object", value, at);
        }
        return T::Read(value, at);
    }
}

template <typename T>
engine::Result<T> ReadField(const Json& object, std::string_view key, const FieldPath& at) {
    const FieldPath memberAt = at.Member(key);
    auto member = object.find(key);
    // Only an absent member is reported as missing. An explicit null goes on to ReadValue and
    // fails there, for example as "Count: expected number, found null".
    if (member == object.end()) {
        return memberAt.Fail("missing member");
    }
    return ReadValue<T>(*member, memberAt);
}

// Absent or null leaves the field empty; anything else must read as T.
template <typename T>
engine::Result<std::optional<T>> ReadOptionalField(const Json& object, std::string_view key,
                                                   const FieldPath& at) {
    auto member = object.find(key);
    // The end check must come first, since the iterator may not be dereferenced when the key is
    // absent.
    if (member == object.end() || member->is_null()) {
        return std::optional<T>();
    }
    engine::Result<T> value = ReadValue<T>(*member, at.Member(key));
    if (!value) {
        return value.Failure();
    }
    return std::optional<T>(std::move(value).Value());
}

template <typename R> engine::Result<void> ConfigTable<R>::Load(const Json& root) {
    // For a root object the loop below sees only the member values; the member names are ignored
    // and the key still comes from the row.
    if (!root.is_array() && !root.is_object()) {
        return detail::Mismatch("array of rows", root, FieldPath());
    }
    // Rows and map are built in locals, so an early return on a bad row leaves the table's current
    // content untouched.
    std::vector<std::unique_ptr<const R>> rows;
    std::unordered_map<KeyType, const R*> map;
    std::size_t index = 0;
    for (const auto& child : root) {
        // Rows count from 0, so an error in the third row says "row 2".
        const FieldPath at = FieldPath::Row(index);
        if (!child.is_object()) {
            return detail::Mismatch("row object", child, at);
        }
        engine::Result<R> read = R::Read(child, at);
        if (!read) {
            return read.Failure();
        }
        // Each row has its own heap allocation, so the raw pointers in the map and the list stay
        // valid when the vector grows or is moved.
        auto row = std::make_unique<const R>(std::move(read).Value());
        // emplace refuses a key already present, and one duplicate fails the whole table instead
        // of letting either row win.
        if (!map.emplace(row->TableKey(), row.get()).second) {
            return at.Fail(fmt::format("duplicate key {}", KeyText(row->TableKey())));
        }
        rows.push_back(std::move(row));
        ++index;
    }
    // All rows have been read by now. The list is rebuilt from the moved rows, in file order, and
    // cleared first because a table can be loaded again.
    rows_ = std::move(rows);
    map_ = std::move(map);
    list_.clear();
    for (const auto& row : rows_) {
        list_.push_back(row.get());
    }
    return {};
}

// Reads and parses one table file of the registry.
engine::Result<Json> ReadTableRoot(const FileReader& reader, std::string_view tableName);

// The same error, named by the table's file: "<file>: <what is wrong>".
engine::Error InTableFile(std::string_view tableName, const engine::Error& error);

template <typename R>
engine::Result<void> LoadTable(const FileReader& reader, std::string_view tableName, ConfigTable<R>& table) {
    engine::Result<Json> root = ReadTableRoot(reader, tableName);
    // A read or parse failure and a row failure take the same way out, so both gain the file name:
    // "item.txt: row 3, field Res.ID: expected number, found string".
    engine::Result<void> loaded = root ? table.Load(*root) : engine::Result<void>(root.Failure());
    if (!loaded) {
        return InTableFile(tableName, loaded.Failure());
    }
    return loaded;
}

} // namespace GameConfig
