/*
 * Sets up the shell's services for a test without reaching anything outside the process. SetUp
 * fills in the settings, installs backends that record or follow a script, puts a fake clock into
 * the frame loop and lastly initializes the platform manager on top of it all. Tests then send
 * notices through the backend pointers, run frames and read what was recorded. TearDown undoes
 * this in reverse, managers first and services last.
 */
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Singleton.h"
#include "engine/core/Timers.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "shell/PlatformManager.h"
#include "shell/ServiceSetting.h"
#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

// Recording backends behind every service, known settings and a fresh fake-clock loop; the managers
// a test creates are released after it.
class ServicesTest : public ::testing::Test {
protected:
    // The two ad units named in the settings. Tests use them to say which unit a notice is about.
    static constexpr const char* kUnitA = "a33c54d25a0d2be6";
    static constexpr const char* kUnitB = "1b6f412fc292e5c0";

    void SetUp() override {
        engine::DataFolder::Set(
            ProcessFolder(std::filesystem::temp_directory_path(), "quvarde-shell-services"));
        GameDefine::ServiceSetting setting;
        setting.applicationId = "com.quvarde.game";
        setting.adSdkKey = "sdk-key";
        setting.adUnits = {kUnitA, kUnitB};
        setting.analyticsAppId = "891888d7882a0aae06040e65c634d5b1";
        setting.attributionAppToken = "fihd3e8v9vrl";
        setting.attributionEventTokens = {{"register", "tokreg"},
                                          {"passlevel1of5", "tok005"},
                                          {"passlevel1of10", "tok010"},
                                          {"passlevel1of15", "tok015"},
                                          {"passleve2", "tok002"}};
        setting.helpAppKey = "quvarde_app_31bb5e23d8e2e2dedba646f774b9a68b";
        setting.helpDomain = "quvarde.helpdesk.invalid";
        setting.helpAppId = "quvarde_platform_a5f4c0939c0e54cf662a8ccca54ce736";
        // Settings and backends have to be in place before PlatformManager is initialized at the
        // end of SetUp, so that it starts with the test's values.
        GameDefine::ServiceSetting::Set(setting);
        device = Install<engine::FixedDeviceId>("0123456789abcdef0123456789abcdef");
        clipboard = Install<engine::MemoryClipboard>();
        analytics = Install<engine::RecordingAnalytics>();
        attribution = Install<engine::RecordingAttribution>();
        desk = Install<engine::RecordingSupportDesk>();
        ads = Install<engine::ScriptedAdService>();
        auto fake = std::make_unique<engine::FakeClock>();
        // The loop takes ownership of the clock, so the plain pointer is taken before the move.
        clock = fake.get();
        loop.SetClock(std::move(fake));
        Varnel::PlatformManager::Instance().Initialize();
    }
    void TearDown() override {
        // Managers are released first, while the timers and services they may still use exist.
        engine::SingletonRegistry::ReleaseAll();
        engine::Timers::Reset();
        engine::Services::Reset();
    }

    // Hands the backend over to Services and returns a plain pointer for the test to steer it
    // with. The pointer does not own anything and is valid only while that backend stays
    // installed, which ends with the Reset in TearDown.
    template <typename Backend, typename... Args> Backend* Install(Args&&... args) {
        auto backend = std::make_unique<Backend>(std::forward<Args>(args)...);
        Backend* reached = backend.get();
        engine::Services::Install(std::move(backend));
        return reached;
    }
    // At the fake clock's 60 frames a second.
    void RunSeconds(double seconds) {
        // Rounds to the nearest whole frame: 0.5 seconds are 30 frames, while anything under half
        // a frame, such as 0.005, runs none.
        long frames = std::lround(seconds * 60.0);
        for (long i = 0; i < frames; ++i) {
            loop.RunFrame();
        }
    }

    // This is the process-wide loop, not one of the test's own, so SetUp gives it a new clock for
    // each test.
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    engine::FakeClock* clock = nullptr;
    engine::FixedDeviceId* device = nullptr;
    engine::MemoryClipboard* clipboard = nullptr;
    engine::RecordingAnalytics* analytics = nullptr;
    engine::RecordingAttribution* attribution = nullptr;
    engine::RecordingSupportDesk* desk = nullptr;
    engine::ScriptedAdService* ads = nullptr;
};
