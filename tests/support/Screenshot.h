#pragma once

// Renders the frame submitted so far and reads the picture back, for tests that check pixels.

#include "engine/assets/ImageFile.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

inline engine::Image ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return engine::DecodeImage(bytes, path).ValueOr(engine::Image{});
}

// Empty when the picture could not be written; `keepAs` keeps the PNG under that path.
inline engine::Image RenderAndCapture(const std::string& keepAs = {}) {
    const TempFolder folder("quvarde-shot");
    const std::string path = keepAs.empty() ? (folder / "shot.png").string() : keepAs;
    engine::Renderer::Instance().RequestScreenshot(path);
    engine::Renderer::Instance().Render();
    EXPECT_TRUE(engine::Renderer::Instance().ScreenshotSaved());
    return ReadPicture(path);
}

// The picture the device drew last, read back without drawing a frame.
inline engine::Image LastDrawn() {
    const TempFolder folder("quvarde-last-drawn");
    const std::string path = (folder / "last.png").string();
    EXPECT_TRUE(engine::Renderer::Instance().SaveScreenshot(path));
    return ReadPicture(path);
}

} // namespace testsupport
