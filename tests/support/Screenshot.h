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

// Empty when the picture could not be written; `keepAs` keeps the PNG under that path.
inline engine::Image RenderAndCapture(const std::string& keepAs = {}) {
    const TempFolder folder("quvarde-shot");
    const std::string path = keepAs.empty() ? (folder / "shot.png").string() : keepAs;
    engine::Renderer::Instance().RequestScreenshot(path);
    engine::Renderer::Instance().Render();
    EXPECT_TRUE(engine::Renderer::Instance().ScreenshotSaved());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return engine::DecodeImage(bytes, path).ValueOr(engine::Image{});
}

} // namespace testsupport
