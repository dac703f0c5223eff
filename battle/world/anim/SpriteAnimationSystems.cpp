/*
 * Plays sprite clips in two steps over shared components. SpriteAnimationSystem applies pending
 * clip requests, copying the clip's timing into the entity and rewinding it;
 * SpriteAnimationJobSystem then advances clip times in parallel chunks and picks the frames. Both
 * write the same animation and index components, so they must not run at the same time.
 */
#include "battle/world/anim/SpriteAnimationSystems.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"
#include "engine/ecs/Job.h"
#include "engine/ecs/World.h"

using namespace GameComponents::Rendering;

namespace GameSystems {

void StepFrames(engine::ecs::Pool<SpriteAnimationComponent>& anims,
                engine::ecs::Pool<SpriteIndexComponent>& sprites, std::span<const int> entities, float dt) {
    const auto animView = anims.View();
    const auto spriteView = sprites.View();
    for (int entity : entities) {
        // With during = 1 and 8 frames, a time of 0.95 plus dt = 0.1 passes the end. A looping
        // clip carries on at 0.05 on frame 0; one that does not loop stays at 1 on frame 7.
        StepFrame(animView[entity], spriteView[entity], dt);
    }
}

void SpriteAnimationSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld()
                  .GetFilter<SpriteAnimationComponent, SpriteIndexComponent, SpriteNewStateComponent>();
}

void SpriteAnimationSystem::Run(engine::ecs::Systems&) {
    auto& pools = GameMgr::Instance().Pool();
    FrameContentMgr& frames = FrameContentMgr::Instance();
    // Each request touches its own entity only, so the walk's order does not matter.
    for (auto [entity, anim, sprite, pending] : engine::ecs::Members(
             *filter, *pools.SpriteAnimPool, *pools.SpriteIndexPool, *pools.SpriteNewStatePool)) {
        // Copied: the request's slot is reset when it is removed below.
        const SpriteNewStateComponent request = pending;
        const FrameContent* content = frames.GetFrameConent(sprite.index);
        // A clip the asset does not have would be read out of range later; the request goes unheard.
        if ((request.state != sprite.state || request.force) && content != nullptr && request.state >= 0 &&
            request.state < content->ClipCount()) {
            const FrameClipInfo& clip = content->GetClipsByState(request.state);
            sprite.state = request.state;
            sprite.stateIndex = 0;
            // Copied into the component so that the worker jobs can step it without looking up the
            // asset.
            anim.loop = clip.loop;
            anim.during = clip.during;
            anim.length = static_cast<int>(clip.frames.size());
            anim.deltaTime = 0.0f;
        }
        // Removed whether or not it was applied, so a request is considered once.
        pools.SpriteNewStatePool->Del(entity);
    }
}

void SpriteAnimationJobSystem::Init(engine::ecs::Systems& systems) {
    engine::ecs::World& world = systems.GetWorld();
    filter = &world.GetFilter<SpriteAnimationComponent, SpriteIndexComponent>();
    anims = &world.GetPool<SpriteAnimationComponent>();
    sprites = &world.GetPool<SpriteIndexComponent>();
}

void SpriteAnimationJobSystem::Run(engine::ecs::Systems&) {
    Step(GameStatus::DeltaTime());
}

void SpriteAnimationJobSystem::Step(float dt) {
    engine::ecs::RunJob(*filter,
                        [&](std::span<const int> chunk) { StepFrames(*anims, *sprites, chunk, dt); });
}

} // namespace GameSystems
