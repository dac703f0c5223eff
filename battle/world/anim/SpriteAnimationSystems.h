#pragma once

#include "battle/world/Components.h"
#include "battle/world/anim/FrameContent.h"
#include "engine/ecs/Systems.h"

#include <span>

namespace GameSystems {

// Advances one entity's clip time by dt and picks its frame.
inline void StepFrame(GameComponents::Rendering::SpriteAnimationComponent& anim,
                      GameComponents::Rendering::SpriteIndexComponent& sprite, float dt) {
    float t = anim.deltaTime + dt;
    if (t >= anim.during) {
        t = anim.loop ? t - anim.during : anim.during;
    }
    anim.deltaTime = t;
    sprite.stateIndex = FrameIndexAt(t, anim.during, anim.length);
}

// Steps the given entities; the worker-job body, also run serially by tests and benchmarks.
void StepFrames(engine::ecs::Pool<GameComponents::Rendering::SpriteAnimationComponent>& anims,
                engine::ecs::Pool<GameComponents::Rendering::SpriteIndexComponent>& sprites,
                std::span<const int> entities, float dt);

// Applies requested clip changes.
class SpriteAnimationSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
};

// Steps every animated sprite on worker threads, in chunks of 1024, and waits for them.
class SpriteAnimationJobSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Step(float dt);

private:
    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Pool<GameComponents::Rendering::SpriteAnimationComponent>* anims = nullptr;
    engine::ecs::Pool<GameComponents::Rendering::SpriteIndexComponent>* sprites = nullptr;
};

} // namespace GameSystems
