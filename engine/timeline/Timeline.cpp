#include "engine/timeline/Timeline.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool ReadTime(const nlohmann::json& node, const char* key, double& out) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_number())
        return false;
    out = it->get<double>();
    return std::isfinite(out) && out >= 0.0 && out <= TimelineAsset::kMaxDuration;
}

bool ReadClip(const nlohmann::json& node, TimelineClip& clip, std::string& error) {
    if (!node.is_object()) {
        error = "a clip is not an object";
        return false;
    }
    if (!ReadTime(node, "start", clip.start) || !ReadTime(node, "end", clip.end) || clip.end < clip.start) {
        error = "a clip needs a start and an end, 0 <= start <= end";
        return false;
    }
    const auto kind = node.find("kind");
    if (kind == node.end() || !kind->is_string() || kind->get<std::string>().empty()) {
        error = "a clip needs a kind";
        return false;
    }
    clip.kind = kind->get<std::string>();
    if (const auto settings = node.find("settings"); settings != node.end()) {
        if (!settings->is_object()) {
            error = "the settings of a " + clip.kind + " clip are not an object";
            return false;
        }
        clip.settings = *settings;
    }
    return true;
}

} // namespace

std::shared_ptr<const TimelineAsset> TimelineAsset::Parse(const nlohmann::json& json, std::string& error) {
    auto asset = std::make_shared<TimelineAsset>();
    if (!json.is_object() || !ReadTime(json, "duration", asset->duration)) {
        error = "a timeline needs a duration in seconds";
        return nullptr;
    }
    const auto tracks = json.find("tracks");
    if (tracks == json.end() || !tracks->is_array() || tracks->size() > kMaxTracks) {
        error = "a timeline needs a list of at most " + std::to_string(kMaxTracks) + " tracks";
        return nullptr;
    }
    std::size_t clipCount = 0;
    for (const nlohmann::json& trackNode : *tracks) {
        const auto clips = trackNode.is_object() ? trackNode.find("clips") : trackNode.end();
        if (!trackNode.is_object() || clips == trackNode.end() || !clips->is_array()) {
            error = "a track needs a list of clips";
            return nullptr;
        }
        clipCount += clips->size();
        if (clipCount > kMaxClips) {
            error = "a timeline holds at most " + std::to_string(kMaxClips) + " clips";
            return nullptr;
        }
        TimelineTrack track;
        track.name = trackNode.value("name", std::string());
        for (const nlohmann::json& clipNode : *clips) {
            TimelineClip clip;
            if (!ReadClip(clipNode, clip, error))
                return nullptr;
            track.clips.push_back(std::move(clip));
        }
        std::stable_sort(track.clips.begin(), track.clips.end(),
                         [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
        asset->tracks.push_back(std::move(track));
    }
    return asset;
}

std::string TimelineAsset::PathOf(std::string_view name) {
    return "TimeLine/" + std::string(name) + ".json";
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Load(std::string_view name) {
    const std::string path = PathOf(name);
    const std::shared_ptr<const nlohmann::json> json = Assets::Instance().LoadJson(path);
    if (!json) {
        log::Error("timeline {} cannot be read", path);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<const TimelineAsset> asset = Parse(*json, error);
    if (!asset)
        log::Error("timeline {}: {}", path, error);
    return asset;
}

} // namespace engine
