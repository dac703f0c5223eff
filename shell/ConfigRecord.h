#pragma once

#include "engine/core/Result.h"

#include <fmt/format.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace GameConfig {

// Object members keep the order of the file, so a root object's rows load in file order.
using Json = nlohmann::ordered_json;

// Where a reader stands inside a record, so that an error names the member as
// "Effect.Params[0].Value", or inside a table as "row 3, field Effect.Params[0].Value". Each level
// points at the one above it and lives on the reader's stack.
class FieldPath {
public:
    // The record itself.
    FieldPath() = default;
    // Row `index` of a table.
    static FieldPath Row(std::size_t index);

    FieldPath Member(std::string_view name) const;
    FieldPath Element(std::size_t index) const;

    // The error "<path>: <reason>", or the reason alone at the record itself.
    engine::Error Fail(std::string_view reason) const;

private:
    enum class Step { Record, Row, Member, Element };

    FieldPath(const FieldPath* parent, Step step, std::string_view name, std::size_t index);

    const FieldPath* parent_ = nullptr;
    Step step_ = Step::Record;
    std::string_view name_;
    std::size_t index_ = 0;
};

// What every configuration record answers.
class ConfigRecord {
public:
    virtual ~ConfigRecord() = default;
    virtual std::int32_t GetTypeId() const = 0;
    virtual std::string ToString() const = 0;
};

// Record type id: h = h * 31 + character over the namespace-qualified name, wrapping at 32 bits.
constexpr std::int32_t TypeIdOf(std::string_view name) {
    std::uint32_t h = 0;
    for (char ch : name) {
        h = h * 31u + static_cast<unsigned char>(ch);
    }
    return static_cast<std::int32_t>(h);
}

// Text forms used by the records' ToString.
inline std::string ToText(const std::string& value) {
    return value;
}
inline std::string ToText(bool value) {
    return value ? "True" : "False";
}
inline std::string ToText(std::int32_t value) {
    return std::to_string(value);
}
inline std::string ToText(float value) {
    return fmt::format("{}", value);
}
inline std::string ToText(double value) {
    return fmt::format("{}", value);
}
inline std::string ToText(const glm::vec2& value) {
    return fmt::format("({:.2f}, {:.2f})", value.x, value.y);
}
inline std::string ToText(const glm::vec3& value) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", value.x, value.y, value.z);
}
inline std::string ToText(const ConfigRecord& value) {
    return value.ToString();
}

template <typename E>
requires std::is_enum_v<E> std::string ToText(E value) {
    std::string_view name = EnumName(value);
    return name.empty() ? std::to_string(static_cast<std::underlying_type_t<E>>(value)) : std::string(name);
}

template <typename T> std::string ToText(const std::optional<T>& value) {
    return value ? ToText(*value) : std::string();
}

template <typename T> std::string ToText(const std::vector<T>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += ToText(values[i]);
    }
    return text + "]";
}

} // namespace GameConfig
