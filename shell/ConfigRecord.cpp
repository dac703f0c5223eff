/*
 * Implements the error paths and the number readers behind ReadValue. A FieldPath is a chain of
 * stack objects linked towards the root, and it becomes text only when Fail is called, so a
 * successful read builds no path strings. The number readers check kind and range before they
 * convert.
 */
#include "shell/ConfigRead.h"

#include <vector>

namespace GameConfig {

// Stores the parent pointer and the name view without copying, so both must outlive this path.
FieldPath::FieldPath(const FieldPath* parent, Step step, std::string_view name, std::size_t index)
    : parent_(parent), step_(step), name_(name), index_(index) {}

FieldPath FieldPath::Row(std::size_t index) {
    return FieldPath(nullptr, Step::Row, {}, index);
}

FieldPath FieldPath::Member(std::string_view name) const {
    return FieldPath(this, Step::Member, name, 0);
}

FieldPath FieldPath::Element(std::size_t index) const {
    return FieldPath(this, Step::Element, {}, index);
}

engine::Error FieldPath::Fail(std::string_view reason) const {
    std::vector<const FieldPath*> steps;
    // Walks from the failing member up to the root, so the steps come out innermost first and are
    // printed in reverse below.
    for (const FieldPath* step = this; step != nullptr; step = step->parent_) {
        steps.push_back(step);
    }
    std::string field;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if ((*step)->step_ == Step::Member) {
            // The dot is left out before the first name, and an index attaches directly: members
            // Costs, element 2, member ID give "Costs[2].ID".
            field += fmt::format("{}{}", field.empty() ? "" : ".", (*step)->name_);
        } else if ((*step)->step_ == Step::Element) {
            field += fmt::format("[{}]", (*step)->index_);
        }
    }
    std::string where = field;
    // The last step collected is the root, and the list is never empty because it starts with this
    // path. Only a Row root adds its number; a plain record root adds nothing.
    if (steps.back()->step_ == Step::Row) {
        where = fmt::format("row {}", steps.back()->index_);
        if (!field.empty()) {
            where += ", field " + field;
        }
    }
    return engine::Fail(where.empty() ? std::string(reason) : fmt::format("{}: {}", where, reason));
}

namespace detail {

std::string_view KindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "object";
    case Json::value_t::array:
        return "array";
    case Json::value_t::string:
        return "string";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "number";
    // Covers the library's remaining kinds, binary and discarded values.
    default:
        return "unknown";
    }
}

engine::Error Mismatch(std::string_view expected, const Json& value, const FieldPath& at) {
    return at.Fail(fmt::format("expected {}, found {}", expected, KindName(value)));
}

engine::Result<double> ReadDouble(const Json& value, const FieldPath& at) {
    if (!value.is_number()) {
        return Mismatch("number", value, at);
    }
    // Integers are accepted too; those beyond 2^53 may be rounded.
    return value.get<double>();
}

engine::Result<std::int32_t> ReadInt32(const Json& value, const FieldPath& at) {
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        // Must be tested as unsigned: 18446744073709551615 read as a signed 64-bit number would
        // become -1 and pass the range check below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t{INT32_MAX}) {
            return at.Fail("integer out of range");
        }
        if (number < INT32_MIN || number > INT32_MAX) {
            return at.Fail(fmt::format("integer {} out of range", number));
        }
        return static_cast<std::int32_t>(number);
    }
    engine::Result<double> number = ReadDouble(value, at);
    if (!number) {
        return number.Failure();
    }
    // A number written as a fraction is accepted when it is whole: 3.0 reads as 3, while 3.5
    // fails.
    if (!std::isfinite(*number) || std::trunc(*number) != *number) {
        return at.Fail(fmt::format("integer expected, found {}", *number));
    }
    // Checked before the cast, because converting an out-of-range double to an integer is
    // undefined.
    if (*number < INT32_MIN || *number > INT32_MAX) {
        return at.Fail(fmt::format("integer {} out of range", *number));
    }
    return static_cast<std::int32_t>(*number);
}

engine::Result<float> ReadFloat(const Json& value, const FieldPath& at) {
    engine::Result<double> number = ReadDouble(value, at);
    if (!number) {
        return number.Failure();
    }
    // Only the magnitude is limited; a value such as 0.1 is rounded to the nearest float without
    // an error.
    if (!std::isfinite(*number) || std::fabs(*number) > std::numeric_limits<float>::max()) {
        return at.Fail(fmt::format("number {} out of range for a float", *number));
    }
    return static_cast<float>(*number);
}

} // namespace detail

} // namespace GameConfig
