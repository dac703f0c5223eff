#include "shell/ConfigRead.h"

namespace GameConfig {

namespace {

std::string Describe(const std::string& reason, const std::string& path) {
    return path.empty() ? reason : path + ": " + reason;
}

} // namespace

SerializationError::SerializationError(std::string reason, std::string path)
    : std::runtime_error(Describe(reason, path)), reason_(std::move(reason)), path_(std::move(path)) {}

SerializationError SerializationError::Within(std::string_view segment) const {
    if (path_.empty()) {
        return SerializationError(reason_, std::string(segment));
    }
    const char* join = path_.starts_with("[") ? "" : ".";
    return SerializationError(reason_, fmt::format("{}{}{}", segment, join, path_));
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
    default:
        return "unknown";
    }
}

void Mismatch(std::string_view expected, const Json& value) {
    throw SerializationError(fmt::format("expected {}, found {}", expected, KindName(value)));
}

double ReadDouble(const Json& value) {
    if (!value.is_number()) {
        Mismatch("number", value);
    }
    return value.get<double>();
}

std::int32_t ReadInt32(const Json& value) {
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t{INT32_MAX}) {
            throw SerializationError("integer out of range");
        }
        if (number < INT32_MIN || number > INT32_MAX) {
            throw SerializationError(fmt::format("integer {} out of range", number));
        }
        return static_cast<std::int32_t>(number);
    }
    double number = ReadDouble(value);
    if (!std::isfinite(number) || std::trunc(number) != number) {
        throw SerializationError(fmt::format("integer expected, found {}", number));
    }
    if (number < INT32_MIN || number > INT32_MAX) {
        throw SerializationError(fmt::format("integer {} out of range", number));
    }
    return static_cast<std::int32_t>(number);
}

float ReadFloat(const Json& value) {
    double number = ReadDouble(value);
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        throw SerializationError(fmt::format("number {} out of range for a float", number));
    }
    return static_cast<float>(number);
}

} // namespace detail

} // namespace GameConfig
