/*
 * Writes window layouts as JSON under an assets root made for the test process and runs interface
 * tests over them frame by frame. A test builds a document from the Rect and WindowLayout pieces,
 * saves it with WriteLayout, and the asset loader finds it because UiTest sets the same root.
 * SetUp has to come before the first frame, as it installs the clock and the hook that clears away
 * destroyed objects.
 */
#pragma once

#include "engine/anim/Tween.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "support/ProcessFolder.h"
#include "ui/core/UIMgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

// An assets root holding the shipped interface layouts plus the sample windows of these tests.
inline const std::filesystem::path& TestAssetsRoot() {
    // The lambda runs on the first call alone, so the templates are copied once per process and
    // later calls return the same folder.
    static const std::filesystem::path root = [] {
        namespace fs = std::filesystem;
        const fs::path dir = ProcessFolder(fs::temp_directory_path(), "quvarde_ui_core");
        fs::copy(fs::path(QUVARDE_TEST_ASSETS) / "Templates", dir / "Templates", fs::copy_options::recursive);
        return dir;
    }();
    return root;
}

inline void WriteLayout(const std::string& path, const nlohmann::json& layout) {
    // The path is relative to Templates and has no extension: "Prefab/UI/Test/X" is saved as
    // Templates/Prefab/UI/Test/X.json.
    const auto file = TestAssetsRoot() / "Templates" / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be loaded by the next one.
    std::ofstream(file) << layout.dump(2);
}

inline nlohmann::json Rect(float w, float h, float x = 0, float y = 0) {
    return {{"sizeDelta", {w, h}}, {"anchoredPosition", {x, y}}};
}

// A window layout: a canvas root, a panel of `w` x `h` and a close button at the panel's bottom.
inline nlohmann::json WindowLayout(const std::string& name, const char* color = "#3060c0", float w = 400,
                                   float h = 300, nlohmann::json extraChildren = nlohmann::json::array()) {
    nlohmann::json button = {
        {"name", "m_btn_Close"},
        {"rect", Rect(120, 60, 0, -100)},
        {"components", {{{"type", "Image"}, {"settings", {{"color", "#e04040"}}}}, {{"type", "Button"}}}},
        {"children",
         {{{"name", "m_text_Label"},
           {"rect", Rect(120, 60)},
           {"components",
            {{{"type", "Text"},
              {"settings", {{"text", "关闭 <color=#ffff00>X</color>"}, {"raycastTarget", false}}}}}}}}}};
    nlohmann::json panel = {{"name", "Panel"},
                            {"rect", Rect(w, h)},
                            {"components", {{{"type", "Image"}, {"settings", {{"color", color}}}}}},
                            {"children", nlohmann::json::array({button})}};
    for (auto& child : extraChildren) {
        // Extra children go after the close button, which stays the panel's first child.
        panel["children"].push_back(child);
    }
    return {{"name", name},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
            {"components", {{{"type", "Canvas"}}}},
            {"children", {panel}}};
}

// Headless frames on the fake clock with the interface manager up.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::Instance().SetRoot(TestAssetsRoot());
        engine::Screen::SetSize(720, 1280);
        // Each frame moves the clock by 1/60 s, so sixty frames are one second of test time
        // whatever the machine's speed.
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
        flush_ = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Destroy,
                                                       [] { engine::Scene::Main().FlushDestroyed(); });
    }
    void TearDown() override {
        // The windows go first, while the tweens and scene objects they may refer to still exist.
        UIMgr::Instance().Release();
        engine::TweenManager::Instance().KillAll();
        engine::Scene::Main().Clear();
        engine::TweenManager::Instance().Step(engine::UpdateType::Normal, 0.0f, 0.0f);
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine::FrameLoop::Instance().RunFrame();
        }
    }
    // Canvas point (origin at the screen centre) to screen pixels; the test screen matches the canvas.
    static glm::vec2 Screen(float x, float y) { return {360.0f + x, 640.0f + y}; }
    // The point is given in canvas units: Tap(0, -100) lands on pixel (360, 540), the centre of
    // the WindowLayout close button.
    static void Tap(float x, float y) { engine::EventSystem::Instance().Tap(Screen(x, y)); }

    engine::Hook flush_;
};
