#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine::ui {

// Readers for component settings in layouts: a missing or mistyped key gives the fallback.
glm::vec2 ReadVec2(const nlohmann::json& settings, const char* key, glm::vec2 fallback);
float ReadFloat(const nlohmann::json& settings, const char* key, float fallback);
int ReadInt(const nlohmann::json& settings, const char* key, int fallback);
bool ReadBool(const nlohmann::json& settings, const char* key, bool fallback);
std::string ReadString(const nlohmann::json& settings, const char* key, const std::string& fallback = {});
Color ReadColor(const nlohmann::json& settings, const char* key, Color fallback);

} // namespace engine::ui
