#pragma once

#include "engine/ecs/Systems.h"

#include <cstdint>

namespace GameSystems {

// Passes removal requests on to the direct children of the removed entity (first every frame).
class FirstRunSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* setDirty_filter = nullptr;
};

// Runs delayed actions once their time is up, and next-frame actions.
class DelaySystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* delay_filter = nullptr;
    engine::ecs::Filter* frame_filter = nullptr;
};

// Moves followers toward their target's position plus offset.
class FollowSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
};

// Gives syncing children their parent's transform as a matrix before drawing.
class MatrixSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

    // Matrices written so far: each write's revision.
    std::uint64_t Revisions() const { return revisions; }

private:
    engine::ecs::Filter* t_m_p_filter = nullptr;
    std::uint64_t revisions = 0;
};

// Deletes auto-delete dirty entities and timed-out displays (last every late frame).
class DeleteEntitySystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* dirty_filter = nullptr;
    engine::ecs::Filter* delay_filter = nullptr;
    engine::ecs::World* world = nullptr;
};

} // namespace GameSystems
