/*
 * Runs the timeline check over the real test tables while one map's timeline is swapped for a
 * small one written here. Timeline builds a version that passes, each test spoils a part of it,
 * and Findings loads the tables, runs the check and returns the texts. The other maps keep their
 * shipped files, so these must pass as well for the expected lists to hold. The last test turns
 * this round and spoils a table under shipped timelines.
 */
#include "CheckFixture.h"
#include "tools/checker/TimelineCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CheckFixture::Texts;
using nlohmann::json;

// Map01 with one good wave and a boss; each case spoils one thing.
json Timeline() {
    // Parsed anew on each call, so a test can change its copy freely. The report event at 299.5
    // lies in a window near the end of the 300 seconds; a case below moves it to 250, where there
    // is none.
    return json::parse(R"({"duration": 300, "tracks": [{"name": "t", "clips": [
        {"start": 0, "end": 10, "kind": "GenMonster", "settings": {"name": "SLIME", "count": 3}},
        {"start": 20, "end": 21, "kind": "GenBoss", "settings": {"boss": {"names": ["BOSS_SLIME_KING"]}}},
        {"start": 299.5, "end": 299.6, "kind": "TimeLineEvent", "settings": {"eventType": 5}}]}]})");
}

// Checks with the given json in place of Map01. If the tables do not load, the load message comes
// back as the only text, so the comparison fails and shows the reason.
std::vector<std::string> Findings(const json& map01) {
    engine::Result<GameConfig::Tables> tables = GameConfig::Tables::Load(
        [](const std::string& name) { return GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name); });
    if (!tables) {
        return {tables.Message()};
    }
    const ContentCheck::TimelineSource shipped = ContentCheck::TimelineFiles(QUVARDE_TEST_ASSETS);
    // The check asks for timelines by name. Map01 gets the json of the test, wrapped in an
    // optional to match the other branch, and the other names are read from the shipped files.
    std::vector<std::string> texts =
        Texts(ContentCheck::CheckTimelines(*tables, [&](const std::string& name) {
            return name == "Map01" ? std::optional<json>(map01) : shipped(name);
        }));
    return texts;
}

// The baseline for the cases below: if the unspoiled timeline had a finding of its own, their
// single expected texts would not match.
TEST(TimelineCheck, ShippedTimelinesKeepEveryRule) {
    EXPECT_EQ(Findings(Timeline()), std::vector<std::string>{});
}

TEST(TimelineCheck, EachBrokenRuleIsOneFindingWithItsClip) {
    struct Case {
        const char* pointer;
        json value;
        std::string expected;
    };
    // Each case overwrites the value at one JSON pointer. Cutting the duration to 150 leaves a
    // clip at 299.5 behind the end, yet the one finding expected is about the survival mark at
    // 180.
    const Case cases[] = {
        {"/tracks/0/clips/0/settings/name", "NOBODY",
         "TimeLine/Map01.json row 0 (InMap 1) name: \"NOBODY\" is no monster group of map 1"},
        {"/tracks/0/clips/0/settings/count", -2,
         "TimeLine/Map01.json row 0 (InMap 1) settings: \"count\" must be a whole number from 0 to 10000"},
        {"/tracks/0/clips/0/kind", "Gen", "TimeLine/Map01.json row 0 (InMap 1) kind: no clip kind \"Gen\""},
        {"/tracks/0/clips/2/start", 250.0,
         "TimeLine/Map01.json row 2 (InMap 1) start: a report event at 250s falls in no report window and "
         "reports "
         "nothing"},
        {"/duration", 150,
         "TimeLine/Map01.json duration: 150s ends before the chapter's last survival mark 180s"},
    };
    for (const Case& c : cases) {
        // A fresh timeline for each case keeps an earlier fault from adding a finding to a later
        // one.
        json timeline = Timeline();
        timeline[json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(Findings(timeline), std::vector<std::string>{c.expected}) << c.pointer;
    }
}

TEST(TimelineCheck, ABossClipNeedsABossOfTheMapAndResolvableFencePosts) {
    json timeline = Timeline();
    // Replaces the whole settings object. GHOST causes two findings, since the name is unknown and
    // the clip is then left without any boss; POST adds the third. The list is not sorted, so the
    // order of the check counts too.
    timeline["/tracks/0/clips/1/settings"_json_pointer] = json::parse(
        R"({"boss": {"names": ["GHOST"]}, "isFence": true, "fenceCount": 4, "fenceName": "POST"})");
    EXPECT_EQ(Findings(timeline),
              (std::vector<std::string>{
                  "TimeLine/Map01.json row 1 (InMap 1) boss.names: \"GHOST\" is no monster group of map 1",
                  "TimeLine/Map01.json row 1 (InMap 1) boss.names: a boss clip needs at least one boss of "
                  "the map's "
                  "groups",
                  "TimeLine/Map01.json row 1 (InMap 1) fenceName: \"POST\" is no monster group of map 1"}));
}

TEST(TimelineCheck, AMissingTimelineAndALevelLeftEveryFrameAreFound) {
    // A JSON string has no fields at all. One finding is expected, so the check must stop at the
    // missing duration and not go on to the clips.
    const std::vector<std::string> missing = Findings(json("no timeline"));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "TimeLine/Map01.json: a timeline needs a duration in seconds");
    // The reader passes the tables through unchanged except for inheroupgrade. A failed read is
    // returned as it is, so that Load can report it. The return type is spelled out because the
    // branches return a Result and a plain string.
    engine::Result<GameConfig::Tables> tables =
        GameConfig::Tables::Load([](const std::string& name) -> engine::Result<std::string> {
            auto text = GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name);
            if (name != "inheroupgrade" || !text)
                return text;
            json rows = json::parse(*text);
            // Exactly 0.5, the highest value that is still reported, so the test pins the border
            // as well as the rule.
            rows[1]["Exp"] = 0.5;
            return rows.dump();
        });
    ASSERT_TRUE(tables) << tables.Message();
    const auto found =
        Texts(ContentCheck::CheckTimelines(*tables, ContentCheck::TimelineFiles(QUVARDE_TEST_ASSETS)));
    EXPECT_EQ(found, std::vector<std::string>{
                         "inheroupgrade.txt row 1 (2) Exp: 0.5 or less is a level-up every frame"});
}

} // namespace
