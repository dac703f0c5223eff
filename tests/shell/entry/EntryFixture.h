/*
 * Gives entry tests a game entry whose tutorial state is chosen by the test and whose outward
 * calls are written to a shared log. A test calls Start to build and launch the entry, runs frames
 * by hand, and then looks at the current entry or the log. Set-up clears the log, the stored
 * settings and the loading window, because they outlive a single test.
 */
#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SettingsStore.h"
#include "shell/GameEvents.h"
#include "shell/HttpManager.h"
#include "shell/ServicesFixture.h"
#include "shell/entry/CeremonyEntry.h"
#include "shell/entry/GameEntry.h"
#include "shell/entry/LoadingWindow.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// What the entry component did, in order, as "what:detail" lines.
inline std::vector<std::string>& EntryLog() {
    // One list serves the whole test program, so entries stay until a fixture clears them.
    static std::vector<std::string> log;
    return log;
}

// The entry component over a tutorial state the test chooses; hub and archive calls go to the log.
class TestGameEntry : public GameEntry::GameEntry {
public:
    enum class Guide { Complete, NotComplete, Unreadable };

    explicit TestGameEntry(Guide guide, ::GameEntry::GameEntrySetting setting = {})
        : ::GameEntry::GameEntry(setting), guide(guide) {}

    using ::GameEntry::GameEntry::EntryFactory;

protected:
    // The call is logged before the state is looked at, so a read that throws still leaves its
    // "guide:" line.
    bool IsGuideComplete(int guideId) override {
        EntryLog().push_back("guide:" + std::to_string(guideId));
        if (guide == Guide::Unreadable)
            throw std::runtime_error("no tutorial row 2");
        return guide == Guide::Complete;
    }
    void ShowMessageTip(const std::string& text) override { EntryLog().push_back("tip:" + text); }
    void RecordEntry(GameDefine::GameEntryDefine entry) override {
        EntryLog().push_back("record:" + std::to_string(static_cast<int>(entry)));
    }
    void StartPlayer() override { EntryLog().push_back("startPlayer"); }
    void EndGame() override { EntryLog().push_back("endGame"); }
    void SaveArchive() override { EntryLog().push_back("save"); }

private:
    Guide guide;
};

class EntryTest : public ServicesTest {
protected:
    // The base set-up comes first, as the hook below is added to its loop.
    void SetUp() override {
        ServicesTest::SetUp();
        EntryLog().clear();
        engine::SettingsStore::Shared().RemoveAll();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        HttpManager::LoadHostSettings(std::filesystem::path(QUVARDE_TEST_ASSETS) / "Setting" /
                                      "ServerHost.json");
        // As the presentation does at the end of every frame.
        flush = loop.AddHook(engine::FramePhase::Destroy, [] { engine::Scene::Main().FlushDestroyed(); });
        engine::Preferences::Shared().DeleteKey(::GameEntry::CeremonyEntry::SettingKey);
        GameLoading::LoadingWindow::Instance().Reset();
    }
    void TearDown() override {
        // The entry goes first, while the scene, the routines and the services it may use are
        // still there. The base tear-down comes last for the same reason.
        entry.reset();
        flush.Reset();
        engine::Routines::StopAll();
        engine::Scene::Main().Clear();
        GameLoading::LoadingWindow::Instance().Reset();
        ServicesTest::TearDown();
    }

    // The entry is stored before Launch, so CurrentAs already works for code that runs during the
    // launch. The reference is valid until the next Start or the end of the test.
    TestGameEntry& Start(TestGameEntry::Guide guide, ::GameEntry::GameEntrySetting setting = {}) {
        entry = std::make_unique<TestGameEntry>(guide, setting);
        entry->Launch();
        return *entry;
    }
    // Runs frames until `done` holds; gives the frame it first held in, -1 after `limit` frames.
    int RunUntil(const std::function<bool()>& done, int limit = 2000) {
        // The condition is tested only after a frame has run, so at least one frame passes even if
        // it held from the start. The result is the global frame number, not the number of frames
        // run here.
        for (int i = 0; i < limit; ++i) {
            loop.RunFrame();
            if (done())
                return engine::Time::FrameCount();
        }
        return -1;
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            loop.RunFrame();
    }
    // Gives null when the current entry is of another type or there is none, but an entry must
    // have been started.
    template <typename T> T* CurrentAs() const { return dynamic_cast<T*>(entry->Current()); }
    void Send(GameDefine::GameEntryDefine target) {
        engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry, target);
    }

    std::unique_ptr<TestGameEntry> entry;
    engine::Hook flush;
};
