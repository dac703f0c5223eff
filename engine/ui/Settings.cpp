/*
 * Reads typed values out of a JSON object without letting bad input through. Each reader asks
 * Field for the entry, checks its JSON type and otherwise returns the caller's fallback, so a
 * factory can read its settings without checking them first. Value ranges are not checked here;
 * callers clamp where they need to.
 */
#include "engine/ui/Settings.h"

#include <nlohmann/json.hpp>

namespace engine::ui {

namespace {
// The pointer refers into `settings` and lasts only as long as that value is left unchanged. Null
// means no such key, or settings that are not an object.
const nlohmann::json* Field(const nlohmann::json& settings, const char* key) {
    if (!settings.is_object()) {
        return nullptr;
    }
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : &*it;
}
} // namespace

glm::vec2 ReadVec2(const nlohmann::json& settings, const char* key, glm::vec2 fallback) {
    const nlohmann::json* value = Field(settings, key);
    // Exactly two numbers are required; one bad element rejects the pair.
    if (value == nullptr || !value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number()) {
        return fallback;
    }
    return {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

float ReadFloat(const nlohmann::json& settings, const char* key, float fallback) {
    const nlohmann::json* value = Field(settings, key);
    // Whole numbers count as well, so 40 reads as 40.0.
    return value != nullptr && value->is_number() ? value->get<float>() : fallback;
}

int ReadInt(const nlohmann::json& settings, const char* key, int fallback) {
    const nlohmann::json* value = Field(settings, key);
    // A number written with a fraction, even 3.0, gives the fallback.
    return value != nullptr && value->is_number_integer() ? value->get<int>() : fallback;
}

bool ReadBool(const nlohmann::json& settings, const char* key, bool fallback) {
    const nlohmann::json* value = Field(settings, key);
    return value != nullptr && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string ReadString(const nlohmann::json& settings, const char* key, const std::string& fallback) {
    const nlohmann::json* value = Field(settings, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : fallback;
}

Color ReadColor(const nlohmann::json& settings, const char* key, Color fallback) {
    const nlohmann::json* value = Field(settings, key);
    if (value == nullptr) {
        return fallback;
    }
    return ParseColor(*value).value_or(fallback);
}

} // namespace engine::ui
