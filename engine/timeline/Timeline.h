#pragma once

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One clip of a track: active while start <= t < end. Its kind picks the behaviour that plays it and
// the settings are that kind's own.
struct TimelineClip {
    double start = 0.0;
    double end = 0.0;
    std::string kind;
    nlohmann::json settings = nlohmann::json::object();
};

struct TimelineTrack {
    std::string name;
    // By start time; clips of equal start keep their file order.
    std::vector<TimelineClip> clips;
};

// A timeline asset: {"duration": seconds, "tracks": [{"name", "clips": [{"start", "end", "kind",
// "settings"}]}]}.
struct TimelineAsset {
    static constexpr double kMaxDuration = 24.0 * 3600.0;
    static constexpr std::size_t kMaxTracks = 256;
    static constexpr std::size_t kMaxClips = 4096;

    double duration = 0.0;
    std::vector<TimelineTrack> tracks;

    // Fails when the text does not describe a timeline.
    static Result<std::shared_ptr<const TimelineAsset>> Parse(const nlohmann::json& json);
    // "TimeLine/" + name + ".json" under the assets root; null and logged when missing or malformed.
    static std::shared_ptr<const TimelineAsset> Load(std::string_view name);
    static std::string PathOf(std::string_view name);
};

} // namespace engine
