/*
 * Carries the game from launch to quit and owns the one top-level entry that is current. The
 * loading window's start event sets off a run of load steps, and its close event leads to the
 * choice of the first entry and the start of the player's modules. A later switch request waits in
 * pendingEntry until the late-update hook carries it out, and a timer then enters the new entry.
 * gameStart, set by the last load step, tells the pause and quit paths whether the managers are
 * ready to save.
 */
#include "shell/entry/GameEntry.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/services/Services.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/SettingsStore.h"
#include "meta/DataMgr.h"
#include "meta/DateTime.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "meta/SetupMgr.h"
#include "shell/AdManager.h"
#include "shell/AdjustManager.h"
#include "shell/ArchiveMgr.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"
#include "shell/HttpManager.h"
#include "shell/IconMgr.h"
#include "shell/LocalizationMgr.h"
#include "shell/LoginMgr.h"
#include "shell/MailMgr.h"
#include "shell/PlatformManager.h"
#include "shell/TAMgr.h"
#include "shell/entry/BattleEntry.h"
#include "shell/entry/CeremonyEntry.h"
#include "shell/entry/GuideWindows.h"
#include "shell/entry/LoadingWindow.h"
#include "shell/entry/LobbyEntry.h"
#include "shell/math/MathHelper.h"
#include "ui/battle/BattleWindowOpener.h"
#include "ui/core/EffectMgr.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/lobby/LobbyBindings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

namespace GameEntry {

namespace {

using Events = GameEvents::GameEntryEvent;

// Told when the saved file exists but cannot be read (a permission or I/O error).
constexpr std::string_view kProgressUnreadable = "无法读取存档，本次游戏的进度不会保存。";

// Switches run before the late-frame work of everything else, which then sees the new entry.
constexpr int kSwitchOrder = -1000;

// Names are compared exactly, case included, so "lobby" finds nothing. The array size is written
// out and has to grow with a new row.
constexpr std::array<std::pair<std::string_view, GameEntryDefine>, 3> kEntryNames{{
    {"Lobby", GameEntryDefine::Lobby},
    {"Battle", GameEntryDefine::Battle},
    {"Ceremony", GameEntryDefine::Ceremony},
}};
constexpr std::array<std::pair<std::string_view, HostType>, 3> kHostNames{{
    {"Local", HostType::Local},
    {"TestOnline", HostType::TestOnline},
    {"Company", HostType::Company},
}};

template <typename T, std::size_t N>
std::optional<T> Lookup(const std::array<std::pair<std::string_view, T>, N>& names, std::string_view name) {
    for (const auto& [text, value] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

void LoadIcon() {
    IconMgr::Instance().Active();
}

// Creating the window manager builds the interface root, its window stacks and tip layers.
void LoadUI() {
    UIMgr::Instance().Active();
    GameUI::InstallDialogs();
    GameUI::InstallLobby();
    GameUI::EffectMgr::Install();
    GuideWindows::Install();
    GameUI::InstallBattleWindows();
}

void LoadView() {
    // The span below points at this local string, so it is valid only until the function returns.
    const std::string view = LobbyEntry::MainLobbyViewPath;
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, std::span(&view, 1));
}

void LoadLocation() {
    LocalizationMgr::Instance().Active();
}

template <typename T> void Activate() {
    T::Instance().Active();
}

} // namespace

std::optional<GameEntryDefine> ParseEntry(std::string_view name) {
    return Lookup(kEntryNames, name);
}

std::optional<HostType> ParseHostType(std::string_view name) {
    return Lookup(kHostNames, name);
}

GameEntrySetting GameEntrySetting::Load() {
    GameEntrySetting loaded;
    // The shared pointer keeps the document alive while the lambda below holds iterators and
    // string references into it.
    const std::shared_ptr<const nlohmann::json> json = engine::Assets::Instance().LoadJson(Path);
    if (!json || !json->is_object()) {
        engine::log::Error("start-up settings {} unreadable; defaults kept", Path);
        return loaded;
    }
    // An absent key keeps the default without a word. A value that is not a string counts as
    // unknown just like an unlisted name: "hostType": 2 is logged and Local stays.
    auto read = [&](std::string_view key, auto parse, auto& into) {
        auto found = json->find(key);
        if (found == json->end())
            return;
        const auto value =
            found->is_string() ? parse(found->template get_ref<const std::string&>()) : std::nullopt;
        if (value)
            into = *value;
        else
            engine::log::Error("start-up setting {} has no known value; default kept", key);
    };
    // The key has to match the one in the settings file letter for letter. A mismatch looks like
    // an absent key, so the default would be used with nothing in the log.
    read("defualtEntry", ParseEntry, loaded.defualtEntry);
    read("hostType", ParseHostType, loaded.hostType);
    return loaded;
}

GameEntry::GameEntry(GameEntrySetting chosen) : setting(chosen) {
    RegisterAllSystem();
}

GameEntry::~GameEntry() {
    // Ends the frame hooks and a pending enter timer first, so none of them can reach the object
    // while the current entry is being taken down.
    lifetime.Reset();
    if (current) {
        engine::Guarded("entry leave", [this] { current->OnLeave(); });
        current.reset();
    }
}

void GameEntry::RegisterAllSystem() {
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    loop.SetVSync(false);
    loop.SetTargetFrameRate(60);
    // SwitchEntry can create only what is registered here; for any other value it gets no entry
    // and returns false.
    entryFactor.Register<LobbyEntry>(GameEntryDefine::Lobby)
        .Register<BattleEntry>(GameEntryDefine::Battle)
        .Register<CeremonyEntry>(GameEntryDefine::Ceremony);
    // The opening's component types must be known before its object template is built.
    CeremonyEntry::RegisterComponents();
    // Has to be in place before Launch, which sends this event.
    startGameSubscription = engine::EventBus::Instance().Subscribe(GameLoading::LoadingWindow::OnStartGame(),
                                                                   [this] { OnStartGame(); });
    loop.AddHook(
        engine::FramePhase::LateUpdate, lifetime.Token(), [this] { CarryOutRequest(); }, kSwitchOrder);
    loop.OnPause(lifetime.Token(), [this](bool paused) { OnPause(paused); });
    loop.OnQuit(lifetime.Token(), [this] { OnQuit(); });
}

void GameEntry::Launch() {
    GameLoading::LoadingWindow::Instance().Launch();
}

void GameEntry::OnStartGame() {
    // Dropped at once, so a second start event cannot begin another loading run.
    startGameSubscription.Reset();
    GameLoading::LoadingHandler handler;
    handler.CollectTask(*this);
    handler.AddListener(*this);
    // The run hangs on its own lifetime rather than the object's, so StopStart can end the loading
    // while the frame, pause and quit hooks stay alive.
    handler.Start(loadingLifetime.Token());
    loadingCloseSubscription = engine::EventBus::Instance().Subscribe(
        GameLoading::LoadingWindow::OnLoadingClose(), [this] { OnLoadingClose(); });
    engine::log::Warning("frame rate held at {} per second, vertical sync off",
                         engine::FrameLoop::Instance().TargetFrameRate());
}

std::vector<engine::Routine> GameEntry::CollectTask() {
    // The order matters: the configuration comes first so that a failure stops the run before the
    // other steps, and StartGame comes last because it declares the game started. The empty work
    // is also turned into a step, which makes seven.
    const std::function<void()> works[] = {
        [this] { LoadConfig(); }, LoadIcon, {}, LoadUI, LoadView, LoadLocation, [this] { StartGame(); },
    };
    std::vector<engine::Routine> steps;
    for (const std::function<void()>& work : works)
        steps.push_back(GameLoading::OneFrameStep(work));
    return steps;
}

void GameEntry::LoadConfig() {
    ConfigMgr& config = ConfigMgr::Instance();
    config.Active();
    if (!config.IsLoaded())
        StopStart(config.LoadError());
}

void GameEntry::StopStart(std::string error) {
    // Logged before the text is moved into startError.
    engine::log::Error("the game cannot start: {}", error);
    startError = std::move(error);
    // Ends the loading run, so StartGame is not reached and gameStart stays false. A later quit
    // then saves only the settings store.
    loadingLifetime.Reset();
    GameLoading::LoadingWindow::Instance().ShowError(startError);
}

void GameEntry::StartGame() {
    engine::Services::Haptics().SetEnabled(true);
    Varnel::PlatformManager::Instance().Initialize();
    ActivateManagers();
    // Set only after the managers are activated; any earlier, a pause or quit could ask them to
    // save half-way through their start.
    gameStart = true;
}

// The managers in the order the game needs them. Each is created on first access (running its
// Init) and then activated.
void GameEntry::ActivateManagers() {
    // Modules mark the archive dirty when they save; the archive saves and reloads the modules.
    GameModule::Links().setArchiveDirty = [] { ArchiveMgr::Instance().SetDirty(); };
    // The callbacks go by position: save the modules, reload them, check a store's records. They
    // are set before the activations below, so the archive can already reach the modules when it
    // becomes active.
    ArchiveMgr::SetModuleHub({[] { GameModule::ModuleCenter::Instance().SaveModuleData(); },
                              [] { GameModule::ModuleCenter::Instance().ReInitModule(); },
                              [](const engine::SettingsStore& store) {
                                  return GameModule::ModuleCenter::Instance().RecordsReadWhole(store);
                              }});
    ArchiveMgr::SetMessageTip(
        [](const std::string& tip) { GameModule::ModuleCenter::Instance().ShowMessageTip(tip); });

    Activate<AdjustManager>();
    Activate<TAMgr>();
    Activate<GameModule::DataMgr>();
    // The low 32 bits of the clock's ticks; the generator steps it once before the first draw.
    MathHelper::random.InitState(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(GameModule::Now().Ticks())));
    Activate<GameModule::ModuleCenter>();
    // Chosen before the login manager is activated, so the configured host is already set by then.
    HttpManager::SetDafaultHostType(setting.hostType);
    Activate<LoginMgr>();
    Activate<ArchiveMgr>();
    Activate<AdManager>();
    Activate<MailMgr>();
    Activate<GameModule::SetupMgr>();
}

void GameEntry::OnTaskLoading(float progress) {
    GameLoading::LoadingWindow::Instance().SetProgress(progress);
}

void GameEntry::OnTaskFinish() {
    // Only begins the closing. The start-up continues in OnLoadingClose when the window sends its
    // close event.
    GameLoading::LoadingWindow::Instance().FinishLoading();
}

void GameEntry::OnLoadingClose() {
    loadingCloseSubscription.Reset();
    // Switch requests sent as events are heard only from here on, when the managers are ready for
    // an entry.
    changeEntrySubscription = engine::EventBus::Instance().Subscribe(
        Events::Get().OnChangeEntry, [this](GameEntryDefine entry) { OnChangeEntry(entry); });
    // The first entry is only created here. Its OnEnter waits for EnterDelay, so StartPlayer below
    // has run by the time the entry takes over the screen.
    ChangeEntry();
    StartPlayer();
}

void GameEntry::ChangeEntry() {
    bool switched = false;
    engine::Guarded("first entry", [&] {
        // A forced entry wins over everything. Otherwise the configured entry is used only once
        // guide 2 is complete, and until then the player gets the opening.
        const GameEntryDefine first = forcedEntry                      ? *forcedEntry
                                      : IsGuideComplete(TutorialGuide) ? setting.defualtEntry
                                                                       : GameEntryDefine::Ceremony;
        switched = SwitchEntry(first);
    });
    // The flag stays false when the factory has no such entry, and also when the guarded work
    // breaks off before the assignment. A refused battle that became the lobby counts as switched.
    if (!switched) {
        engine::log::Warning("first entry falls back to the lobby");
        SwitchEntry(GameEntryDefine::Lobby);
    }
}

void GameEntry::OnChangeEntry(GameEntryDefine entry) {
    pendingEntry = entry;
}

void GameEntry::CarryOutRequest() {
    if (!pendingEntry)
        return;
    // The slot is emptied before the switch starts, so a request made during it, for example from
    // OnLeave, is kept for a later run of the hook.
    const GameEntryDefine entry = *std::exchange(pendingEntry, std::nullopt);
    SwitchEntry(entry);
}

bool GameEntry::SwitchEntry(GameEntryDefine entry) {
    if (entry == GameEntryDefine::Battle) {
        // Checked before anything is torn down, so a refusal in the lobby leaves the running lobby
        // and its windows untouched.
        if (const std::string problem = BattleEntry::PrepareStart(); !problem.empty()) {
            engine::log::Error("the battle cannot start: {}", problem);
            ShowMessageTip("This battle cannot start: its chapter or map is missing.");
            // The player stays in the lobby, or goes there from wherever the battle was asked for.
            if (currentKind == GameEntryDefine::Lobby && current)
                return true;
            entry = GameEntryDefine::Lobby;
        }
    }
    // An entry still waiting to be entered is left without being entered.
    engine::Timers::Cancel(std::exchange(enterTimer, 0));
    // The old entry is left and destroyed before the new one is created, so two entries never
    // exist side by side.
    if (current) {
        engine::Guarded("entry leave", [this] { current->OnLeave(); });
        current.reset();
    }
    UIMgr::Instance().CloseAllWindows();
    engine::Audio::Instance().StopAll();
    // Comes after the old entry is gone, so assets that only it was holding can count as unused.
    engine::Assets::Instance().UnloadUnused();
    // Recorded before the entry is created, so its constructor already finds the new state in the
    // module hub.
    RecordEntry(entry);
    current = entryFactor.Create(entry);
    // Here current is empty while currentKind still names the earlier entry. That is why the
    // battle refusal above tests both.
    if (!current)
        return false;
    currentKind = entry;
    // The timer's id is kept so that another switch within the delay can cancel it.
    enterTimer = engine::Timers::Once(
        EnterDelay, [this] { EnterEntry(); }, lifetime.Token());
    return true;
}

void GameEntry::EnterEntry() {
    // The timer has fired, so its id is cleared and the next switch has nothing to cancel.
    enterTimer = 0;
    if (current)
        engine::Guarded("entry enter", [this] { current->OnEnter(); });
}

void GameEntry::OnPause(bool paused) {
    // Coming back from a pause saves nothing, nor does a pause during the loading.
    if (paused && gameStart)
        SaveArchive();
}

void GameEntry::OnQuit() {
    // Goes before the save, so the play time it adds is part of what is written.
    EndGame();
    SaveArchive();
    // Quitting waits for the last write to reach the disk.
    engine::storage::FileWriter::Shared().Flush();
}

bool GameEntry::IsGuideComplete(int guideId) {
    return GameModule::ModuleCenter::Instance().GuideModule().IsGuideComplete(guideId);
}

void GameEntry::ShowMessageTip(const std::string& text) {
    GameModule::ModuleCenter::Instance().ShowMessageTip(text);
}

void GameEntry::RecordEntry(GameEntryDefine entry) {
    GameModule::ModuleCenter::Instance().CurrenGameState = entry;
}

void GameEntry::StartPlayer() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    hub.StartPalyer();
    // The saved file is left alone and nothing is written over it this run; the player must know.
    if (engine::SettingsStore::Shared().Unreadable())
        hub.ShowMessageTip(
            LocalizationMgr::Instance().GetText(kProgressUnreadable, GameConfig::Enum::TextSheet::Common));
}

// The hub exists once the game has started; a quit before that has no play time to add.
void GameEntry::EndGame() {
    if (gameStart)
        GameModule::ModuleCenter::Instance().EndGame();
}

void GameEntry::SaveArchive() {
    // Before the game has started the archive manager is not activated, so the settings store is
    // written directly.
    if (gameStart) {
        ArchiveMgr::Instance().SaveArchive();
    } else if (!engine::SettingsStore::Shared().Save()) {
        engine::log::Error("the settings could not be saved");
    }
}

} // namespace GameEntry
