/*
 * Gives lobby tests a world they fully control: time, settings, analytics and config tables are
 * all replaced before the modules exist. Set-up installs these parts but does not reach the hub,
 * so a derived fixture can still swap tables first; the modules come up on the first use of the
 * hub. Tests then drive time through the frame helpers and read results from the store and the
 * recorded events. Tear-down releases the modules before the parts installed for them.
 */
#pragma once

#include "meta/DataMgr.h"
#include "meta/DateTime.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"

#include "config/lobby/LobbyFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Timers.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "engine/storage/SettingsStore.h"
#include "shell/PlatformManager.h"
#include "support/ConfigTables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The result is dereferenced unchecked, so the parts must form a valid date.
inline GameModule::DateTime At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return *GameModule::DateTime::FromCivil(year, month, day, hour, minute, second, 60);
}

using Event = engine::RecordingAnalytics::Event;

// Fresh modules over an in-memory settings store, a fake date clock that moves with the frames
// (four frames a second, as the loop caps long frames), recorded analytics and counted archive marks.
class MetaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto frames = std::make_unique<engine::FakeClock>(kFrame);
        loop.SetClock(std::move(frames));
        auto fake = std::make_unique<GameModule::FakeDateClock>(At(2026, 12, 27, 10));
        // Ownership moves to the global clock on the next line; this raw pointer stays usable
        // until TearDown replaces that clock.
        date = fake.get();
        GameModule::SetClock(std::move(fake));
        GameModule::ModuleLinks& links = GameModule::Links();
        // Clears all links first, so no hook set by an earlier test stays in place; only the store
        // and the archive mark are then set.
        links = {};
        links.store = &store;
        links.setArchiveDirty = [this] { ++archiveMarks; };
        engine::Services::Install(std::make_unique<engine::FixedDeviceId>("0123456789abcdef"));
        auto recording = std::make_unique<engine::RecordingAnalytics>();
        analytics = recording.get();
        engine::Services::Install(std::move(recording));
        Varnel::PlatformManager::Instance().Initialize();
        GameModule::SetLobbyTables(MakeConfig());
    }

    void TearDown() override {
        // Runs first, while the services, links, clock and tables that a module may use when
        // released are still installed.
        engine::SingletonRegistry::ReleaseAll();
        engine::Routines::StopAll();
        engine::Timers::Reset();
        engine::Services::Reset();
        // Drops the pointer to `store` and the hooks that captured this fixture, which both end
        // with it.
        GameModule::Links() = {};
        GameModule::SetClock(nullptr);
        GameModule::SetLobbyTables(nullptr);
    }

    // Energy: regenerates to 30, stores up to 150, one point per 300 s. Levels 1 to 3 need 100, 200
    // and 300 experience; level 1 grants 50 gold. Three chapters with marks 60, 180, 300. The other
    // tables as shipped, with `replaced` files in their place.
    static std::unique_ptr<GameConfig::Tables>
    MakeConfig(std::map<std::string, GameConfig::Json> replaced = {}) {
        using GameConfig::Json;
        using TestTables::RowWith;
        // try_emplace leaves an existing key alone, so a table passed in by the caller wins over
        // the default built here.
        replaced.try_emplace("tbothers", Json::array({RowWith("tbothers", {{"EnegryReplyMax", 30},
                                                                           {"EnegryStorageMax", 150},
                                                                           {"EnegryReplyTime", 300}})}));
        Json upgrades = Json::array();
        const Json rewards[] = {Json::array({{{"PropID", 1001002}, {"Count", 50}}}),
                                Json::array({{{"PropID", 1001001}, {"Count", 5}}}), Json::array()};
        // The rewards array counts from 0: level 2 needs 200 experience and grants 5 of prop
        // 1001001, level 3 needs 300 and grants nothing.
        for (int level = 1; level <= 3; ++level)
            upgrades.push_back(RowWith(
                "tbplayerupgrade", {{"ID", level}, {"Exp", 100 * level}, {"PropArray", rewards[level - 1]}}));
        replaced.try_emplace("tbplayerupgrade", upgrades);
        Json chapters = Json::array();
        for (int chapter = 1; chapter <= 3; ++chapter) {
            const auto prop = [](int id, int count) { return Json{{"PropID", id}, {"Count", count}}; };
            // The first two chests grow with the chapter: chapter 2 holds 20 of 1001002, then 2 of
            // 1001001. The third chest and the pass rewards are the same in all three.
            chapters.push_back(
                RowWith("tbchaptermain",
                        {{"ID", chapter},
                         {"Enegry", 5},
                         {"TimeArr", {60, 180, 300}},
                         {"ChestPropRewards",
                          {Json::array({prop(1001002, 10 * chapter)}), Json::array({prop(1001001, chapter)}),
                           Json::array({prop(1001002, 100)})}},
                         {"ChestEquipmentRewards", Json::array()},
                         {"ChapterPassRewards", {prop(1001002, 500), prop(1001001, 20)}}}));
        }
        replaced.try_emplace("tbchaptermain", chapters);
        return TestTables::TablesWith(replaced);
    }

    GameModule::ModuleCenter& Hub() { return GameModule::ModuleCenter::Instance(); }
    GameModule::PlayerModule& Player() { return Hub().PlayerModule(); }
    GameModule::DataFieldModule& Fields() { return Hub().DataFieldModule(); }

    // Must match the factor in RunSeconds: 4 frames of 0.25 s make one second.
    static constexpr double kFrame = 0.25;

    // Game time and the date clock move together.
    void RunSeconds(int seconds) {
        // Two seconds are 8 frames. The date advances before each frame, so the modules see the
        // new time within that frame.
        for (int i = 0; i < seconds * 4; ++i) {
            date->Advance(kFrame);
            loop.RunFrame();
        }
    }
    // Runs one frame without moving the date clock.
    void RunFrame() { loop.RunFrame(); }

    // Ends this run as quitting would, keeping the store, so a next run can read it back.
    void Restart() {
        // Clock, links, services and tables stay installed, so the next use of the hub builds new
        // modules over the same store.
        engine::SingletonRegistry::ReleaseAll();
        engine::Timers::Reset();
    }

    std::string Saved(std::string_view key) const { return store.GetString(key); }
    // Analytics events in the order sent.
    const std::vector<Event>& Tracked() const { return analytics->events; }

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    GameModule::FakeDateClock* date = nullptr;
    engine::SettingsStore store;
    int archiveMarks = 0;
    // Not owned: the recorder belongs to the services and is gone once TearDown resets them.
    engine::RecordingAnalytics* analytics = nullptr;
};
