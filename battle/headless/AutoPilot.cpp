/*
 * Stands in for the player: it takes the battle's window requests and acts from a frame-loop hook
 * in the input phase. Show and ShowSkillTrain make a dialog's choice at once and start a
 * countdown; Step runs it down, closes the dialog with PopProcedure, checks whether a revive
 * worked and passes the steering on as joystick input. Once a reward or failure window has set the
 * ending, steering stops.
 */
#include "battle/headless/AutoPilot.h"

#include "battle/rules/HeroService.h"
#include "battle/rules/SkillGroupService.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/input/MobileJoystick.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <cstddef>

namespace {

// Choices offered at a level-up, as the level-up dialog shows them.
constexpr int kLevelUpChoices = 3;
// A dialog stays open this many frames, as a quick player's tap would take.
constexpr int kDialogFrames = 30;
// Battle frames a revive has to bring the hero back before the pilot gives up.
constexpr int kReviveFrames = 180;

} // namespace

AutoPilot::AutoPilot(GameService& service_) : service(service_), steering(service_) {
    BattleWindows::SetOpener(this);
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Input, [this] { Step(); });
}

AutoPilot::~AutoPilot() {
    // Another opener may have been set since; that one is left in place.
    if (BattleWindows::Opener() == this) {
        BattleWindows::SetOpener(nullptr);
    }
}

void AutoPilot::Show(BattleWindow window) {
    switch (window) {
    case BattleWindow::RewardNormalView:
    case BattleWindow::RewardChallengeView:
        ending = Ending::Won;
        break;
    case BattleWindow::FailedNormalView:
    case BattleWindow::FailedChallengeView:
        ending = Ending::Failed;
        break;
    case BattleWindow::HeroDieView:
        if (HeroService* hero = service.GetService<HeroService>()) {
            hero->Revive(false);
            // Set whatever Revive did; Step judges the result by whether the hero is live.
            reviveWait = kReviveFrames;
        }
        closeIn = kDialogFrames;
        break;
    case BattleWindow::SelectSkillView:
        if (SkillGroupService* groups = Groups()) {
            // With nothing on offer no skill is taken, but the dialog still closes.
            if (const SkillGroupService::Units& offers = groups->Selector(kLevelUpChoices); !offers.empty()) {
                groups->Select(*offers.front());
            }
        }
        closeIn = kDialogFrames;
        break;
    case BattleWindow::SkillTrainView:
    case BattleWindow::PauseView:
        closeIn = kDialogFrames;
        break;
    }
}

void AutoPilot::ShowSkillTrain(const SkillTrainDraw& draw) {
    if (SkillGroupService* groups = Groups()) {
        // The negative count is raised to 0 before the cast, which would turn -1 into a huge size.
        // A count of 5 with 3 entries takes 3.
        const auto won =
            std::min(static_cast<std::size_t>(std::max(draw.rewardCount, 0)), draw.select.size());
        for (std::size_t i = 0; i < won; ++i) {
            groups->Select(*draw.select[i]);
        }
    }
    Show(BattleWindow::SkillTrainView);
}

SkillGroupService* AutoPilot::Groups() const {
    return service.GetService<SkillGroupService>();
}

void AutoPilot::Step() {
    auto& bus = engine::EventBus::Instance();
    const auto& events = GameEvents::BattleEvent::Get();
    // Set to 30, this closes the dialog on the 30th Step. The countdown is cleared before the
    // event goes out, so one started while it is handled is not wiped.
    if (closeIn && --*closeIn <= 0) {
        closeIn.reset();
        bus.Send(events.PopProcedure);
    }
    // Frames count only while the battle runs and no dialog is waiting to close, so the 180 do not
    // include the death dialog's own 30. A missing hero service counts as not live.
    if (reviveWait && !closeIn && GameStatus::IsRunning) {
        const HeroService* hero = service.GetService<HeroService>();
        if (hero != nullptr && hero->IsLive()) {
            reviveWait.reset();
        } else if (--*reviveWait <= 0) {
            reviveWait.reset();
            bus.Send(events.ChangeProcedure, GameProcedure::GameProcedureDefine::Failed);
        }
    }
    if (ending != Ending::None) {
        return;
    }
    const glm::vec2 way = steering.Next();
    // Steering gives a zero vector when there is no hero service; that goes out with -1 in place
    // of 1.
    InputBehaviour::inputEvent(way == glm::vec2(0.0f) ? -1.0f : 1.0f, way);
}
