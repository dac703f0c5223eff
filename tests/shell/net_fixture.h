#pragma once

#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Timers.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SettingsStore.h"
#include "shell/HttpManager.h"
#include "support/LoopbackGameServer.h"
#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

// A loopback game server as the chosen host, a fake clock on the frame loop, and empty preferences
// and settings in a data folder of this test binary's own.
class NetTest : public ::testing::Test {
protected:
    // Removed when the test binary exits.
    static const std::filesystem::path& Folder() {
        static const std::filesystem::path folder =
            ProcessFolder(std::filesystem::temp_directory_path(), "quvarde-net");
        return folder;
    }

    void SetUp() override {
        // The binary's other suites choose data folders of their own.
        engine::DataFolder::Set(Folder());
        auto fake = std::make_unique<engine::FakeClock>();
        clock = fake.get();
        loop.SetClock(std::move(fake));
        auto& prefs = engine::Preferences::Shared();
        prefs.DeleteKey("Token");
        prefs.DeleteKey("UID");
        engine::SettingsStore::Shared().RemoveAll();
        for (const char* suffix : {"", ".bak", ".tmp", ".damaged"}) {
            auto file = engine::SettingsStore::Shared().File();
            file += suffix;
            std::filesystem::remove_all(file);
        }
        HttpManager::SetDafault(server.BaseUrl());
    }

    void TearDown() override {
        engine::SingletonRegistry::ReleaseAll();
        engine::HttpClient::Instance().CancelAll();
        engine::HttpClient::Instance().SetLimits({});
        engine::Routines::StopAll();
        engine::Timers::Reset();
    }

    // Runs frames, waiting on the network in between rather than sleeping, until `done`.
    template <typename Done> bool FramesUntil(Done done, int maxFrames = 400) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            loop.RunFrame();
            if (!done()) {
                engine::HttpClient::Instance().Wait(25);
            }
        }
        return done();
    }
    bool Settle() {
        return FramesUntil([] { return engine::HttpClient::Instance().Pending() == 0; });
    }

    testsupport::LoopbackGameServer server;
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    engine::FakeClock* clock = nullptr;
};
