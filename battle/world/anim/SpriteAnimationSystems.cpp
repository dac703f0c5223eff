#include "battle/world/anim/SpriteAnimationSystems.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"
#include "engine/ecs/Job.h"

using namespace GameComponents::Rendering;

namespace GameSystems {

void StepFrames(engine::ecs::Pool<SpriteAnimationComponent>& anims,
                engine::ecs::Pool<SpriteIndexComponent>& sprites, std::span<const int> entities, float dt) {
    const auto animView = anims.View();
    const auto spriteView = sprites.View();
    for (int entity : entities) {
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
    for (int entity : filter->Entities()) {
        const SpriteNewStateComponent request = pools.SpriteNewStatePool->Get(entity);
        SpriteIndexComponent& sprite = pools.SpriteIndexPool->Get(entity);
        const FrameContent* content = frames.GetFrameConent(sprite.index);
        // A clip the asset does not have would be read out of range later; the request goes unheard.
        if ((request.state != sprite.state || request.force) && content != nullptr && request.state >= 0 &&
            request.state < content->ClipCount()) {
            const FrameClipInfo& clip = content->GetClipsByState(request.state);
            SpriteAnimationComponent& anim = pools.SpriteAnimPool->Get(entity);
            sprite.state = request.state;
            sprite.stateIndex = 0;
            anim.loop = clip.loop;
            anim.during = clip.during;
            anim.length = static_cast<int>(clip.frames.size());
            anim.deltaTime = 0.0f;
        }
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
