/*
 * Settles the fate of the battle's monsters in one walk per frame. Init looks up the services; Run
 * takes the kill-all and bomb flags, then either updates a monster's behaviour or puts it through
 * its death: attributes, drop, event, removal. What the walk gathers is handed on afterwards: the
 * lock direction to HeroService, kill counts to EffectService and StatisticsService, the living
 * count to MonsterService. Without MonsterService nothing runs; without one of the others just its
 * share is skipped.
 */
#include "battle/rules/MonsterSystem.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/rules/MonsterService.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/physics/PhysicsComponents.h"

#include <glm/geometric.hpp>

#include <optional>
#include <utility>

namespace GameSystems {

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::MonsterComponent;
using GameComponents::Physic2D::ColliderComponent;
using GameComponents::Physic2D::RigBodyComponent;
using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::ImmuneType;

void MonsterSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld()
                  .GetFilter<MonsterComponent, TransformComponent, RigBodyComponent, ColliderComponent>(
                      engine::ecs::Exclude<DirtyComponent>{});
    if (const GameService* service = systems.GetShared<GameService>()) {
        heroService = service->GetService<HeroService>();
        mapService = service->GetService<MapService>();
        monsterService = service->GetService<MonsterService>();
        statisticsService = service->GetStatisticsService();
        cameraService = service->GetService<CameraService>();
        effectService = service->GetService<EffectService>();
    }
}

void MonsterSystem::Run(engine::ecs::Systems& systems) {
    if (monsterService == nullptr) {
        return;
    }
    const float dt = GameStatus::DeltaTime();
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    auto& bodies = systems.GetWorld().GetPool<RigBodyComponent>();
    const float halfHeight = cameraService != nullptr ? cameraService->CameraSize().y : 0.0f;
    const glm::vec2 hero = heroService != nullptr ? heroService->heroPosition : glm::vec2(0.0f);
    // Squared distances are compared, so no root is needed. With a half height of 5 the limit is
    // 25: a monster offset by (3, 3) scores 18 and qualifies, one at (3, 4) scores 25 and does
    // not. Without a camera the limit is 0 and no monster is locked.
    float best = halfHeight * halfHeight;
    std::optional<glm::vec2> nearest;
    int kills = 0;
    int specials = 0;
    int living = 0;
    // The flags act for this one frame; one raised during the pass acts in the next.
    const bool seckill = std::exchange(monsterService->IsSeckill, false);
    const bool bomb = std::exchange(monsterService->IsBomb, false);
    // Deaths leave the filter only when the walk ends, so removing inside it is safe.
    for (int entity : filter->Entities()) {
        MonsterComponent& monster = pools.MonsterPool->Get(entity);
        IMonsterBehaviour* behaviour = monster.behaviour;
        if (behaviour == nullptr) {
            // There is nothing to update or ask, so the entity goes without drop, event or kill.
            mgr.Delete(entity);
            continue;
        }
        // A kill-all ignores immunity. A bomb spares monsters whose immuneType has the BOMB bit,
        // but does not keep a disabled one alive.
        bool alive = behaviour->IsEnable() && !seckill;
        if (bomb) {
            alive = alive && (static_cast<int>(monster.immuneType) & static_cast<int>(ImmuneType::BOMB)) != 0;
        }
        TransformComponent& transform = pools.TransformPool->Get(entity);
        if (alive) {
            // A living neutral monster gets no OnUpdate here, is not counted and cannot become the
            // lock target.
            if (!monster.IsNeutral()) {
                behaviour->OnUpdate(dt, transform, bodies.Get(entity));
                living += 1;
                const glm::vec2 offset = transform.position - hero;
                if (const float distanceSqr = glm::dot(offset, offset); distanceSqr < best) {
                    best = distanceSqr;
                    nearest = transform.position;
                }
            }
            continue;
        }
        // One taken by a kill-all or a bomb dies as a killed one does, so its death is heard: a boss
        // that went without a word would hold the boss phase for ever.
        if (Attributes* set =
                pools.CasterPool->Has(entity) ? pools.CasterPool->Get(entity).attributes.get() : nullptr;
            set != nullptr && set->GetValue<bool>(AttrCharMap::IS_LIVE)) {
            // HP is zeroed first, so the IS_LIVE update that follows finds it at zero.
            set->SetValue<float>(AttrCharMap::HP, 0.0f);
            set->UpdateValue(AttrCharMap::IS_LIVE);
        }
        // The drop needs the transform and the listeners expect an entity that still exists, so
        // RemoveMonster has to come after both.
        behaviour->OnDie();
        if (mapService != nullptr) {
            mapService->MonsterDrop(transform.position, monster.type);
        }
        monsterService->OnMonsterDie(entity);
        // Read before the removal, because monster refers into the pool. A neutral death still
        // drops and is announced but is no kill; specials are a separate count.
        const bool neutral = monster.IsNeutral();
        const bool special = monster.IsSpecial();
        mgr.RemoveMonster(entity);
        kills += neutral ? 0 : 1;
        specials += special ? 1 : 0;
    }
    if (heroService != nullptr) {
        if (nearest) {
            const glm::vec2 toward = *nearest - hero;
            const float length = glm::length(toward);
            // A monster exactly on the hero has no direction; the zero vector avoids dividing by
            // zero.
            heroService->lockedDirection = length > 0.0f ? toward / length : glm::vec2(0.0f);
        } else {
            heroService->lockedDirection = heroService->heroDirection;
        }
    }
    if (kills > 0) {
        if (effectService != nullptr) {
            effectService->TrackCondition(EffectConditionType::KILLS, kills);
        }
        if (statisticsService != nullptr) {
            statisticsService->SetMonsterKills(statisticsService->MonsterKills() + kills);
        }
    }
    if (specials > 0 && effectService != nullptr) {
        effectService->TrackCondition(EffectConditionType::SPECIAL_KILLS, specials);
    }
    // Written after the walk, so code called during it still reads the previous frame's number.
    monsterService->MonsterAmount = living;
}

} // namespace GameSystems
