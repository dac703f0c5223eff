#include "app/Walkthrough.h"

#include "app/Screens.h"

#include "engine/assets/Assets.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleDrawCard.h"
#include "shell/MailMgr.h"
#include "ui/LayoutCheck.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/ChallengeStartView.h"
#include "ui/dialogs/ChapterChestView.h"
#include "ui/dialogs/DrawCardRewardViews.h"
#include "ui/lobby/MainLobbyView.h"

#include <filesystem>
#include <utility>

namespace {

using GameUI::CenterWeigetType;
using Screens::InBattle;
using Screens::Lobby;

// The task groups: daily, weekly, career and the seven-day event.
constexpr int kTaskGroups[] = {1, 2, 3, 4};
constexpr int kLastSignInDay = 7;

double Now() {
    return engine::Time::RealtimeSinceStartup();
}

// The lobby shows, no tab is sliding and no battle is under way.
bool LobbyIdle() {
    const GameUI::MainLobbyView* lobby = Lobby();
    return lobby != nullptr && !lobby->Sliding() && !InBattle();
}

// Windows shown above the lobby, lobby excluded.
std::vector<UIWindow*> ShownAboveLobby() {
    std::vector<UIWindow*> shown;
    for (UIWindow* window : UIMgr::Instance().GetAllWindowList()) {
        if (window->Visible() && dynamic_cast<GameUI::MainLobbyView*>(window) == nullptr)
            shown.push_back(window);
    }
    return shown;
}

// Puts on every owned piece in the order they came, so each slot ends with its newest piece.
bool WearEverything() {
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    for (const auto& piece : equipment.GetEquipmentInfo()) {
        if (equipment.WearEquipment(piece.UID) != GameModule::ErrorCode::Success)
            engine::log::Warning("walkthrough: piece {} cannot be worn", piece.ID);
    }
    return !equipment.GetWearEquipmentDic().empty();
}

bool UpgradeAWornPiece() {
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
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

bool ClaimSignIn() {
    GameModule::MainSignInModule& signIn = GameModule::ModuleCenter::Instance().MainSignInModule();
    for (int day = 1; day <= kLastSignInDay; ++day) {
        if (signIn.IsCanClaimReward(day))
            return signIn.TryGetReward(day, {});
    }
    engine::log::Warning("walkthrough: no sign-in day to claim");
    return false;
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
    const std::vector<MailItem> mails = mail.GetMailList();
    for (const MailItem& item : mails)
        mail.CheckMail(item.Id);
    return !mails.empty();
}

} // namespace

Walkthrough::Walkthrough(std::string screenshotDir) : dir(std::move(screenshotDir)) {
    Journey();
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { Tick(); });
}

int Walkthrough::ExitCode() const {
    return finished && failures.empty() && errorLines == 0 ? 0 : FailedExitCode;
}

void Walkthrough::Add(std::string name, Action run) {
    steps.push_back({std::move(name), std::move(run)});
}

void Walkthrough::Fail(const std::string& what) {
    engine::log::Warning("walkthrough: FAILED {}", what);
    failures.push_back(what);
}

void Walkthrough::Picture(const std::string& name) {
    if (dir.empty())
        return;
    const std::string file = fmt::format("{}_{:02}_{}.png", tag, ++pictureIndex, name);
    engine::Renderer::Instance().RequestScreenshot((std::filesystem::path(dir) / file).string());
}

void Walkthrough::ReadLog() {
    for (const engine::log::Record& record : log.Records()) {
        if (record.level == engine::log::Level::Error)
            ++errorLines;
    }
    log.Clear();
}

void Walkthrough::Tick() {
    ReadLog();
    if (finished)
        return;
    // Closed a frame after its picture, which is drawn at the end of the frame that asked for it.
    if (!closeNext.empty()) {
        UIMgr::Instance().CloseWindow(closeNext);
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
        current = std::move(steps.front());
        steps.pop_front();
        stepSince = Now();
        settledSince = -1.0;
        engine::log::Info("walkthrough: {}", current->name);
    }
    bool done = current->run();
    if (!done && Now() - stepSince > Patience) {
        Fail(current->name + ": not done in time");
        done = true;
    }
    if (done)
        current.reset();
}

void Walkthrough::Battle(const std::string& name) {
    Add(name, [this, name] {
        if (!eyes) {
            eyes = std::make_unique<DialogScript>(dir);
            hand = std::make_unique<JoystickScript>(*eyes);
            battleSeen = false;
        }
        battleSeen = battleSeen || InBattle();
        // Back in the lobby: the scripts go before self-play's end of run or its next start.
        if (!eyes->Won() || Lobby() == nullptr || InBattle())
            return false;
        hand.reset();
        eyes.reset();
        return true;
    });
}

// Waits for the idle lobby, pictures each window shown above it (level-ups, unlocks, tutorial
// steps) and closes it, until the lobby stays clear for `Settle`.
void Walkthrough::LobbySettled(const std::string& name) {
    Add(name, [this, name] {
        if (!LobbyIdle())
            return false;
        if (settledSince < 0.0)
            settledSince = Now();
        const std::vector<UIWindow*> shown = ShownAboveLobby();
        if (!shown.empty() && Now() - settledSince >= Settle) {
            Picture("popup_" + shown.back()->TypeName());
            closeNext = shown.back()->TypeName();
            settledSince = Now();
            return false;
        }
        return shown.empty() && Now() - settledSince >= Settle;
    });
}

void Walkthrough::Act(const std::string& name, std::function<bool()> act) {
    Add(name, [this, name, act = std::move(act)] {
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
    Add("window " + typeName, [this, typeName] {
        if (settledSince < 0.0) {
            settledSince = Now();
            if (UIMgr::Instance().ShowWindow(typeName) == nullptr) {
                Fail("window " + typeName + " does not open");
                return true;
            }
        }
        if (Now() - settledSince < Settle)
            return false;
        Picture(typeName);
        closeNext = typeName;
        return true;
    });
}

void Walkthrough::Dialog(const std::string& name, std::function<UIWindow*()> open,
                         std::function<void(UIWindow&)> act) {
    // The window is found again by name: acting on it may close it.
    Add(name, [this, name, open = std::move(open), act = std::move(act), windowName = std::string(),
               acted = false]() mutable {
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
            Picture(name);
            if (UIWindow* window = UIMgr::Instance().GetUIWindowByType(windowName))
                act(*window);
            acted = true;
            settledSince = Now();
            return false;
        }
        Picture(name + "_done");
        closeNext = windowName;
        return true;
    });
}

// Every tab and every window registered by name, in `language`; the names are read when the tour
// starts, so windows registered at start-up are all there.
void Walkthrough::Tour(DeviceLanguage language, const std::string& languageTag) {
    Add("tour in " + languageTag, [this, language, languageTag] {
        LocalizationMgr::Instance().SetLanguage(language);
        tag = languageTag;
        // The tour's steps go before the rest of the journey.
        std::deque<Step> rest;
        std::swap(rest, steps);
        LobbySettled("lobby in " + languageTag);
        for (int type = 0; type < GameUI::kCenterWeigetCount; ++type)
            Tab(static_cast<CenterWeigetType>(type));
        Tab(CenterWeigetType::Combat);
        for (const std::string& name : UIMgr::WindowClassNames()) {
            Window(name);
            LobbySettled("lobby after " + name);
        }
        for (Step& step : rest)
            steps.push_back(std::move(step));
        return true;
    });
}

void Walkthrough::Journey() {
    Add("layout bindings", [this] {
        if (Lobby() == nullptr && !InBattle())
            return false;
        for (const std::string& fault : CheckLayoutBindings(engine::Assets::Instance().Root()))
            Fail("layout binding: " + fault);
        return true;
    });
    Battle("the opening and chapter 1 with the pilot");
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
    Act("upgrade equipment", UpgradeAWornPiece);
    Tab(CenterWeigetType::Equipment);
    Act("unlock a talent", UnlockATalent);
    Tab(CenterWeigetType::Talent);
    Act("claim the sign-in", ClaimSignIn);
    Act("claim the tasks", ClaimTasks);
    Act("open the mail", OpenMails);
    LobbySettled("lobby after the claims");
    Tab(CenterWeigetType::Challenge);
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
        if (Now() - stepSince < Settle)
            return false;
        Picture("challenge_start");
        engine::EventSystem::Click(start->m_btn_Start->Owner());
        return true;
    });
    Add("the challenge with the pilot", [this] {
        if (!eyes && InBattle()) {
            eyes = std::make_unique<DialogScript>(dir);
            hand = std::make_unique<JoystickScript>(*eyes);
            battleSeen = true;
        }
        if (!battleSeen)
            return false;
        if (Lobby() == nullptr || InBattle())
            return false;
        hand.reset();
        eyes.reset();
        return true;
    });
    Tour(LocalizationMgr::en, "en");
    Tour(LocalizationMgr::cn, "zh_CN");
    Tour(LocalizationMgr::cnt, "zh_TW");
    Act("choose chapter 2", [] {
        GameModule::PlayerModule& player = GameModule::ModuleCenter::Instance().PlayerModule();
        player.SetChapter(2);
        return player.GetChapter() == 2;
    });
    Battle("chapter 2 with the pilot");
    LobbySettled("lobby after chapter 2");
}
