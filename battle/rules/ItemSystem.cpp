/*
 * Moves items to the hero in two passes. The first system writes each item's squared distance in a
 * parallel job, and the second reads it to choose which items start a curved flight, so the job
 * has to run earlier in the frame or the choice rests on old distances. When a flight completes,
 * its callback looks up the item's row and applies the effect and sound. The second pass also
 * gathers pointer tips and sends them in one event.
 */
#include "battle/rules/ItemSystem.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/HeroService.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "config/battle/BulletTables.h"
#include "engine/core/Log.h"
#include "engine/ecs/Job.h"
#include "engine/events/EventBus.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <glm/geometric.hpp>

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::ItemComponent;
using GameComponents::Tween::MoveLerpToTargetComponent;
using GameComponents::Tween::MoveToTargetBezierComponent;
using GameConfig::Enum::InItemType;

namespace GameSystems {

void ItemJobSystem::Init(engine::ecs::Systems& systems) {
    if (const GameService* service = systems.GetShared<GameService>()) {
        heroService = service->GetService<HeroService>();
    }
    filter = &systems.GetWorld().GetFilter<ItemComponent, TransformComponent>();
}

void ItemJobSystem::Run(engine::ecs::Systems& systems) {
    if (heroService == nullptr) {
        return;
    }
    const glm::vec2 hero = heroService->heroPosition;
    // The views are taken once, before the work is split. Each step writes only its own entity's
    // distance and merely reads transforms, so chunks need no lock.
    auto items = systems.GetWorld().GetPool<ItemComponent>().View();
    const auto transforms = systems.GetWorld().GetPool<TransformComponent>().View();
    engine::ecs::RunJob(*filter, [&](std::span<const int> chunk) {
        for (int entity : chunk) {
            const glm::vec2 d = hero - transforms[entity].position;
            // No square root is taken: an offset of (3, 4) stores 25, which ItemSystem compares
            // with the squared pick range.
            items[entity].distance = d.x * d.x + d.y * d.y;
        }
    });
}

void ItemSystem::Init(engine::ecs::Systems& systems) {
    if (const GameService* service = systems.GetShared<GameService>()) {
        heroService = service->GetService<HeroService>();
    }
    // Items already in flight are excluded, so a second flight is not added to the same entity.
    i_t_filter = &systems.GetWorld().GetFilter<ItemComponent, TransformComponent>(
        engine::ecs::Exclude<MoveToTargetBezierComponent, MoveLerpToTargetComponent>{});
    // Sized once so Run can write by index. Entries past the count sent with the event are left
    // over from earlier frames.
    itemtips.resize(kMaxTips);
}

void ItemSystem::Run(engine::ecs::Systems& systems) {
    if (heroService == nullptr || !heroService->heroAttributes) {
        return;
    }
    Attributes& hero = *heroService->heroAttributes;
    const float range = hero.GetValue(GameConfig::Enum::Attribute::PICK_RANGE);
    const float rangeSqr = range * range;
    const auto magnet = static_cast<int>(hero.GetOr<InItemType>(AttrCharMap::MAGNET, InItemType::NONE));
    const glm::vec2 heroPosition = heroService->heroPosition;
    engine::ecs::World& world = systems.GetWorld();
    auto& items = world.GetPool<ItemComponent>();
    auto& transforms = world.GetPool<TransformComponent>();
    auto& flights = world.GetPool<MoveToTargetBezierComponent>();
    int tips = 0;
    for (int entity : i_t_filter->Entities()) {
        ItemComponent& item = items.Get(entity);
        const glm::vec2 position = transforms.Get(entity).position;
        const int type = static_cast<int>(item.type);
        // The magnet is a bit mask, and all bits of the item's type must be in it. With magnet 6,
        // type 2 matches, but type 3 does not, as 3 & 6 is 2.
        const bool pulled = magnet != 0 && (type & magnet) == type;
        if ((item.distance <= rangeSqr && !item.isAbsorb) || item.isAutoPick || pulled) {
            item.isAbsorb = true;
            const glm::vec2 toHero = heroPosition - position;
            // Normalizing a zero vector would give NaN, so an item exactly on the hero gets no
            // backward swing. Otherwise, with the hero at (10, 0) and the item at (7, 0), away is
            // (-1, 0) and p2 is (2, 0).
            const glm::vec2 away = toHero == glm::vec2(0.0f) ? glm::vec2(0.0f) : -glm::normalize(toHero);
            auto& flight = flights.Add(entity);
            flight.target = heroService->heroEntity;
            flight.p1 = position;
            flight.p2 = position + away * ITEM_BACK_DISTANCE;
            flight.duration = item.isAutoPick ? ITEM_MOVE_AUTO_DURATION : ITEM_MOVE_DURATION;
            flight.time = 0.0f;
            flight.autoDelete = true;
            // The id is copied into the callback, so the pick-up does not depend on the item
            // component still existing.
            flight.onComplete = [id = item.id] { PickUp(id); };
        }
        // An item that has just started its flight is still reported this frame; items beyond
        // kMaxTips are left out.
        if (tips < kMaxTips && item.hasTips) {
            itemtips[static_cast<size_t>(tips++)] = {item.id, position, item.distance};
        }
    }
    // The magnet works for a single pass and is reset only after all items have been tested
    // against it.
    if (magnet != 0) {
        hero.SetValue<InItemType>(AttrCharMap::MAGNET, InItemType::NONE);
    }
    if (tips > 0) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnItemTips, itemtips, tips);
    }
}

void ItemSystem::PickUp(int id) {
    const auto* row = ConfigMgr::Instance().Tables().InItem().GetOrDefault(id);
    if (row == nullptr) {
        engine::log::Error("item {}: no such row in InItem; its pick-up gives nothing", id);
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    const GameService* service = mgr.Service();
    // Statistics are optional; without them the effect and sound still follow.
    if (row->TA && service != nullptr && service->GetStatisticsService() != nullptr) {
        service->GetStatisticsService()->RewardTAItem(id);
    }
    const HeroService* hero = service != nullptr ? service->GetService<HeroService>() : nullptr;
    const int heroEntity = hero != nullptr ? hero->heroEntity : -1;
    mgr.CreateEffect(row->Effect, heroEntity, heroEntity, -1, 1.0f, {});
    mgr.PlaySound(row->PickSound);
}

} // namespace GameSystems
