#include "engine/core/Log.h"
#include "engine/services/Clipboard.h"

#include <gtest/gtest.h>

namespace {

// Test binaries never start SDL video, so this is the headless path.
TEST(Clipboard, WithoutVideoTheTextIsKeptInMemoryAndSaidOnce) {
    engine::log::Capture capture;
    engine::SdlClipboard clipboard;
    clipboard.SetText("12345");
    EXPECT_EQ(clipboard.GetText(), "12345");
    clipboard.SetText("");
    EXPECT_EQ(clipboard.GetText(), "");
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "clipboard is kept in memory"), 1);
}

} // namespace
