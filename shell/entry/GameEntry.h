#pragma once

#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "shell/ClassFactory.h"
#include "shell/GameEntryDefine.h"
#include "shell/HttpDefine.h"
#include "shell/LoadingHandler.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameEntry {

using GameDefine::GameEntryDefine;

// One top-level state of the game. A new object is made for every switch.
class IGameEntry {
public:
    virtual ~IGameEntry() = default;
    // Takes over the screen, 0.1 s after the entry was created.
    virtual void OnEnter() = 0;
    // Releases what the entry made; runs once, entered or not.
    virtual void OnLeave() = 0;
};

// What differs between builds: the entry to start with once the first tutorial steps are done,
// and the game server to talk to.
struct GameEntrySetting {
    static constexpr const char* Path = "Setting/GameEntry.json";

    GameEntryDefine defualtEntry = GameEntryDefine::Lobby;
    HostType hostType = HostType::Local;

    // Reads `Path` from the assets; a missing or broken file, or an unknown value, is logged and
    // the default is kept for what could not be read.
    static GameEntrySetting Load();
};

std::optional<GameEntryDefine> ParseEntry(std::string_view name);
std::optional<HostType> ParseHostType(std::string_view name);

// The one object the application starts: it runs the start-up loading behind the loading window,
// activates the managers, chooses the first entry and then switches entries on request.
class GameEntry : public GameLoading::ILoadingTask, public GameLoading::ILoadingListener {
public:
    static constexpr double EnterDelay = 0.1;
    static constexpr int TutorialGuide = 2;

    explicit GameEntry(GameEntrySetting setting = {});
    ~GameEntry() override;
    GameEntry(const GameEntry&) = delete;
    GameEntry& operator=(const GameEntry&) = delete;

    // The framework's start procedure: shows the loading window and sends the start-game event.
    void Launch();

    std::vector<engine::Routine> CollectTask() override;
    void OnTaskStart() override {}
    void OnTaskLoading(float progress) override;
    void OnTaskFinish() override;

    // Chooses and switches to the first entry.
    void ChangeEntry();
    // The first entry whatever the tutorial state, for developers and scripts (--entry).
    void ForceFirstEntry(GameEntryDefine entry) { forcedEntry = entry; }
    // Asks for a switch; it is carried out at the frame's safe point, so the code that asked (an
    // entry's enter step, a window's handler) has returned first. The last request of a frame wins.
    void OnChangeEntry(GameEntryDefine entry);
    void EnterEntry();

    bool GameStarted() const { return gameStart; }
    // Why the start-up stopped (a configuration that did not load); empty while it goes on.
    const std::string& StartError() const { return startError; }
    IGameEntry* Current() const { return current.get(); }
    GameEntryDefine CurrentKind() const { return currentKind; }
    std::optional<GameEntryDefine> PendingEntry() const { return pendingEntry; }
    const GameEntrySetting& Setting() const { return setting; }

protected:
    ClassFactory<GameEntryDefine, IGameEntry>& EntryFactory() { return entryFactor; }

    // The player's modules as the start-up and the switches reach them.
    virtual bool IsGuideComplete(int guideId);
    virtual void RecordEntry(GameEntryDefine entry);
    virtual void ShowMessageTip(const std::string& text);
    virtual void StartPlayer();
    virtual void EndGame();
    virtual void SaveArchive();

private:
    void RegisterAllSystem();
    void OnStartGame();
    void OnLoadingClose();
    void LoadConfig();
    // Ends the start-up: the loading stops where it is and its window shows `error` until the
    // player closes the game.
    void StopStart(std::string error);
    void StartGame();
    void ActivateManagers();
    // Leaves the current entry and creates `entry`; false when the factory has no such entry. A
    // battle that cannot start is refused with a message tip, and the lobby shows instead.
    bool SwitchEntry(GameEntryDefine entry);
    void CarryOutRequest();
    void OnPause(bool paused);
    void OnQuit();

    ClassFactory<GameEntryDefine, IGameEntry> entryFactor;
    std::unique_ptr<IGameEntry> current;
    GameEntryDefine currentKind = GameEntryDefine::Lobby;
    GameEntrySetting setting;
    bool gameStart = false;
    std::string startError;
    std::optional<GameEntryDefine> forcedEntry;
    std::optional<GameEntryDefine> pendingEntry;
    int enterTimer = 0;
    engine::Subscription startGameSubscription;
    engine::Subscription loadingCloseSubscription;
    engine::Subscription changeEntrySubscription;
    engine::Lifetime lifetime;
    // Owns the start-up's loading run, so a failed step can end it.
    engine::Lifetime loadingLifetime;
};

} // namespace GameEntry
