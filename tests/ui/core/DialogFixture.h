#pragma once

#include "UiFixture.h"

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Timers.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Graphic.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "shell/ConfigMgr.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "shell/PlatformManager.h"
#include "support/Screenshot.h"
#include "ui/dialogs/MessageTipView.h"

#include <filesystem>
#include <string>
#include <vector>

// The interface manager over the shipped art, texts and tables, with fresh player modules over an
// in-memory store and an off-screen picture for screenshots.
class DialogTest : public UiTest {
protected:
    static constexpr int kDiamonds = 1001001;
    static constexpr int kGold = 1001002;
    // The title of the tip shown last; empty without one.
    static std::string LastTip() {
        const auto& tips = UIMgr::Instance().UsedTips();
        auto* tip = tips.empty() ? nullptr : dynamic_cast<GameUI::MessageTipView*>(tips.back());
        return tip == nullptr || tip->m_text_Title == nullptr ? std::string() : tip->m_text_Title->GetText();
    }
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        for (const char* folder : {"Art", "Text", "Sound"}) {
            fs::remove_all(TestAssetsRoot() / folder);
            fs::copy(fs::path(QUVARDE_TEST_ASSETS) / folder, TestAssetsRoot() / folder,
                     fs::copy_options::recursive);
        }
    }
    void SetUp() override {
        UiTest::SetUp();
        ConfigMgr::Instance().Active();
        LocalizationMgr::Instance().SetDeviceLanguage(DeviceLanguage::ChineseSimplified);
        LocalizationMgr::Instance().Active();
        GameModule::Links() = {};
        GameModule::Links().store = &store;
        engine::Services::Install(std::make_unique<engine::FixedDeviceId>("0123456789abcdef"));
        engine::Services::Install(std::make_unique<engine::RecordingAnalytics>());
        Varnel::PlatformManager::Instance().Initialize();
        GameModule::ModuleCenter::Instance();
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 540, 960, "test"}));
        // Rasterising the frames no test pictures was most of these tests' time.
        engine::Renderer::Instance().DrawOnlyScreenshots(true);
        UIMgr::Instance().Camera()->SetClears(true);
        UIMgr::Instance().Camera()->SetClearColor({0.16f, 0.2f, 0.3f, 1.0f});
    }
    void TearDown() override {
        UiTest::TearDown();
        engine::StopPlatform();
        engine::SingletonRegistry::ReleaseAll();
        engine::Routines::StopAll();
        engine::Timers::Reset();
        engine::Services::Reset();
        GameModule::Links() = {};
    }
    static GameModule::PlayerModule& Player() { return GameModule::ModuleCenter::Instance().PlayerModule(); }
    static void SetLanguage(DeviceLanguage language) { LocalizationMgr::Instance().SetLanguage(language); }
    // Canvas point (origin at the centre) to a tap on the 540 x 960 picture of the 720 x 1280 canvas.
    static void TapCanvas(float x, float y) {
        engine::EventSystem::Instance().Tap({270.0f + x * 0.75f, 480.0f + y * 0.75f});
    }
    static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // A key pressed for a frame, then released.
    static void TapKey(engine::Key key) {
        engine::Input::Instance().PushKey(key, true);
        Frames(1);
        engine::Input::Instance().PushKey(key, false);
        Frames(2);
    }

    // Every text of the window fits its box; then the picture is kept under the build folder.
    static void Shoot(const UIWindowBase& window, const std::string& picture) {
        // Headless frames never present: drop what earlier frames drew, so the picture is one frame.
        engine::Renderer::Instance().Render();
        Frames(1);
        std::vector<engine::Text*> texts;
        window.gameObject()->GetComponentsInChildren(texts);
        for (engine::Text* text : texts) {
            const glm::vec2 box = text->Rect()->Size();
            EXPECT_LE(text->Layout().size.x, box.x + 1.0f) << picture << ": " << text->GetText();
            EXPECT_LE(text->Layout().size.y, box.y + 1.0f) << picture << ": " << text->GetText();
        }
        const engine::Image shot =
            testsupport::RenderAndCapture(std::string(QUVARDE_BINARY_DIR) + "/" + picture);
        EXPECT_EQ(shot.width, 540) << picture;
    }

    engine::SettingsStore store;
};
