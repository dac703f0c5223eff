#include "battle/headless/AutoPilot.h"

#include "battle/rules/HeroService.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/input/MobileJoystick.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace {

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::MonsterComponent;

// Monsters nearer than this are run from.
constexpr float kFleeRange = 6.0f;
// A dialog stays open this many frames, as a quick player's tap would take.
constexpr int kDialogFrames = 30;
// Battle frames a revive has to bring the hero back before the pilot gives up.
constexpr int kReviveFrames = 180;
// Radians a second of the circle walked when nothing is near.
constexpr float kCircleTurn = 0.4f;

} // namespace

AutoPilot::AutoPilot(GameService& service_) : service(service_) {
    BattleWindows::SetOpener(this);
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Input, [this] { Step(); });
}

AutoPilot::~AutoPilot() {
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
            reviveWait = kReviveFrames;
        }
        closeIn = kDialogFrames;
        break;
    case BattleWindow::SelectSkillView:
    case BattleWindow::SkillTrainView:
    case BattleWindow::PauseView:
        closeIn = kDialogFrames;
        break;
    }
}

glm::vec2 AutoPilot::Steer() const {
    const HeroService* hero = service.GetService<HeroService>();
    if (hero == nullptr) {
        return glm::vec2(0.0f);
    }
    GameMgr& mgr = GameMgr::Instance();
    const glm::vec2 at = hero->heroPosition;
    float best = kFleeRange * kFleeRange;
    std::optional<glm::vec2> nearest;
    for (int e : mgr.World()
                     .GetFilter<MonsterComponent, TransformComponent>(engine::ecs::Exclude<DirtyComponent>{})
                     .Entities()) {
        const glm::vec2 offset = mgr.Pool().TransformPool->Get(e).position - at;
        if (const float d = glm::dot(offset, offset); d < best && d > 0.0f) {
            best = d;
            nearest = offset;
        }
    }
    if (nearest) {
        // Away and a little sideways, so the hero circles the crowd instead of backing into a wall.
        const glm::vec2 away = -glm::normalize(*nearest);
        return glm::normalize(away + 0.8f * glm::vec2(-away.y, away.x));
    }
    const float angle = static_cast<float>(frame) / 60.0f * kCircleTurn;
    return glm::vec2(std::cos(angle), std::sin(angle));
}

void AutoPilot::Step() {
    auto& bus = engine::EventBus::Instance();
    const auto& events = GameEvents::BattleEvent::Get();
    if (closeIn && --*closeIn <= 0) {
        closeIn.reset();
        bus.Send(events.PopProcedure);
    }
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
    ++frame;
    const glm::vec2 way = Steer();
    InputBehaviour::inputEvent(way == glm::vec2(0.0f) ? -1.0f : 1.0f, way);
}
