/*
 * Creates the hero entity and links it to the joystick event and to the hero's life attribute.
 * Input callbacks move the body, set its facing and request an animation state, while the
 * per-frame pass copies position and direction into the hero service and then updates it. A life
 * change switches the animation, stores or restores the skills and, on death, schedules a later
 * step that revives the hero or pushes the next procedure. Init has to come first, because it sets
 * the filter and service that the other methods use.
 */
#include "battle/rules/HeroSystem.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/SkillGroupService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/feedback/SoundSystem.h"
#include "battle/world/input/MobileJoystick.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "shell/GameEvents.h"

namespace GameSystems {

using GameComponents::Common::TransformComponent;
using GameComponents::Element::CasterComponent;
using GameComponents::Element::PlayerComponent;
using GameComponents::Physic2D::RigBodyComponent;
using Attr = GameConfig::Enum::Attribute;

void HeroSystem::Init(engine::ecs::Systems& systems) {
    // Without a shared service heroService stays null, and both Run and OnInput then return early.
    if (const GameService* service = systems.GetShared<GameService>())
        heroService = service->GetService<HeroService>();
    filter = &systems.GetWorld().GetFilter<PlayerComponent, TransformComponent, CasterComponent>();
    GameMgr& mgr = GameMgr::Instance();
    const int hero = mgr.CreateHero();
    // If no hero was made or it has no sprite index, the three state numbers keep their initial 0.
    if (hero >= 0 && mgr.Pool().SpriteIndexPool->Has(hero)) {
        if (const FrameContent* frames =
                FrameContentMgr::Instance().GetFrameConent(mgr.Pool().SpriteIndexPool->Get(hero).index)) {
            heroMoveState = frames->GetAnimStateByName("move");
            heroIdleState = frames->GetAnimStateByName("idle");
            heroDieState = frames->GetAnimStateByName("die");
        }
    }
    if (heroService != nullptr && heroService->heroAttributes) {
        // The callback captures this, so it tests a lifetime token first and does nothing once the
        // system is gone.
        if (auto* live = heroService->heroAttributes->GetAttribute<bool>(AttrCharMap::IS_LIVE))
            live->AddChangeListener([this, token = life.Token()](bool alive, bool, int) {
                if (token.Alive())
                    OnLifeChange(alive);
            });
    }
    // This handler carries no token, so the stored handle must be passed to Remove in Destroy
    // before the system goes away.
    inputListener =
        InputBehaviour::inputEvent.Combine([this](float normal, glm::vec2 d) { OnInput(normal, d); });
}

void HeroSystem::Run(engine::ecs::Systems&) {
    if (heroService == nullptr)
        return;
    // Order matters: clear the change, feed in this frame's position, then let the service update
    // from it.
    heroService->ClearChangePosition();
    GameMgr& mgr = GameMgr::Instance();
    for (int entity : filter->Entities()) {
        const auto& caster = mgr.Pool().CasterPool->Get(entity);
        if (caster.attributes)
            heroService->heroDirection = caster.attributes->GetValue<glm::vec2>(AttrCharMap::DIRECTION);
        heroService->SetHeroPosition(mgr.Pool().TransformPool->Get(entity).position);
    }
    heroService->Update();
}

void HeroSystem::Destroy(engine::ecs::Systems&) {
    InputBehaviour::inputEvent.Remove(inputListener);
}

void HeroSystem::OnInput(float, glm::vec2 direction) {
    if (heroService == nullptr)
        return;
    GameMgr& mgr = GameMgr::Instance();
    const int hero = heroService->heroEntity;
    auto& bodies = mgr.World().GetPool<RigBodyComponent>();
    if (!bodies.Has(hero))
        return;
    RigBodyComponent& body = bodies.Get(hero);
    // A dead hero is stopped with speed 0, and the early return keeps a move or idle request from
    // replacing the die animation.
    if (!heroService->IsLive()) {
        body.TryMove(direction, 0.0f);
        return;
    }
    // Only a non-zero direction is written to the DIRECTION attribute, so a hero standing still
    // keeps its last heading.
    const bool moving = direction != glm::vec2(0.0f);
    if (moving) {
        mgr.Pool().TransformPool->Get(hero).isFlipX = direction.x > 0.0f;
        body.TryMove(direction, heroService->heroAttributes->GetValue(Attr::MOVE_SPEED));
        heroService->heroAttributes->SetValue<glm::vec2>(AttrCharMap::DIRECTION, direction);
        const GameService* service = mgr.Service();
        if (auto* effects = service != nullptr ? service->GetService<EffectService>() : nullptr)
            effects->TrackCondition(GameConfig::Enum::EffectConditionType::MOVE);
    } else {
        body.TryMove(direction, 0.0f);
    }
    auto& requests = *mgr.Pool().SpriteNewStatePool;
    // An entity holds one request at a time. A pending one is left alone while moving, but a stop
    // overwrites it with idle, so the hero does not keep walking on the spot.
    if (!requests.Has(hero)) {
        auto& request = requests.Add(hero);
        request.state = moving ? heroMoveState : heroIdleState;
        request.force = false;
    } else if (!moving) {
        requests.Get(hero).state = heroIdleState;
    }
}

// heroService needs no null check here, since Init adds the listener only when the service exists.
void HeroSystem::OnLifeChange(bool alive) {
    GameMgr& mgr = GameMgr::Instance();
    mgr.ChangeFrameState(heroService->heroEntity, alive ? heroIdleState : heroDieState);
    if (const SkillGroupService* groups = BattleService<SkillGroupService>()) {
        if (alive)
            groups->ReStoreSkill();
        else
            groups->StoreSkill();
    }
    if (!alive) {
        mgr.PlaySound(SoundResource::Sound_Hero_Die);
        // The system may be destroyed during the delay, hence the token test before the follow-up.
        mgr.DelayExecute(
            [this, token = life.Token()] {
                if (token.Alive())
                    DeathFollowUp();
            },
            kDeathFollowUp);
    }
    if (engine::SceneObject* weapon = heroService->Weapon())
        weapon->SetActive(alive);
}

// An automatic revive is used first. Otherwise the remaining revives decide: with 0 automatic and
// 1 ordinary the HeroDie procedure is pushed, with 0 and 0 it is Failed.
void HeroSystem::DeathFollowUp() {
    if (heroService->AutoReviveTimes() > 0) {
        heroService->Revive(true);
        return;
    }
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure,
                                      heroService->ReviveTimes() > 0
                                          ? GameProcedure::GameProcedureDefine::HeroDie
                                          : GameProcedure::GameProcedureDefine::Failed);
}

} // namespace GameSystems
