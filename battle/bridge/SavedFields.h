#pragma once

#include "engine/core/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Field-by-field reading of saved battle records and the battle's settings files. A missing member keeps the
// field's value; a member of the wrong kind or out of range fails the whole record.
namespace SavedFields {

inline constexpr size_t MaxEntries = 4096;

bool ReadInt(const nlohmann::json& object, std::string_view name, int& out, int min = 0);
bool ReadFloat(const nlohmann::json& object, std::string_view name, float& out);
bool ReadDouble(const nlohmann::json& object, std::string_view name, double& out);
bool ReadBool(const nlohmann::json& object, std::string_view name, bool& out);
bool ReadString(const nlohmann::json& object, std::string_view name, std::string& out);
bool ReadIntList(const nlohmann::json& object, std::string_view name, std::vector<int>& out, int min = 0);
// An object whose member names are integer keys in decimal and whose values are counts.
bool ReadIntMap(const nlohmann::json& object, std::string_view name, std::map<int, int>& out);
// The same with finite values of any sign.
bool ReadFloatMap(const nlohmann::json& object, std::string_view name, std::map<int, float>& out);
nlohmann::ordered_json WriteIntMap(const std::map<int, int>& map);
nlohmann::ordered_json WriteFloatMap(const std::map<int, float>& map);
// Parses text that must hold one JSON object.
engine::Result<nlohmann::json> ParseObject(const std::string& text);

} // namespace SavedFields
