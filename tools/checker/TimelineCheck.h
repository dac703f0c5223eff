#pragma once

#include "tools/checker/ContentCheck.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ContentCheck {

// The JSON of the timeline of that name; null when there is no such file or it is no JSON.
using TimelineSource = std::function<std::optional<nlohmann::json>(const std::string& name)>;
TimelineSource TimelineFiles(const std::filesystem::path& assetsRoot);

// The rules a map's timeline must keep for its battle to play and end: clips the battle can read,
// waves and bosses named by the map's monster groups, fence posts that resolve, report events inside
// the report windows, a duration reaching the chapter's last survival mark; and hero levels that need
// more than a frame's worth of experience.
std::vector<Finding> CheckTimelines(const GameConfig::Tables& tables, const TimelineSource& source);

} // namespace ContentCheck
