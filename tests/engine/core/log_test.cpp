/*
 * Checks the log from two sides: a capture that collects records for the test to count, and a file
 * that rotates at a size cap. The last test runs in a child process, because it is about messages
 * written during exit.
 */
#include "engine/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(Log, CaptureSeesMessagesWithTheirLevels) {
    engine::log::Capture capture;
    engine::log::Error("未找到类型ID:{}", 7);
    engine::log::Debug("quiet");
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:7"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Debug, "quiet"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "quiet"), 0);
}

TEST(Log, WrittenMessagesAreNotFormats) {
    engine::log::Capture capture;
    // Write takes finished text, so braces and percent signs must come through unchanged.
    engine::log::Write(engine::log::Level::Warning, "value {0} %s");
    ASSERT_EQ(capture.Records().size(), 1u);
    EXPECT_EQ(capture.Records()[0].message, "value {0} %s");
}

TEST(Log, TheLogFileRotatesAtItsCapAndKeepsTheOlderFiles) {
    const TempFolder folder("quvarde-log");
    // 200 lines of at least 50 bytes make about 10000 bytes, more than the 6144 that three files
    // can hold. Both older files therefore fill up and the oldest lines are dropped.
    constexpr std::size_t cap = 2048;
    ASSERT_TRUE(engine::log::OpenFile(folder / "quvarde.log", cap, 2));
    for (int i = 0; i < 200; ++i)
        engine::log::Info("line {} of a long run, written to the file as well", i);
    // Closed before the files are measured and read, so that the last lines are in them. The
    // message after it must not reach the file.
    engine::log::CloseFile();
    engine::log::Info("after the file was closed");

    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        names.push_back(file.path().filename().string());
        EXPECT_LE(file.file_size(), cap) << names.back();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"quvarde.1.log", "quvarde.2.log", "quvarde.log"}));
    std::ifstream newest(folder / "quvarde.log");
    const std::string text{std::istreambuf_iterator<char>(newest), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("line 199 of a long run"), std::string::npos);
    EXPECT_EQ(text.find("after the file was closed"), std::string::npos);
}

// A writer thread or a static made before the first message outlives the statics made after it.
TEST(LogDeathTest, MessagesWrittenWhileTheProcessExitsStillReachTheLog) {
    // This style runs the test binary again for the child, so the log there starts unused and the
    // static below is really made before the first message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Statics are destroyed in reverse order of construction, so this destructor runs after those
    // of statics made by the first message.
    struct WritesAtExit {
        ~WritesAtExit() { engine::log::Warning("written at exit"); }
    };
    EXPECT_EXIT(
        {
            static WritesAtExit early;
            engine::log::Info("first message");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "written at exit");
}

} // namespace
