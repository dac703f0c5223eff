/*
 * Turns timeline JSON into a checked asset that is read-only once built. Load fetches the document
 * and logs what goes wrong, while Parse does the checking and stops at the first fault, so no
 * partly filled asset gets out. Clips leave here sorted by start within their track, and the
 * director numbers them in that order.
 */
#include "engine/timeline/Timeline.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// False for a key that is absent, not a number, negative or above kMaxDuration, which is 86400
// seconds. `out` may already hold the refused value by then, so callers must drop it on failure.
bool ReadTime(const nlohmann::json& node, const char* key, double& out) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_number())
        return false;
    out = it->get<double>();
    return std::isfinite(out) && out >= 0.0 && out <= TimelineAsset::kMaxDuration;
}

Result<TimelineClip> ReadClip(const nlohmann::json& node) {
    if (!node.is_object()) {
        return Fail("a clip is not an object");
    }
    TimelineClip clip;
    // Both times are read before they are compared. A clip whose start equals its end is accepted:
    // no time lies inside it, but the director still gives it its pair of calls when a step passes
    // over it.
    if (!ReadTime(node, "start", clip.start) || !ReadTime(node, "end", clip.end) || clip.end < clip.start) {
        return Fail("a clip needs a start and an end, 0 <= start <= end");
    }
    const auto kind = node.find("kind");
    if (kind == node.end() || !kind->is_string() || kind->get<std::string>().empty()) {
        return Fail("a clip needs a kind");
    }
    clip.kind = kind->get<std::string>();
    // Without settings the clip keeps its default empty object, so a clip maker can search it
    // without a null check.
    if (const auto settings = node.find("settings"); settings != node.end()) {
        if (!settings->is_object()) {
            return Fail("the settings of a " + clip.kind + " clip are not an object");
        }
        clip.settings = *settings;
    }
    return clip;
}

} // namespace

Result<std::shared_ptr<const TimelineAsset>> TimelineAsset::Parse(const nlohmann::json& json) {
    auto asset = std::make_shared<TimelineAsset>();
    if (!json.is_object() || !ReadTime(json, "duration", asset->duration)) {
        return Fail("a timeline needs a duration in seconds");
    }
    const auto tracks = json.find("tracks");
    if (tracks == json.end() || !tracks->is_array() || tracks->size() > kMaxTracks) {
        return Fail("a timeline needs a list of at most " + std::to_string(kMaxTracks) + " tracks");
    }
    std::size_t clipCount = 0;
    for (const nlohmann::json& trackNode : *tracks) {
        // find is meant for objects, so any other node gets end() in its place and is refused by
        // the next test.
        const auto clips = trackNode.is_object() ? trackNode.find("clips") : trackNode.end();
        if (!trackNode.is_object() || clips == trackNode.end() || !clips->is_array()) {
            return Fail("a track needs a list of clips");
        }
        // The limit covers the tracks together: two tracks of 3000 clips make 6000 and fail at the
        // second, before its clips are read.
        clipCount += clips->size();
        if (clipCount > kMaxClips) {
            return Fail("a timeline holds at most " + std::to_string(kMaxClips) + " clips");
        }
        TimelineTrack track;
        track.name = trackNode.value("name", std::string());
        for (const nlohmann::json& clipNode : *clips) {
            Result<TimelineClip> clip = ReadClip(clipNode);
            if (!clip)
                return clip.Failure();
            track.clips.push_back(std::move(clip).Value());
        }
        // Stable, so clips with equal starts keep their file order and their indices do not vary
        // between loads.
        std::stable_sort(track.clips.begin(), track.clips.end(),
                         [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
        asset->tracks.push_back(std::move(track));
    }
    return std::shared_ptr<const TimelineAsset>(std::move(asset));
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
    // A parse failure ends as null, just like a document that could not be fetched;
    // PlayableDirector::FromSettings then makes no component.
    Result<std::shared_ptr<const TimelineAsset>> asset = Parse(*json);
    if (!asset) {
        log::Error("timeline {}: {}", path, asset.Message());
        return nullptr;
    }
    return std::move(asset).Value();
}

} // namespace engine
