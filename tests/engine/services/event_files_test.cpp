/*
 * Runs the file-backed analytics, attribution and crash report services in a temporary folder and
 * reads their output back as one JSON object per line. Order carries meaning: identity, login and
 * session parameters apply to the events sent after them, so lines are checked by position. Some
 * files are read while their writer is still alive, which works because lines reach the file
 * without waiting for it to close.
 */
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/CrashReport.h"
#include "engine/services/EventFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

class EventFilesTest : public ::testing::Test {
protected:
    std::vector<nlohmann::json> Lines(const std::string& name) const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(folder_ / name);
        for (std::string line; std::getline(in, line);) {
            // A line that is not complete JSON makes parse throw and fails the test; a missing
            // file gives an empty list.
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    const TempFolder folder_{"quvarde-event-files"};
};

TEST_F(EventFilesTest, AnalyticsWritesEachCallAsALineWithItsIdentity) {
    engine::log::Capture capture;
    // Held in an optional so that reset() can end the run at a chosen point; ending it is what
    // adds app_end, the seventh line.
    std::optional<engine::FileAnalytics> analytics(std::in_place, folder_ / "analytics.jsonl");
    analytics->Identify("app", "pkg|dev");
    analytics->EnableAutoTrack("app", engine::kAutoTrackAll);
    engine::EventProperties properties = {{"iD", 1001002}, {"Action", "add"}};
    analytics->Track("app", "Prop", properties);
    analytics->Login("app", "5");
    analytics->Track("app", "User", {{"loginTime", "2026-12-27 10:00:00"}});
    analytics.reset();

    std::vector<nlohmann::json> lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0]["kind"], "identify");
    EXPECT_EQ(lines[1]["event"], "app_install");
    EXPECT_EQ(lines[2]["event"], "app_start");
    EXPECT_EQ(lines[3]["event"], "Prop");
    EXPECT_EQ(lines[3]["distinct_id"], "pkg|dev");
    EXPECT_EQ(lines[3]["properties"], nlohmann::json(properties));
    // The account appears only after Login: this line lacks it, while the User event two lines
    // later carries "5".
    EXPECT_FALSE(lines[3].contains("account_id"));
    EXPECT_EQ(lines[4]["kind"], "login");
    EXPECT_EQ(lines[5]["account_id"], "5");
    EXPECT_EQ(lines[6]["event"], "app_end");
    EXPECT_EQ(capture.Count(engine::log::Level::Debug, "[analytics]"), 7);

    // The next run finds the file: it starts but is not installed again.
    engine::FileAnalytics nextRun(folder_ / "analytics.jsonl");
    nextRun.EnableAutoTrack("app", engine::kAutoTrackAppStart | engine::kAutoTrackAppInstall);
    lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[7]["event"], "app_start");
}

TEST_F(EventFilesTest, EventFilesAreTheUsersAloneAndBoundedByTheirCap) {
    constexpr std::uintmax_t cap = 200;
    {
        // Twenty lines of at least 26 bytes make 520 or more, beyond the 400 that two files of 200
        // can hold, so the file must roll over and the oldest lines must go.
        engine::EventFile file(folder_ / "events.jsonl", "test", cap);
        for (int i = 0; i < 20; ++i)
            file.Append({{"n", i}, {"pad", "0123456789"}});
    }
    namespace fs = std::filesystem;
    for (const char* name : {"events.jsonl", "events.jsonl.1"}) {
        ASSERT_TRUE(fs::exists(folder_ / name)) << name;
        EXPECT_LE(fs::file_size(folder_ / name), cap) << name;
        EXPECT_EQ(fs::status(folder_ / name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
    }
    // The newest event is in the current file, not in the one rolled aside.
    EXPECT_EQ(Lines("events.jsonl").back()["n"], 19);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(EventFilesTest, UnwritableFileIsReportedOnceAndEventsStayInTheLog) {
    engine::log::Capture capture;
    engine::FileAnalytics analytics(folder_ / "missing" / "analytics.jsonl");
    analytics.Track("app", "Ad", {{"type", "loadFail"}});
    // This write fails like the first but adds no second error; its Debug line still comes.
    analytics.Track("app", "Ad", {{"type", "loadSuccess"}});
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "cannot write"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Debug, "loadSuccess"), 1);
}

TEST_F(EventFilesTest, AttributionEventsCarryTheSessionParameters) {
    engine::FileAttribution attribution(folder_ / "attribution.jsonl");
    // Sent before Start, so it is not written: the first line in the file is the start.
    attribution.TrackEvent("early1", {});
    attribution.Start({});
    attribution.AddSessionCallbackParameter("ta_distinct_id", "pkg|dev");
    attribution.TrackEvent("abc123", {});
    attribution.AddSessionCallbackParameter("ta_account_id", "5");
    // Setting a key again replaces its value for later events, while the line already written
    // keeps "pkg|dev".
    attribution.AddSessionCallbackParameter("ta_distinct_id", "pkg|dev2");
    attribution.TrackEvent("def456", {{"k", "v"}});

    std::vector<nlohmann::json> lines = Lines("attribution.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "start");
    EXPECT_EQ(lines[1]["token"], "abc123");
    EXPECT_EQ(lines[1]["session"], (nlohmann::json{{"ta_distinct_id", "pkg|dev"}}));
    EXPECT_EQ(lines[2]["session"], (nlohmann::json{{"ta_distinct_id", "pkg|dev2"}, {"ta_account_id", "5"}}));
    EXPECT_EQ(lines[2]["parameters"], (nlohmann::json{{"k", "v"}}));
}

TEST_F(EventFilesTest, CrashReportIsLoggedAndKept) {
    engine::log::Capture capture;
    engine::FileCrashReport crashes(folder_ / "crash_reports.jsonl");
    // The braces must come out unchanged: the text is data, not a format string with a
    // placeholder.
    crashes.Report("boom {}");
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "boom {}"), 1);
    std::vector<nlohmann::json> lines = Lines("crash_reports.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["what"], "boom {}");
}

} // namespace
