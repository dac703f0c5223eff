/*
 * Plays through the game unattended as a queue of named steps, takes pictures on the way and
 * collects what went wrong. The constructor queues the journey and hooks Tick, which calls the
 * current step once a frame until it reports being done or runs out of patience. Steps keep their
 * progress in their lambda's own variables and in timers that Tick resets between steps. A picture
 * is drawn at the end of its frame, so windows are closed through a list that Tick works off on
 * the next one. Failures do not stop the journey; they decide the exit code.
 */
#include "app/Walkthrough.h"

#include "app/Screens.h"

#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/services/CountdownAds.h"
#include "engine/services/Services.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "meta/EquipmentHelper.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/GuideModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/SetupMgr.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShowPropMgr.h"
#include "shell/MailMgr.h"
#include "ui/LayoutCheck.h"
#include "ui/core/DrawCardRewardViews.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/ChallengeStartView.h"
#include "ui/dialogs/ChapterChestView.h"
#include "ui/dialogs/EquipmentInfoView.h"
#include "ui/dialogs/EquipmentSyntheticView.h"
#include "ui/dialogs/GuideView.h"
#include "ui/dialogs/MainSignInView.h"
#include "ui/dialogs/PatrolViews.h"
#include "ui/dialogs/SetupView.h"
#include "ui/dialogs/SynthesisViews.h"
#include "ui/lobby/CombatWidget.h"
#include "ui/lobby/MainLobbyView.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

using GameUI::CenterWeigetType;
using Screens::InBattle;
using Screens::Lobby;

using FunctionType = GameModule::FunctionUnlockMgr::FunctionType;

// The lobby functions a player's level unlocks.
constexpr FunctionType kLevelGated[] = {FunctionType::Sign, FunctionType::Talent, FunctionType::Task,
                                        FunctionType::SevenTask};
// Wall-clock seconds the patrol may take before its gathering can be claimed.
constexpr double kPatrolWait = 180.0;

// The task groups: daily, weekly, career and the seven-day event.
constexpr int kTaskGroups[] = {1, 2, 3, 4};
// Two by ad and three by energy.
constexpr int kFastPatrolsADay = 5;
constexpr const char* kButtonSound = "Sound/Common/ZW_button";
// Below this a second of music counts as silent.
constexpr float kSilence = 1e-4f;
// Seconds the switches stay off while the lobby is listened to.
constexpr double kSilentFor = 3.0;

// Plays and loudest peak of the clips whose path holds `part`.
engine::CaptureAudioDevice::Heard HeardOf(const engine::CaptureAudioDevice& capture, std::string_view part) {
    engine::CaptureAudioDevice::Heard heard;
    for (const auto& [path, clip] : capture.Clips()) {
        // Matches anywhere in the path, so Sound/Battle/pick_ adds up the plays of each clip with
        // that part in its path and keeps the loudest peak among them.
        if (path.find(part) != std::string::npos) {
            heard.plays += clip.plays;
            heard.peak = std::max(heard.peak, clip.peak);
        }
    }
    return heard;
}

double Now() {
    return engine::Time::RealtimeSinceStartup();
}

// An advert plays over everything, such as the one a free draw of the tutorial starts.
bool AdvertPlaying() {
    // With another ad service the cast gives null, and no advert is taken to be playing.
    const auto* ads = dynamic_cast<const engine::CountdownAdService*>(&engine::Services::Ads());
    return ads != nullptr && ads->Showing().has_value();
}

// The lobby shows, no tab is sliding, no advert plays and no battle is under way.
bool LobbyIdle() {
    const GameUI::MainLobbyView* lobby = Lobby();
    return lobby != nullptr && !lobby->Sliding() && !AdvertPlaying() && !InBattle();
}

// A finger on the middle of the control the tutorial points at; none while it still looks for it.
void TapHighlighted(const GameUI::GuideView& guide) {
    const engine::RectTransform* target = guide.Target();
    const engine::Camera* camera = UIMgr::Instance().Camera();
    if (target == nullptr || camera == nullptr)
        return;
    // The middle is found in world space and projected by the interface camera, because a tap is
    // given in screen coordinates.
    const glm::vec2 centre = (target->WorldMin() + target->WorldMax()) * 0.5f;
    const glm::vec3 screen = camera->WorldToScreen({centre, 0.0f});
    engine::EventSystem::Instance().Tap({screen.x, screen.y});
}

// Windows shown above the lobby, lobby excluded.
std::vector<UIWindow*> ShownAboveLobby() {
    std::vector<UIWindow*> shown;
    // The manager's order is kept: callers take the last entry for the topmost window.
    for (UIWindow* window : UIMgr::Instance().GetAllWindowList()) {
        if (window->Visible() && dynamic_cast<GameUI::MainLobbyView*>(window) == nullptr)
            shown.push_back(window);
    }
    return shown;
}

// Puts on every owned piece, the better ones last, so each slot ends with its best piece.
bool WearEverything() {
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    std::vector<GameModule::EquipmentStructInfo> owned(equipment.GetEquipmentInfoDic().begin(),
                                                       equipment.GetEquipmentInfoDic().end());
    // Ascending and stable: qualities 2, 1, 3 are put on as 1, 2, 3, and pieces of equal quality
    // keep their order. A refused piece is just logged; the result is true as long as something is
    // worn at the end.
    std::ranges::stable_sort(owned, {}, &GameModule::EquipmentStructInfo::Quality);
    for (const GameModule::EquipmentStructInfo& piece : owned) {
        if (equipment.WearEquipment(piece.UID) != GameModule::ErrorCode::Success)
            engine::log::Warning("walkthrough: piece {} cannot be worn", piece.ID);
    }
    return !equipment.GetWearEquipmentDic().empty();
}

// Battles meant to be lost are played bare: with its gear on the hero outlives a challenge even when
// walking into the monsters.
bool TakeOffEverything() {
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    std::vector<int> worn;
    // The ids are copied first, as taking a piece off changes the dictionary this loop walks.
    for (const auto& [slot, uid] : equipment.GetWearEquipmentDic())
        worn.push_back(uid);
    for (const int uid : worn) {
        if (equipment.TakeOffEquipment(uid) != GameModule::ErrorCode::Success)
            engine::log::Warning("walkthrough: piece {} cannot be taken off", uid);
    }
    // False also when nothing was worn to begin with, so Act lists the step as having had nothing
    // to do.
    return !worn.empty() && equipment.GetWearEquipmentDic().empty();
}

bool UpgradeAWornPiece() {
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    // The first worn piece that can be upgraded settles the result; the others are not tried, even
    // when its upgrade is refused.
    for (const auto& [slot, uid] : equipment.GetWearEquipmentDic()) {
        if (equipment.IsCanUpgradeEquipment(uid))
            return equipment.UpgradeEquipment(uid, 1) == GameModule::ErrorCode::Success;
    }
    engine::log::Warning("walkthrough: no worn piece can be upgraded");
    return false;
}

bool UnlockATalent() {
    GameModule::TalentModule& talents = GameModule::ModuleCenter::Instance().TalentModule();
    const GameModule::TalentType type = GameModule::TalentType::Normal;
    return talents.UnLockTalent(talents.GetNextIndex(type), type);
}

// The first sign-in day waiting to be claimed.
std::optional<int> ClaimableSignInDay() {
    const GameModule::MainSignInModule& signIn = GameModule::ModuleCenter::Instance().MainSignInModule();
    for (int day = 0; day < GameModule::MainSignInModule::WeekDays; ++day) {
        if (signIn.IsCanClaimReward(day))
            return day;
    }
    return std::nullopt;
}

bool ClaimTasks() {
    GameModule::TaskModule& tasks = GameModule::ModuleCenter::Instance().TaskModule();
    int claimed = 0;
    for (int group : kTaskGroups) {
        const GameModule::TaskGroupDetail* detail = tasks.GetGroupDetailById(group);
        if (detail == nullptr)
            continue;
        for (GameModule::TaskDetail* task : detail->GetSortTaskDetails()) {
            for (const auto& node : task->GetTaskNodes()) {
                if (node.State != GameModule::ReceiveState::Receivable)
                    continue;
                // The number logged is of claims started; how the reward routine ends is not
                // checked here.
                engine::Routines::Start(task->ReceiveReward(node.NodeIndex, {}, {}));
                ++claimed;
            }
        }
    }
    engine::log::Info("walkthrough: {} task rewards claimed", claimed);
    return claimed > 0;
}

bool OpenMails() {
    MailMgr& mail = MailMgr::Instance();
    // A copy, so the loop stays valid whatever checking a mail does to the manager's list.
    const std::vector<MailItem> mails = mail.GetMailList();
    for (const MailItem& item : mails)
        mail.CheckMail(item.Id);
    return !mails.empty();
}

bool LevelGatesOpen() {
    // One closed gate is enough for false. Fast patrols ask this to stop once the level is high
    // enough.
    return std::ranges::all_of(
        kLevelGated, [](FunctionType f) { return GameModule::FunctionUnlockMgr::Instance().IsUnlcoked(f); });
}

// A button the player can see and press.
bool Pressable(const engine::Button* button) {
    return button != nullptr && button->Owner()->ActiveInHierarchy() && button->IsInteractable();
}

// A worn piece, else any owned one; 0 when the bag is empty.
int AnOwnedPiece() {
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    if (!equipment.GetWearEquipmentDic().empty())
        return equipment.GetWearEquipmentDic().begin()->second;
    const auto& owned = equipment.GetEquipmentInfoDic();
    return owned.begin() == owned.end() ? 0 : owned.begin()->UID;
}

UIWindow* ShowPiece(int uid) {
    // The window is looked up after the call; null means that it did not open.
    GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::Equipment, uid);
    return UIMgr::Instance().GetWindow<GameUI::EquipmentInfoView>();
}

// Opens a window as the lobby does: the windows about one piece on a piece the player owns (its
// details through the item window manager, the downgrade from the details' button, the merge
// result once the merge screen chose it as its base), the rest by name.
UIWindow* OpenAsTheLobbyDoes(const std::string& typeName) {
    const bool details = typeName == "EquipmentInfoView";
    const bool downgrade = typeName == "EquipmentDisassembleView";
    if (!details && !downgrade && typeName != "EquipmentSyntheticResultView")
        return UIMgr::Instance().ShowWindow(typeName);
    const int uid = AnOwnedPiece();
    if (uid == 0) {
        engine::log::Warning("walkthrough: no piece to show in {}", typeName);
        return nullptr;
    }
    if (details)
        return ShowPiece(uid);
    if (downgrade) {
        // The downgrade is reached by a press on the details window, so this can leave more than
        // one new window up; the caller closes whatever is new.
        if (auto* shown = dynamic_cast<GameUI::EquipmentInfoView*>(ShowPiece(uid)))
            shown->OnDecomposeClick();
        return UIMgr::Instance().GetUIWindowByType(typeName);
    }
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    equipment.SynInfo = *equipment.GetEquipmentInfoDic().Find(uid);
    return UIMgr::Instance().ShowWindow(typeName);
}

} // namespace

Walkthrough::Walkthrough(std::string screenshotDir, engine::CaptureAudioDevice* capture_)
    : dir(std::move(screenshotDir)), capture(capture_) {
    // Queued before the hook exists, so the first Tick already finds steps; an empty queue would
    // end the run at once.
    Journey();
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { Tick(); });
}

int Walkthrough::ExitCode() const {
    // Skipped steps do not count against the run, but a single error line in the log does, as does
    // quitting before the queue has run out.
    return finished && failures.empty() && errorLines == 0 ? 0 : FailedExitCode;
}

void Walkthrough::Add(std::string name, Action run) {
    steps.push_back({std::move(name), std::move(run)});
}

// Recording is all that happens: a step that gives up must still return true itself, or Tick adds
// a time-out failure on top.
void Walkthrough::Fail(const std::string& what) {
    engine::log::Warning("walkthrough: FAILED {}", what);
    failures.push_back(what);
}

void Walkthrough::Picture(const std::string& name) {
    if (dir.empty())
        return;
    // With the tag en, a seventh picture named popup_x becomes en_07_popup_x.png. The number runs
    // on through language changes, so a name used twice still gives two files.
    const std::string file = fmt::format("{}_{:02}_{}.png", tag, ++pictureIndex, name);
    engine::Renderer::Instance().RequestScreenshot((std::filesystem::path(dir) / file).string());
}

// Asks for the picture on the first call and answers true on the next one with the same name.
// Callers return false in between, so the frame is drawn before the click that changes the screen.
bool Walkthrough::PictureFirst(const std::string& name) {
    if (pictured == name) {
        pictured.clear();
        return true;
    }
    Picture(name);
    pictured = name;
    return false;
}

void Walkthrough::ReadLog() {
    // The records are emptied after the count, so an error line is counted once. Tick does this
    // before it looks at finished, so errors logged after the last step still count.
    for (const engine::log::Record& record : log.Records()) {
        if (record.level == engine::log::Level::Error)
            ++errorLines;
    }
    log.Clear();
}

void Walkthrough::Listen() {
    capture->MixUntilNow();
    const std::vector<float> levels = capture->MusicLevels();
    // The last whole second.
    if (levels.size() < 2)
        return;
    // With 5 levels the one read is index 3, as index 4 is still being mixed. Just the maximum is
    // kept, so one audible second is enough for SoundCheck.
    const float level = levels[levels.size() - 2];
    if (InBattle())
        battleMusic = std::max(battleMusic, level);
    else if (LobbyIdle())
        lobbyMusic = std::max(lobbyMusic, level);
}

void Walkthrough::Switches(bool on) {
    Dialog(
        on ? "sound_on" : "sound_off", [] { return UIMgr::Instance().ShowWindow("SetupView"); },
        [this, on](UIWindow& window) {
            auto& setup = static_cast<GameUI::SetupView&>(window);
            // A click toggles, so each switch is pressed just when it differs from the wanted
            // state. That lets one step serve both directions.
            if (GameModule::SetupMgr::Instance().SoundOn() != on)
                engine::EventSystem::Click(setup.m_btn_switch_audio->Owner());
            if (GameModule::SetupMgr::Instance().MusicOn() != on)
                engine::EventSystem::Click(setup.m_btn_switch_mic->Owner());
            if (on)
                return;
            // Noted after the clicks, so sounds played up to here are already in the count and
            // just later ones show as a difference.
            silentSince = Now();
            buttonPlays = HeardOf(*capture, kButtonSound).plays;
        });
}

// After the first battle and a few presses in the lobby: the music played in both and the battle's
// hits and pickups and the lobby's buttons were heard; then, with the settings window's switches
// off, a press plays nothing and the music is silent.
void Walkthrough::SoundCheck() {
    Act("listen to the lobby and the battle", [this] {
        // Listen has been gathering these peaks since the first Tick, so this step can judge them
        // without waiting.
        if (lobbyMusic <= kSilence)
            Fail("sound: no music in the lobby");
        if (battleMusic <= kSilence)
            Fail("sound: no music in battle");
        for (const char* clip : {"Sound/Battle/hit", "Sound/Battle/pick_", kButtonSound}) {
            const engine::CaptureAudioDevice::Heard heard = HeardOf(*capture, clip);
            if (heard.plays == 0 || heard.peak <= kSilence)
                Fail(fmt::format("sound: {} not heard ({} plays, peak {})", clip, heard.plays, heard.peak));
        }
        engine::log::Info("walkthrough: music peaks {:.3f} in the lobby, {:.3f} in battle", lobbyMusic,
                          battleMusic);
        return true;
    });
    Switches(false);
    // The tab changes run with the switches off and give the button its chance to be heard.
    Tab(CenterWeigetType::Shop);
    Tab(CenterWeigetType::Combat);
    Add("the switches silence", [this] {
        // Counted from the switch-off and not from this step's start, so the time the tabs took is
        // part of the wait.
        if (Now() - silentSince < kSilentFor)
            return false;
        if (HeardOf(*capture, kButtonSound).plays != buttonPlays)
            Fail("sound: the button played with the sound switched off");
        capture->MixUntilNow();
        // Switched off at 41.6 s with 46 levels mixed, seconds 42 to 44 are checked: 41 was partly
        // audible and 45 is unfinished. This relies on the levels being counted from the same
        // start as Now.
        const std::vector<float> levels = capture->MusicLevels();
        // Whole seconds after the switch, the last one excepted as it is still mixing.
        for (std::size_t second = static_cast<std::size_t>(silentSince) + 1; second + 1 < levels.size();
             ++second) {
            if (levels[second] > kSilence) {
                Fail(fmt::format("sound: music at {:.4f} in second {} with the music switched off",
                                 levels[second], second));
                // One loud second proves the point; going on would repeat the same failure.
                break;
            }
        }
        return true;
    });
    Switches(true);
}

void Walkthrough::Tick() {
    ReadLog();
    if (capture != nullptr)
        Listen();
    if (finished)
        return;
    // Closed a frame after its picture, which is drawn at the end of the frame that asked for it, and
    // as its close button closes it: the rewards fly home and a waiting level-up follows. The
    // tutorial's highlight is left as a player leaves it, by a tap on the highlighted control.
    if (!closeNext.empty()) {
        for (const std::string& name : closeNext) {
            UIWindow* window = UIMgr::Instance().GetUIWindowByType(name);
            if (auto* guide = dynamic_cast<GameUI::GuideView*>(window))
                TapHighlighted(*guide);
            else if (window != nullptr)
                window->Close();
        }
        // No step runs on the closing frame, so the next call to one comes after the windows were
        // told to close.
        closeNext.clear();
        return;
    }
    if (!current) {
        if (steps.empty()) {
            finished = true;
            engine::log::Info("walkthrough: done, {} failed steps, {} error lines", failures.size(),
                              errorLines);
            for (const std::string& step : skipped)
                engine::log::Info("walkthrough: nothing to do: {}", step);
            for (const std::string& failure : failures)
                engine::log::Info("walkthrough: failed: {}", failure);
            engine::FrameLoop::Instance().RequestQuit();
            return;
        }
        // Moved out of the queue before it runs, because a step may rearrange the queue, as the
        // tour does.
        current = std::move(steps.front());
        steps.pop_front();
        stepSince = Now();
        // A negative value means that the step has not begun to settle; steps test it to do their
        // opening action once.
        settledSince = -1.0;
        pictured.clear();
        engine::log::Info("walkthrough: {}", current->name);
    }
    bool done = current->run();
    // A step that does not finish is recorded and dropped, so the journey goes on. One that waits
    // longer on purpose moves stepSince forward, as the patrol does.
    if (!done && Now() - stepSince > Patience) {
        Fail(current->name + ": not done in time");
        done = true;
    }
    if (done)
        current.reset();
}

void Walkthrough::Watch(const std::string& folder, bool lose) {
    std::string pictures;
    if (!dir.empty()) {
        const std::filesystem::path path = std::filesystem::path(dir) / folder;
        std::error_code error;
        // This overload reports trouble through the error code and not by throwing; without the
        // folder the battle is still played after a warning.
        std::filesystem::create_directories(path, error);
        if (error)
            engine::log::Warning("walkthrough: cannot make {}: {}", path.string(), error.message());
        pictures = path.string();
    }
    // The eyes come first because the hand is built on them; they are taken down in the opposite
    // order.
    eyes = std::make_unique<DialogScript>(pictures, lose);
    hand = std::make_unique<JoystickScript>(*eyes, lose);
}

void Walkthrough::Battle(const std::string& name, const std::string& folder) {
    // Ends on a win alone: after a defeat it waits on for a win until Tick's patience runs out.
    // BattleOver, used by the other battle steps, takes either outcome as the end.
    Add(name, [this, folder] {
        if (!eyes)
            Watch(folder, false);
        // Back in the lobby: the scripts go before self-play's end of run or its next start.
        if (!eyes->Won() || Lobby() == nullptr || InBattle())
            return false;
        hand.reset();
        eyes.reset();
        return true;
    });
}

// Needs the scripts to exist, which both callers see to first. The result is read once the lobby
// is back and the battle's display is gone.
bool Walkthrough::BattleOver(const std::string& name, bool lose) {
    if (!(eyes->Won() || eyes->Lost()) || Lobby() == nullptr || InBattle())
        return false;
    // Two pairings fail: a win with lose set, and a defeat with lose clear. The other two are what
    // was asked for.
    if (eyes->Won() == lose)
        Fail(name + (lose ? ": the hero won walking into the monsters" : ": the pilot lost"));
    // Before the hand starts a battle of its own.
    hand.reset();
    eyes.reset();
    return true;
}

void Walkthrough::LostBattle(const std::string& name, const std::string& folder) {
    Act("take off the gear", TakeOffEverything);
    Add(name, [this, name, folder] {
        if (!eyes)
            Watch(folder, true);
        return BattleOver(name, true);
    });
    // Wears all owned pieces afresh, so the hero may end up in other gear than was taken off.
    Act("wear the gear again", WearEverything);
}

void Walkthrough::Challenge(const std::string& folder, bool lose) {
    Act("open a challenge", [] {
        GameModule::ModuleCenter::Instance().ChallengeModule().SetFocusChapter(1, 1);
        return UIMgr::Instance().ShowWindow("ChallengeStartView") != nullptr;
    });
    Add("start the challenge", [this] {
        auto* start = UIMgr::Instance().GetWindow<GameUI::ChallengeStartView>();
        if (start == nullptr || start->m_btn_Start == nullptr) {
            Fail("the challenge start window is not there");
            return true;
        }
        // Settles from the start of this step, as the window was opened in the step before it.
        if (Now() - stepSince < Settle)
            return false;
        if (!PictureFirst("challenge_start"))
            return false;
        engine::EventSystem::Click(start->m_btn_Start->Owner());
        return true;
    });
    if (lose)
        Act("take off the gear", TakeOffEverything);
    const std::string name = lose ? "a challenge lost" : "a challenge with the pilot";
    Add(name, [this, name, folder, lose] {
        // Watched from its start: in the lobby the hand would start a main battle.
        if (!eyes && InBattle())
            Watch(folder, lose);
        // Until the battle has begun there are no scripts, and the step keeps waiting.
        return eyes && BattleOver(name, lose);
    });
    if (lose)
        Act("wear the gear again", WearEverything);
}

void Walkthrough::Speak(DeviceLanguage language, const std::string& languageTag) {
    Add("speak " + languageTag, [this, language, languageTag] {
        LocalizationMgr::Instance().SetLanguage(language);
        // Changed when the step runs and not when it is queued, so pictures of earlier steps keep
        // the former language's tag.
        tag = languageTag;
        return true;
    });
}

void Walkthrough::BattlesIn(DeviceLanguage language, const std::string& languageTag) {
    Speak(language, languageTag);
    Act("choose chapter 1", [] {
        GameModule::PlayerModule& player = GameModule::ModuleCenter::Instance().PlayerModule();
        player.SetChapter(1);
        return player.GetChapter() == 1;
    });
    Tab(CenterWeigetType::Combat);
    Battle("chapter 1 in " + languageTag, languageTag + "/chapter1");
    LobbySettled("lobby after chapter 1 in " + languageTag);
    Challenge(languageTag + "/challenge", false);
    LobbySettled("lobby after the challenge in " + languageTag);
    Challenge(languageTag + "/challenge_lost", true);
    LobbySettled("lobby after the lost challenge in " + languageTag);
    // With no chapter beyond the first unlocked this is listed as nothing to do, and the battle
    // below is then lost in chapter 1.
    Act("choose the newest chapter", [] {
        GameModule::PlayerModule& player = GameModule::ModuleCenter::Instance().PlayerModule();
        player.SetChapter(player.GetUnLockChapter());
        return player.GetChapter() > 1;
    });
    Tab(CenterWeigetType::Combat);
    LostBattle("a chapter lost in " + languageTag, languageTag + "/chapter_lost");
    LobbySettled("lobby after the lost chapter in " + languageTag);
}

// Waits for the idle lobby, pictures each window shown above it (level-ups, unlocks, tutorial
// steps) and closes it, until the lobby stays clear for `Settle`.
void Walkthrough::LobbySettled(const std::string& name) {
    Add(name, [this, name, top = static_cast<const UIWindow*>(nullptr)]() mutable {
        if (!LobbyIdle())
            return false;
        const std::vector<UIWindow*> shown = ShownAboveLobby();
        // Each window settles from when it shows on top.
        const UIWindow* nowOnTop = shown.empty() ? nullptr : shown.back();
        // A window that opens on top starts the wait again, however far the one below had come.
        // The kept pointer is compared and never followed, so it may outlive its window.
        if (settledSince < 0.0 || nowOnTop != top) {
            settledSince = Now();
            top = nowOnTop;
        }
        if (!shown.empty() && Now() - settledSince >= Settle) {
            const std::string& type = shown.back()->TypeName();
            // Read together with the picture, before the tap on the highlighted control can move
            // the guide on.
            const int step = GameModule::ModuleCenter::Instance().GuideModule().CurrentGuideId();
            const bool tutorial = dynamic_cast<GameUI::GuideView*>(shown.back()) != nullptr ||
                                  dynamic_cast<GameUI::UnlockView*>(shown.back()) != nullptr;
            Picture(tutorial ? fmt::format("tutorial_step{}_{}", step, type) : "popup_" + type);
            if (dynamic_cast<GameUI::MainSignInView*>(shown.back()) != nullptr)
                signInPoppedUp = true;
            // One window a round, the topmost: with A below B, B is pictured and closed, then A
            // gets its own wait. All of them share the patience of this one step.
            closeNext = {type};
            settledSince = Now();
            return false;
        }
        return shown.empty() && Now() - settledSince >= Settle;
    });
}

void Walkthrough::Act(const std::string& name, std::function<bool()> act) {
    Add(name, [this, name, act = std::move(act)] {
        // Called once, whatever it returns. False goes to the skipped list and not to the
        // failures, so an action that must succeed has to call Fail itself.
        if (!act()) {
            engine::log::Warning("walkthrough: nothing to do: {}", name);
            skipped.push_back(name);
        }
        return true;
    });
}

void Walkthrough::Tab(CenterWeigetType type) {
    const std::string name = "tab_" + std::string(GameUI::CenterWeigetTypeName(type));
    Add(name, [this, type, name] {
        GameUI::MainLobbyView* lobby = Lobby();
        if (lobby == nullptr)
            return false;
        // Clicked once, as the timer is negative until then. While no lobby shows, the click is
        // put off with the patience already running.
        if (settledSince < 0.0) {
            lobby->OnBottomBtnClick(type);
            settledSince = Now();
        }
        if (lobby->Sliding() || Now() - settledSince < Settle)
            return false;
        Picture(name);
        return true;
    });
}

void Walkthrough::Window(const std::string& typeName) {
    Add("window " + typeName, [this, typeName, before = std::vector<UIWindow*>()]() mutable {
        if (settledSince < 0.0) {
            settledSince = Now();
            // Taken before the opening, so that the difference afterwards is what this step
            // brought up and windows already there stay.
            before = ShownAboveLobby();
            if (OpenAsTheLobbyDoes(typeName) == nullptr) {
                Fail("window " + typeName + " does not open");
                return true;
            }
        }
        if (Now() - settledSince < Settle)
            return false;
        Picture(typeName);
        // The window and whatever opened it.
        CloseNewWindows(before);
        return true;
    });
}

// Names go in at the front, so windows listed as A, B are closed as B, A, the topmost first. The
// earlier windows are compared by address and not followed, so ones gone in the meantime do no
// harm.
void Walkthrough::CloseNewWindows(const std::vector<UIWindow*>& before) {
    for (UIWindow* shown : ShownAboveLobby()) {
        if (std::find(before.begin(), before.end(), shown) == before.end())
            closeNext.insert(closeNext.begin(), shown->TypeName());
    }
}

// One step walked through in stages: Open, Patrol, then Rewards, with Fast in between for a fast
// patrol. A stage presses its button, names the next stage, restarts the settling and returns
// false; the lambda's own variables carry the stage from frame to frame.
void Walkthrough::Patrol(bool fast) {
    enum class Stage { Open, Patrol, Fast, Rewards };
    const std::string name = fast ? "fast patrol" : "patrol";
    Add(name, [this, fast, name, stage = Stage::Open, before = std::vector<UIWindow*>(),
               waitSince = GameModule::DateTime(), rewardsSince = -1.0]() mutable {
        if (stage == Stage::Open) {
            // Once the level gates are open a fast patrol has no more use here, so the ones still
            // queued finish at once.
            if (fast && LevelGatesOpen())
                return true;
            GameUI::MainLobbyView* lobby = Lobby();
            if (lobby == nullptr || !LobbyIdle())
                return false;
            auto* combat = dynamic_cast<GameUI::CombatWidget*>(lobby->GetWeightDic(CenterWeigetType::Combat));
            if (combat == nullptr || !Pressable(combat->m_btn_Patrol)) {
                Fail(name + ": the combat tab shows no patrol button");
                return true;
            }
            before = ShownAboveLobby();
            engine::EventSystem::Click(combat->m_btn_Patrol->Owner());
            stage = Stage::Patrol;
            settledSince = Now();
            waitSince = GameModule::Now();
            return false;
        }
        if (Now() - settledSince < Settle)
            return false;
        if (stage == Stage::Patrol) {
            auto* patrol = UIMgr::Instance().GetShownWindow<GameUI::PatrolView>();
            if (patrol == nullptr) {
                Fail(name + ": the patrol window does not open");
                return true;
            }
            if (fast) {
                if (!Pressable(patrol->m_btn_Fast)) {
                    Fail("the patrol window shows no fast patrol button");
                    CloseNewWindows(before);
                    return true;
                }
                engine::EventSystem::Click(patrol->m_btn_Fast->Owner());
                stage = Stage::Fast;
                settledSince = Now();
                return false;
            }
            // The gathering is claimable after the patrol's first minutes, on the wall clock.
            if (!Pressable(patrol->m_btn_Receive)) {
                if (GameModule::SecondsBetween(waitSince, GameModule::Now()) > kPatrolWait) {
                    Fail("the patrol gathered nothing to claim");
                    CloseNewWindows(before);
                    return true;
                }
                // Moved forward on each waiting frame so that kPatrolWait alone bounds this wait;
                // otherwise Tick's patience could end the step first.
                stepSince = Now();
                return false;
            }
            if (!PictureFirst("PatrolView"))
                return false;
            engine::EventSystem::Click(patrol->m_btn_Receive->Owner());
            stage = Stage::Rewards;
            settledSince = Now();
            return false;
        }
        if (stage == Stage::Fast) {
            auto* offer = UIMgr::Instance().GetShownWindow<GameUI::PatrolFastView>();
            if (offer == nullptr) {
                Fail("the fast patrol window does not open");
                CloseNewWindows(before);
                return true;
            }
            if (!PictureFirst("PatrolFastView"))
                return false;
            const GameModule::PatrolFastViewInfo info =
                GameModule::ModuleCenter::Instance().ShopModule().RewardGetPart().GetPatrolFastViewInfo();
            // Adverts go first, energy once they are used up. With limits of two and three, the
            // third fast patrol is the first to cost energy, and it also needs a balance of at
            // least the price. With neither left the step is listed as skipped and not as failed.
            const bool adsLeft = info.GetInfo.GetByADTimes < info.ADGetMaxTimes;
            const bool energyLeft =
                info.GetInfo.GetByCurrencyTimes < info.EnegryGetMaxTimes &&
                GameModule::ModuleCenter::Instance().PlayerModule().Enegry().Value() >= info.EngryCostCount;
            if (!adsLeft && !energyLeft) {
                skipped.push_back(name + ": none left today");
                CloseNewWindows(before);
                return true;
            }
            engine::EventSystem::Click((adsLeft ? offer->m_btn_AD_Get : offer->m_btn_Enegry_Get)->Owner());
            stage = Stage::Rewards;
            settledSince = Now();
            return false;
        }
        // The ad plays first, so the rewards may take a few seconds; then they settle in.
        if (UIMgr::Instance().GetShownWindow<GameUI::PropRewardView>() == nullptr) {
            // Reset while the rewards are missing, so they have to show for a whole Settle without
            // a break.
            rewardsSince = -1.0;
            return false;
        }
        if (rewardsSince < 0.0)
            rewardsSince = Now();
        if (Now() - rewardsSince < Settle)
            return false;
        Picture(fast ? "fast_patrol_rewards" : "PropRewardView");
        // The windows of all the stages came up after the list was taken, so this one call closes
        // those still open.
        CloseNewWindows(before);
        return true;
    });
}

// A fresh player's few draws rarely hold three alike pieces, so the tour hands over three plain ones
// (as the developer gear grant does) for the merge-all result to be pictured with real content.
bool Walkthrough::GrantMergeablePieces() {
    const std::vector<GameModule::EquipmentGetParam> pieces(
        3, GameModule::EquipmentGetParam(3001002, 1, GameModule::PropQuality::White));
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    // Two conditions: the grant must be accepted, and the helper must then find a merge. On false
    // the failure is already recorded, so MergeAll just ends its step.
    if (equipment.GetEquipment(pieces) != GameModule::ErrorCode::Success ||
        !GameModule::EquipmentHelper::AnySynthesisable(true)) {
        Fail("merge all: three alike pieces granted by the tour do not merge");
        return false;
    }
    engine::log::Info("walkthrough: three alike pieces granted for the merge-all result");
    return true;
}

void Walkthrough::MergeAll() {
    Add("merge all", [this, before = std::vector<UIWindow*>(), pressed = false]() mutable {
        if (settledSince < 0.0) {
            // The grant is tried just when nothing can be merged yet, so a player who already
            // holds enough alike pieces is given none.
            if (!GameModule::EquipmentHelper::AnySynthesisable(true) && !GrantMergeablePieces())
                return true;
            before = ShownAboveLobby();
            if (UIMgr::Instance().ShowWindow("EquipmentSyntheticView") == nullptr) {
                Fail("the merge window does not open");
                return true;
            }
            settledSince = Now();
        }
        if (Now() - settledSince < Settle)
            return false;
        if (!pressed) {
            auto* merge = UIMgr::Instance().GetShownWindow<GameUI::EquipmentSyntheticView>();
            if (merge == nullptr || !Pressable(merge->m_btn_SynOneClick)) {
                Fail("the merge window's merge-all button cannot be pressed");
                CloseNewWindows(before);
                return true;
            }
            if (!PictureFirst("EquipmentSyntheticView"))
                return false;
            engine::EventSystem::Click(merge->m_btn_SynOneClick->Owner());
            pressed = true;
            // The result needs time of its own to appear, so the settling starts over, and the
            // pass after it goes on to the check below.
            settledSince = Now();
            return false;
        }
        if (UIMgr::Instance().GetShownWindow<GameUI::SynthesisOneClickView>() == nullptr) {
            Fail("merge all shows no result");
        } else {
            Picture("SynthesisOneClickView");
        }
        CloseNewWindows(before);
        return true;
    });
}

void Walkthrough::Dialog(const std::string& name, std::function<UIWindow*()> open,
                         std::function<void(UIWindow&)> act) {
    // The window is found again by name: acting on it may close it.
    Add(name, [this, name, open = std::move(open), act = std::move(act), windowName = std::string(),
               acted = false]() mutable {
        // An empty name marks a window not opened yet, so it is opened once. After that come a
        // settled picture, the action, a second settling and a picture with _done added to its
        // name.
        if (windowName.empty()) {
            UIWindow* window = open();
            if (window == nullptr) {
                Fail(name + ": the window does not open");
                return true;
            }
            windowName = window->TypeName();
            settledSince = Now();
        }
        if (Now() - settledSince < Settle)
            return false;
        if (!acted) {
            if (!PictureFirst(name))
                return false;
            // When the window has gone by itself the action is left out, without a failure.
            if (UIWindow* window = UIMgr::Instance().GetUIWindowByType(windowName))
                act(*window);
            acted = true;
            settledSince = Now();
            return false;
        }
        Picture(name + "_done");
        // Asked for even if the action closed the window already, as Tick passes over names it
        // does not find.
        closeNext = {windowName};
        return true;
    });
}

// Every tab and every window registered by name, in `language`; the names are read when the tour
// starts, so windows registered at start-up are all there.
void Walkthrough::Tour(DeviceLanguage language, const std::string& languageTag) {
    Speak(language, languageTag);
    Add("tour in " + languageTag, [this, languageTag] {
        // The tour's steps go before the rest of the journey.
        std::deque<Step> rest;
        // Add appends to the queue, so the remaining steps are set aside first: with X, Y
        // remaining and A, B added by the tour, the queue ends up as A, B, X, Y. Without the swap
        // it would be X, Y, A, B.
        std::swap(rest, steps);
        LobbySettled("lobby in " + languageTag);
        for (int type = 0; type < GameUI::kCenterWeigetCount; ++type)
            Tab(static_cast<CenterWeigetType>(type));
        // Patrol presses a button on this tab, so the lobby goes back to it before the windows are
        // gone through.
        Tab(CenterWeigetType::Combat);
        for (const std::string& name : UIMgr::WindowClassNames()) {
            // Shown only after a grant or a merge, which the tour makes as a player does.
            if (name == "PropRewardView")
                Patrol(false);
            else if (name == "SynthesisOneClickView")
                MergeAll();
            else
                Window(name);
            // Whatever a window sets off, such as a level-up, is cleared here before it can end up
            // in the next window's picture.
            LobbySettled("lobby after " + name);
        }
        for (Step& step : rest)
            steps.push_back(std::move(step));
        return true;
    });
}

// Queues the steps and runs none of them, so what is known just at run time is tested inside the
// steps. The order matters: gear is worn before a piece is upgraded, patrols come before the
// features that the level opens, and chapter 3 before the challenges.
void Walkthrough::Journey() {
    Add("layout bindings", [this] {
        // Waits for a first screen, lobby or battle. Each fault then becomes a failure of its own,
        // so the closing log names them all.
        if (Lobby() == nullptr && !InBattle())
            return false;
        for (const std::string& fault : CheckLayoutBindings(engine::Assets::Instance().Root()).faults)
            Fail("layout binding: " + fault);
        for (const std::string& fault : CheckLayoutTexts(engine::Assets::Instance().Root()))
            Fail("layout text: " + fault);
        return true;
    });
    Battle("the opening and chapter 1 with the pilot", "chapter1");
    LobbySettled("lobby after chapter 1");
    Dialog(
        "chapter_chests", [] { return UIMgr::Instance().ShowWindow<GameUI::ChapterChestView>(); },
        [](UIWindow& chests) { static_cast<GameUI::ChapterChestView&>(chests).OnClaimClick(); });
    LobbySettled("lobby after the chests");
    Dialog(
        "draw_card",
        [] {
            auto* reveal = UIMgr::Instance().ShowWindow<GameUI::DrawCardRewardView>();
            if (reveal != nullptr)
                reveal->DrawCard(
                    GameModule::ShopModuleDrawCard::GetPoolIDByType(GameModule::DrawCardPoolType::GreenPool));
            return reveal;
        },
        [](UIWindow& reveal) { static_cast<GameUI::DrawCardRewardView&>(reveal).OnSkipBtnClick(); });
    LobbySettled("lobby after the draw");
    Act("wear equipment", WearEverything);
    Tab(CenterWeigetType::Equipment);
    // The pilot starts the battle from the combat tab.
    Tab(CenterWeigetType::Combat);
    Battle("chapter 2 with the pilot", "chapter2");
    LobbySettled("lobby after chapter 2");
    // Patrol is what grants the player experience: the gathering, then fast patrols until the
    // level opened sign-in, talents, tasks and the seven-day event.
    Patrol(false);
    LobbySettled("lobby after the patrol");
    // All five are queued, because how many are needed shows just at run time. When the gates open
    // after the second, the other three pass through Patrol without a press.
    for (int offer = 0; offer < kFastPatrolsADay; ++offer) {
        // The talents' tutorial leaves the lobby on its tab; back on the combat tab the sign-in opens
        // by itself, collected when the tutorial announced it.
        Add("back on the combat tab", [] {
            if (GameUI::MainLobbyView* lobby = Lobby();
                lobby != nullptr && lobby->CurType() != CenterWeigetType::Combat)
                lobby->OnBottomBtnClick(CenterWeigetType::Combat);
            return true;
        });
        LobbySettled("lobby on the combat tab");
        Patrol(true);
        LobbySettled("lobby after a fast patrol");
    }
    // Gates still shut are just noted here, and the journey goes on.
    Act("level gates open", LevelGatesOpen);
    Add("the tutorial is done", [this] {
        const GameModule::GuideModule& guide = GameModule::ModuleCenter::Instance().GuideModule();
        std::vector<int> missed;
        for (const GameModule::GuideStep* step : GameModule::LobbyTables().TbGuide().DataList()) {
            // A group is listed once however many of its steps are missing: unfinished steps in
            // groups 4, 4 and 7 give two failures, for 4 and 7.
            if (!guide.IsGuideComplete(step->ID) && std::ranges::find(missed, step->Group) == missed.end())
                missed.push_back(step->Group);
        }
        for (const int group : missed)
            Fail(fmt::format("tutorial group {} was not shown", group));
        // Set by LobbySettled when it pictures the sign-in window, so the popup must have come up
        // during one of those waits.
        if (!signInPoppedUp)
            Fail("the sign-in did not open by itself after the tutorial announced it");
        return true;
    });
    Act("upgrade equipment", UpgradeAWornPiece);
    Tab(CenterWeigetType::Equipment);
    Act("unlock a talent", UnlockATalent);
    Tab(CenterWeigetType::Talent);
    // Comes after battles and tab changes, so both kinds of music and the button have had their
    // chance to be heard. Without a capture device there is nothing to judge.
    if (capture != nullptr)
        SoundCheck();
    Dialog(
        "sign_in", [] { return UIMgr::Instance().ShowWindow("MainSignInView"); },
        [this](UIWindow& window) {
            // The first claimable day is pressed. With none left the claim is listed as skipped,
            // and the window still gets its second picture.
            if (const std::optional<int> day = ClaimableSignInDay())
                static_cast<GameUI::MainSignInView&>(window).TryClickReward(*day);
            else
                skipped.push_back("claim the sign-in");
        });
    LobbySettled("lobby after the sign-in");
    Act("claim the tasks", ClaimTasks);
    Act("open the mail", OpenMails);
    LobbySettled("lobby after the claims");
    Tab(CenterWeigetType::Combat);
    Battle("chapter 3 with the pilot", "chapter3");
    LobbySettled("lobby after chapter 3");
    Add("the challenges open", [this] {
        // Recorded with Fail and not left to Act, because closed challenges after this win are an
        // error and not a missing chance.
        if (!GameModule::FunctionUnlockMgr::Instance().IsUnlcoked(FunctionType::Challenge))
            Fail("chapter 3 won did not open the challenges");
        return true;
    });
    Tab(CenterWeigetType::Challenge);
    Challenge("challenge", false);
    LobbySettled("lobby after the challenge");
    Challenge("challenge_lost", true);
    LobbySettled("lobby after the lost challenge");
    // A tour queues just two steps here, the language and the tour itself, which unfolds into its
    // tabs and windows when its turn comes.
    Tour(LocalizationMgr::en, "en");
    Tour(LocalizationMgr::cn, "zh_CN");
    Tour(LocalizationMgr::cnt, "zh_TW");
    BattlesIn(LocalizationMgr::cn, "zh_CN");
    BattlesIn(LocalizationMgr::cnt, "zh_TW");
    // The battles leave the game in the last language played; this step puts it back to English
    // before the run ends.
    Speak(LocalizationMgr::en, "en");
}
