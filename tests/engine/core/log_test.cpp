#include "engine/core/Log.h"

#include <gtest/gtest.h>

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
    engine::log::Write(engine::log::Level::Warning, "value {0} %s");
    ASSERT_EQ(capture.Records().size(), 1u);
    EXPECT_EQ(capture.Records()[0].message, "value {0} %s");
}

} // namespace
