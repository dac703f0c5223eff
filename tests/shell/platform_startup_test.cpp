/*
 * Starts the platform managers over the local service backends and checks what comes out: the
 * lines in the analytics file, and the grants that reach the offer host after a click on the ads
 * button. Each test installs backends for its own temporary folder, activates the managers and
 * runs frames before it looks at results. The services, singletons, timers and the offer host
 * outlive a single test, so the fixture clears them after each one.
 */
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Singleton.h"
#include "engine/core/Timers.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "shell/AdManager.h"
#include "shell/AdjustManager.h"
#include "shell/AdsButtonHelper.h"
#include "shell/PlatformManager.h"
#include "shell/ServiceSetting.h"
#include "shell/TAMgr.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using MessageTip = GameConfig::Enum::MessageTip;

// The platform part of the start-up's manager activation, in its order.
void ActivatePlatformServices() {
    engine::Services::Haptics().SetEnabled(true);
    Varnel::PlatformManager::Instance().Initialize();
    AdjustManager::Instance().Active();
    TAMgr::Instance().Active();
    AdManager::Instance().Active();
}

// Offers any ad as available, so whether the button is enabled depends on the ad side alone.
// Grants and tips are kept in call order, which lets a test see a second payment as well as a
// missing one.
class Offers : public AdsOfferHost {
public:
    bool Available(AdsShowType) override { return true; }
    void Grant(AdsShowType type) override { granted.push_back(type); }
    void ShowMessageTip(MessageTip tip) override { tips.push_back(tip); }
    std::vector<AdsShowType> granted;
    std::vector<MessageTip> tips;
};

// The local backends as a headless run installs them, over a fresh data folder.
class PlatformStartup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GameDefine::ServiceSetting::Load(QUVARDE_TEST_ASSETS));
        loop.SetClock(std::make_unique<engine::FakeClock>());
    }
    // The offer host goes first: it points at a local of the test body, which is already destroyed
    // when this runs.
    void TearDown() override {
        AdsButtonHelper::SetOfferHost(nullptr);
        engine::SingletonRegistry::ReleaseAll();
        engine::Timers::Reset();
        engine::Services::Reset();
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame();
        }
    }
    // A missing file gives an empty list, while a line that is not valid JSON throws and so fails
    // the test.
    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(folder / engine::kAnalyticsFile);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    // As a member it is destroyed only after TearDown, so the folder still exists while the
    // services are being reset.
    const TempFolder folder{"quvarde-platform-startup"};
};

TEST_F(PlatformStartup, HeadlessStartWritesTheStartUpEvents) {
    engine::InstallLocalServices({folder, engine::AdOutcome::Watch});
    auto haptics = std::make_unique<engine::RecordingHaptics>();
    // The reference is taken before the move gives the recorder away, and is read only before
    // Services::Reset(). Installing it ahead of the activation is what lets SetEnabled(true) reach
    // it.
    const engine::RecordingHaptics& switched = *haptics;
    engine::Services::Install(std::move(haptics));
    ActivatePlatformServices();
    EXPECT_TRUE(switched.enabled);
    RunFrames(120);
    engine::Services::Reset();

    std::vector<nlohmann::json> lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 6u);
    std::string deviceId;
    std::getline(std::ifstream(folder / engine::kDeviceIdFile), deviceId);
    EXPECT_EQ(lines[0]["kind"], "identify");
    EXPECT_EQ(lines[0]["distinct_id"], GameDefine::ServiceSetting::Get().applicationId + "|" + deviceId);
    EXPECT_EQ(lines[1]["event"], "app_install");
    EXPECT_EQ(lines[2]["event"], "app_start");
    const std::vector<std::string>& units = GameDefine::ServiceSetting::Get().adUnits;
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(lines[3 + i]["event"], "Ad");
        EXPECT_EQ(lines[3 + i]["properties"]["type"], "loadSuccess");
        EXPECT_EQ(lines[3 + i]["properties"]["id"], units[i]);
    }
    EXPECT_EQ(lines[5]["event"], "app_end");
}

TEST_F(PlatformStartup, AHeadlessAdWatchedToTheEndPaysItsOfferOnce) {
    engine::InstallLocalServices({folder, engine::AdOutcome::Watch});
    ActivatePlatformServices();
    RunFrames(120);
    // Declared before the button, so the host is destroyed after it.
    Offers offers;
    AdsButtonHelper::SetOfferHost(&offers);
    std::vector<bool> looks;
    AdsButtonHelper button(AdsShowType::AddEnegry, [&](bool enable) { looks.push_back(enable); });
    button.Start();
    EXPECT_EQ(looks, std::vector<bool>{true});
    button.OnClickAds();
    RunFrames(10 * 60);
    // Comparing the whole list catches a second grant as well as a missing one.
    EXPECT_EQ(offers.granted, std::vector<AdsShowType>{AdsShowType::AddEnegry});
    EXPECT_TRUE(offers.tips.empty());
    // The shown unit loads its next ad after closing.
    EXPECT_TRUE(looks.back());
}

TEST_F(PlatformStartup, AHeadlessAdClosedEarlyPaysNothing) {
    engine::InstallLocalServices({folder, engine::AdOutcome::Close});
    ActivatePlatformServices();
    RunFrames(120);
    Offers offers;
    AdsButtonHelper::SetOfferHost(&offers);
    AdsButtonHelper button(AdsShowType::PatrolFast, [](bool) {});
    button.Start();
    button.OnClickAds();
    RunFrames(10 * 60);
    // An ad closed early is no error either: the player gets neither the reward nor a message.
    EXPECT_TRUE(offers.granted.empty());
    EXPECT_TRUE(offers.tips.empty());
}

} // namespace
