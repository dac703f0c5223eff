/*
 * Checks the time side of the tasks, meaning date parsing and the phase a group is in, and then
 * the links between groups, tasks and days in the shipped tables. Dates become seconds through
 * ConfigDateTime, and the phase calculation works on those seconds alone, without reading a clock.
 * That makes the borders testable to the second.
 */
#include "LobbyFixture.h"
#include "config/lobby/TaskLookup.h"
#include "config/lobby/TaskTables.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace LobbyTest;
using GameConfig::ConfigDateTime;
using GameConfig::ParseConfigDateTime;

TEST(TaskTables, DatesReadTheSameWhateverTheLocale) {
    struct Case {
        const char* text;
        std::optional<ConfigDateTime> expected;
    };
    // Accepted forms may drop the seconds or the whole time, and use one-digit months. Both date
    // separators must match, the year comes first, the day must exist in that year, and text left
    // over at the end refuses the whole string.
    const std::vector<Case> cases = {
        {"2026-01-05 00:00:00", ConfigDateTime{2026, 1, 5, 0, 0, 0}},
        {"2026/1/5 8:30", ConfigDateTime{2026, 1, 5, 8, 30, 0}},
        {"2024.02.29", ConfigDateTime{2024, 2, 29, 0, 0, 0}},
        {"2026-12-31T23:59:59", ConfigDateTime{2026, 12, 31, 23, 59, 59}},
        {"2025-02-29 00:00:00", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-01-01 24:00", std::nullopt},
        {"2026-01/01", std::nullopt},
        {"01.05.2026", std::nullopt},
        {"2026-01-01 00:00:00 PM", std::nullopt},
        {"", std::nullopt},
        {"２０２６-01-01", std::nullopt},
    };
    for (const char* locale : {"C", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        for (const auto& c : cases) {
            EXPECT_EQ(ParseConfigDateTime(c.text), c.expected) << c.text;
        }
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
    // Seconds count from the first day of year 1, so its second day starts at 86400. The next
    // check spans 29 February 2024 and therefore two days.
    EXPECT_EQ((ConfigDateTime{1, 1, 2}.Seconds()), 86400);
    EXPECT_EQ(ParseConfigDateTime("2024-03-01")->Seconds() - ParseConfigDateTime("2024-02-28")->Seconds(),
              2 * 86400);
}

// The duration is in hours and phases count from 1: 23 h 59 min after the start is still phase 1,
// exactly 24 h opens phase 2. Before the start the answer is 0, and the end itself is already
// outside, giving -1.
TEST(TaskTables, PhasesCountWholeDurationsFromTheStart) {
    auto at = [](const char* text) { return ParseConfigDateTime(text)->Seconds(); };
    std::int64_t start = at("2026-01-01 00:00:00");
    std::int64_t end = at("2026-02-01 00:00:00");
    EXPECT_EQ(GameConfig::TaskGroupPhase(start, end, 24, at("2025-12-31 23:59:59")), 0);
    EXPECT_EQ(GameConfig::TaskGroupPhase(start, end, 24, at("2026-01-01 23:59:00")), 1);
    EXPECT_EQ(GameConfig::TaskGroupPhase(start, end, 24, at("2026-01-02 00:00:00")), 2);
    // A duration of zero or less means one phase for the whole run, which also keeps it from being
    // used as a divisor.
    EXPECT_EQ(GameConfig::TaskGroupPhase(start, end, -1, at("2026-01-20 00:00:00")), 1);
    EXPECT_EQ(GameConfig::TaskGroupPhase(start, end, 0, at("2026-01-20 00:00:00")), 1);
    EXPECT_EQ(GameConfig::TaskGroupPhase(start, end, 24, end), -1);
}

TEST(TaskTables, MalformedTaskRowsGiveNamedErrors) {
    Json task = ShippedRow("tbtaskdetailinfo");
    task["NodeInfo"][0]["Conditions"] = Json::array({"10"});
    EXPECT_EQ(ReadError<GameConfig::External::TaskDetailInfo>(task),
              "NodeInfo[0].Conditions[0]: expected number, found string");
    task = ShippedRow("tbtaskdetailinfo");
    task.erase("RewardEquip");
    EXPECT_EQ(ReadError<GameConfig::External::TaskDetailInfo>(task), "RewardEquip: missing member");
    Json group = ShippedRow("tbtaskopen");
    group["StartTime"] = 20260101;
    EXPECT_EQ(ReadError<GameConfig::External::TaskOpen>(group), "StartTime: expected string, found number");
}

TEST(TaskTables, ShippedGroupsListTheirTasksAndDays) {
    auto tables = TablesWith();
    for (const auto* group : tables->TbTaskOpen().DataList()) {
        auto tasks = GameConfig::GetGroupTasks(*tables, group->ID);
        // A group with a points bar counts its point task among its own tasks, so a single entry
        // would leave it nothing else to do.
        ASSERT_GT(tasks.size(), 1u) << group->ID;
        EXPECT_TRUE(std::is_sorted(tasks.begin(), tasks.end(),
                                   [](const auto* a, const auto* b) { return a->ID < b->ID; }));
        // Career has no points bar: its point task id names no task.
        if (group->PointTaskId != 0) {
            EXPECT_EQ(tables->TbTaskDetailInfo().Get(group->PointTaskId).GroupId, group->ID);
        }
    }
    EXPECT_EQ(tables->TbTaskOpen().Get(3).PointTaskId, 0);
    EXPECT_TRUE(GameConfig::GetGroupTasks(*tables, 99).empty());
    const auto& days = tables->TbSevenDay().DataList();
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0]->StartTime, 0);
    // Day offsets are hours from the start, so the seventh day begins at 6 * 24 = 144.
    EXPECT_EQ(days[6]->StartTime, 144);
}

} // namespace
