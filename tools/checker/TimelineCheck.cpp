/*
 * Checks every map's timeline against that map's own table row and gathers what is wrong as
 * findings. CheckTimelines asks the given source for each timeline's JSON, parses it and hands its
 * clips, track by track, to a TimelineWalker, which decodes them by kind and appends to the shared
 * findings list. A timeline that cannot be loaded or parsed gives one finding, and the walk goes
 * on with the next map. Disk access sits only in the source that TimelineFiles builds. A last pass
 * over the hero levels needs no timeline.
 */
#include "tools/checker/TimelineCheck.h"

#include "battle/rules/TimelineClips.h"
#include "config/battle/MapTables.h"
#include "config/battle/UnitTables.h"
#include "config/lobby/ChapterTables.h"
#include "engine/core/JsonParse.h"
#include "engine/timeline/Timeline.h"
#include "shell/ConfigTable.h"
#include "shell/Tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace ContentCheck {

namespace {

// Where a report event counts: around the end of the fifth, tenth and fifteenth minute.
constexpr double kReportWindows[][2] = {{298.0, 302.0}, {598.0, 602.0}, {898.0, 902.0}};
// A level that needs no more than this is left every frame.
constexpr float kLeastLevelExp = 0.5f;

// Both ends of a window count: 298.0 and 302.0 are inside the first one, 302.5 is in none.
bool InReportWindow(double t) {
    return std::any_of(std::begin(kReportWindows), std::end(kReportWindows),
                       [t](const double* w) { return w[0] <= t && t <= w[1]; });
}

// Serves one map. It borrows the map row and the findings list, so both must outlive it, while the
// file name is its own copy.
class TimelineWalker {
public:
    TimelineWalker(const GameConfig::Internal::MapCfg& map, std::string file, std::vector<Finding>& findings)
        : map(map), file(std::move(file)), findings(findings) {}

    // A clip index of -1 marks a finding about the timeline as a whole.
    void Report(long long clip, const std::string& field, std::string message) {
        findings.push_back({file, clip, fmt::format("InMap {}", map.ID), field, std::move(message)});
    }
    // The match is exact, so case and spaces count, and a map without groups resolves no name.
    bool Resolves(const std::string& name) const {
        return std::any_of(map.MonsterGroups.begin(), map.MonsterGroups.end(),
                           [&name](const auto& group) { return group.Name == name; });
    }
    void Group(long long clip, const char* field, const std::string& name) {
        if (!Resolves(name))
            Report(clip, field, fmt::format("\"{}\" is no monster group of map {}", name, map.ID));
    }

    // The clip kind picks the reader for its settings. Settings that cannot be read end the check
    // of that clip with one finding, because the later rules need the decoded data.
    void Clip(long long index, const engine::TimelineClip& clip) {
        if (clip.kind == "GenMonster") {
            const engine::Result<GenMonsterData> data = TimelineClips::ReadWave(clip.settings);
            if (!data)
                return Report(index, "settings", data.Message());
            Group(index, "name", data->name);
        } else if (clip.kind == "GenBoss") {
            const engine::Result<GenBossData> read = TimelineClips::ReadBoss(clip.settings);
            if (!read)
                return Report(index, "settings", read.Message());
            const GenBossData& data = *read;
            // Absent names are treated as an empty list, which resolves nothing and so reaches the
            // "at least one boss" finding below.
            const std::vector<std::string> names = data.boss.names.value_or(std::vector<std::string>{});
            for (const std::string& name : names)
                Group(index, "boss.names", name);
            // This comes on top of the findings per name. With names A and B where only A is a
            // group, B alone is reported; where neither is, the clip gets three findings.
            if (std::none_of(names.begin(), names.end(), [this](const auto& n) { return Resolves(n); }))
                Report(index, "boss.names", "a boss clip needs at least one boss of the map's groups");
            // The fence name is looked up only when the clip really places fence posts; with a
            // count of 0 it may hold anything.
            if (data.isFence && data.fenceCount > 0)
                Group(index, "fenceName", data.fenceName);
        } else if (clip.kind == "TimeLineEvent") {
            const engine::Result<TimeLineEvent> event = TimelineClips::ReadEvent(clip.settings);
            if (!event)
                return Report(index, "settings", event.Message());
            // Only this event depends on its start time: at 300s it passes, at 310s it is
            // reported.
            if (*event == TimeLineEvent::TA_REPORT && !InReportWindow(clip.start))
                Report(index, "start",
                       fmt::format("a report event at {}s falls in no report window and reports nothing",
                                   clip.start));
        } else if (clip.kind == "Camera") {
            // Only whether the settings can be read matters here; the speed itself is not judged.
            if (const engine::Result<float> speed = TimelineClips::ReadCamera(clip.settings); !speed)
                Report(index, "settings", speed.Message());
        } else {
            Report(index, "kind", fmt::format("no clip kind \"{}\"", clip.kind));
        }
    }

private:
    const GameConfig::Internal::MapCfg& map;
    std::string file;
    std::vector<Finding>& findings;
};

} // namespace

TimelineSource TimelineFiles(const std::filesystem::path& assetsRoot) {
    // The root is captured by value, so the source stays usable after the caller's path is gone.
    return [assetsRoot](const std::string& name) -> std::optional<nlohmann::json> {
        std::ifstream in(assetsRoot / engine::TimelineAsset::PathOf(name), std::ios::binary);
        if (!in)
            return std::nullopt;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Broken JSON gives the same empty result as an absent file, which is why the caller's
        // message names both causes.
        engine::Result<nlohmann::json> json = engine::ParseJson(text);
        if (!json)
            return std::nullopt;
        return std::move(json).Value();
    };
}

std::vector<Finding> CheckTimelines(const GameConfig::Tables& tables, const TimelineSource& source) {
    std::vector<Finding> findings;
    // Latest survival mark per map. Chapters sharing a map are merged: marks {300, 600} and {480}
    // leave 600. A map whose chapters list no marks gets no entry, and its duration is not
    // checked.
    std::map<int, int> lastMark;
    for (const auto* chapter : tables.TbChapterMain().DataList()) {
        for (int mark : chapter->TimeArr)
            lastMark[chapter->MapID] = std::max(lastMark[chapter->MapID], mark);
    }
    for (const auto* map : tables.InMap().DataList()) {
        const std::string file = engine::TimelineAsset::PathOf(map->TimeLineResourceID);
        // Made before the timeline is loaded, so that a failed load can be reported under the
        // right file and map.
        TimelineWalker walker(*map, file, findings);
        const std::optional<nlohmann::json> json = source(map->TimeLineResourceID);
        if (!json) {
            walker.Report(-1, "", "the timeline is missing or is no JSON");
            continue;
        }
        const engine::Result<std::shared_ptr<const engine::TimelineAsset>> parsed =
            engine::TimelineAsset::Parse(*json);
        if (!parsed) {
            walker.Report(-1, "", parsed.Message());
            continue;
        }
        const std::shared_ptr<const engine::TimelineAsset>& asset = *parsed;
        // Ending exactly on the mark is enough: with a mark of 600, a duration of 600 passes and
        // 599.5 is reported.
        if (const auto mark = lastMark.find(map->ID);
            mark != lastMark.end() && asset->duration < mark->second)
            walker.Report(-1, "duration",
                          fmt::format("{}s ends before the chapter's last survival mark {}s", asset->duration,
                                      mark->second));
        // Runs on across the tracks instead of restarting: after a first track of three clips, the
        // second track's first clip is 3.
        long long index = 0;
        for (const engine::TimelineTrack& track : asset->tracks) {
            for (const engine::TimelineClip& clip : track.clips)
                walker.Clip(index++, clip);
        }
    }
    const auto& levels = tables.InHeroUpgrade().DataList();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The limit itself is reported too: 0.5 is a finding, 0.6 is not. The maximum level is
        // exempt whatever its experience value.
        if (!levels[i]->IsMax && levels[i]->Exp <= kLeastLevelExp)
            findings.push_back({GameConfig::TableFileName("InHeroUpgrade"), static_cast<long long>(i),
                                std::to_string(levels[i]->Level), "Exp",
                                fmt::format("{} or less is a level-up every frame", kLeastLevelExp)});
    }
    return findings;
}

} // namespace ContentCheck
