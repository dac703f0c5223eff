#include "battle/headless/PilotSteering.h"

#include "battle/rules/HeroService.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::CharacterCamp;
using GameComponents::Element::ItemComponent;
using GameComponents::Element::MonsterComponent;
using GameComponents::Skill::BulletComponent;

// Threats nearer than this are steered away from.
constexpr float kThreatRange = 6.0f;
// With a threat nearer than this, drops wait.
constexpr float kPanicRange = 2.5f;
// Drops nearer than this are walked to.
constexpr float kDropRange = 10.0f;
// Farther than this from where it started, the hero is drawn back.
constexpr float kRoamRange = 10.0f;
// Elites and bosses push this many times as hard as a common monster.
constexpr float kSpecialWeight = 3.0f;
// A monster overlapping the hero counts as this near.
constexpr float kNearestGap = 0.1f;
// Radians a second of the circle walked when nothing is near.
constexpr float kCircleTurn = 0.4f;

} // namespace

PilotSteering::PilotSteering(const GameService& service_) : service(service_) {}

glm::vec2 PilotSteering::Next() {
    ++frame;
    if (const HeroService* hero = service.GetService<HeroService>(); hero != nullptr && !home) {
        home = hero->heroPosition;
    }
    return Steer();
}

glm::vec2 PilotSteering::Steer() const {
    const HeroService* hero = service.GetService<HeroService>();
    if (hero == nullptr) {
        return glm::vec2(0.0f);
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    const glm::vec2 at = hero->heroPosition;
    // Each threat pushes by the inverse of its distance, so the nearest decide the way.
    glm::vec2 push(0.0f);
    float nearestThreat = kThreatRange;
    // Distances are to a monster's edge, so a big one is fled from sooner; elites and bosses hit
    // harder and count more.
    const auto threat = [&](glm::vec2 position, float reach, float weight) {
        const glm::vec2 offset = position - at;
        const float d = glm::length(offset);
        const float gap = std::max(d - reach, kNearestGap);
        if (gap < kThreatRange && d > 1e-4f) {
            push -= offset / (d * gap) * weight;
            nearestThreat = std::min(nearestThreat, gap);
        }
    };
    for (int e : mgr.World()
                     .GetFilter<MonsterComponent, TransformComponent>(engine::ecs::Exclude<DirtyComponent>{})
                     .Entities()) {
        const MonsterComponent& monster = mgr.Pool().MonsterPool->Get(e);
        if (!monster.IsNeutral()) {
            threat(transforms.Get(e).position, std::max(monster.size.x, monster.size.y) * 0.5f,
                   monster.IsSpecial() ? kSpecialWeight : 1.0f);
        }
    }
    for (int e : mgr.World()
                     .GetFilter<BulletComponent, TransformComponent>(engine::ecs::Exclude<DirtyComponent>{})
                     .Entities()) {
        const int caster = mgr.Pool().BulletPool->Get(e).casterEntity;
        if (mgr.Pool().CasterPool->Has(caster) &&
            mgr.Pool().CasterPool->Get(caster).camp == CharacterCamp::MONSTER) {
            threat(transforms.Get(e).position, 0.0f, 2.0f);
        }
    }
    glm::vec2 way(0.0f);
    if (push != glm::vec2(0.0f)) {
        // Away and a little sideways, so the hero circles the crowd instead of backing into a wall.
        const glm::vec2 away = glm::normalize(push);
        way += glm::normalize(away + 0.6f * glm::vec2(-away.y, away.x)) * (kThreatRange / nearestThreat);
    }
    if (nearestThreat > kPanicRange) {
        float best = kDropRange * kDropRange;
        std::optional<glm::vec2> drop;
        for (int e : mgr.World()
                         .GetFilter<ItemComponent, TransformComponent>(engine::ecs::Exclude<DirtyComponent>{})
                         .Entities()) {
            if (mgr.Pool().ItemPool->Get(e).isAbsorb) {
                continue;
            }
            const glm::vec2 offset = transforms.Get(e).position - at;
            if (const float d = glm::dot(offset, offset); d < best && d > 1e-6f) {
                best = d;
                drop = offset;
            }
        }
        if (drop) {
            way += glm::normalize(*drop) * 1.5f;
        }
    }
    if (home) {
        const glm::vec2 back = *home - at;
        if (const float d = glm::length(back); d > kRoamRange) {
            way += back / d * ((d - kRoamRange) / kRoamRange);
        }
    }
    if (way == glm::vec2(0.0f)) {
        const float angle = static_cast<float>(frame) / 60.0f * kCircleTurn;
        return glm::vec2(std::cos(angle), std::sin(angle));
    }
    return glm::normalize(way);
}
