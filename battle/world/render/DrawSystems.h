#pragma once

#include "battle/world/Components.h"
#include "battle/world/render/DrawMeshBuffer.h"
#include "engine/ecs/Systems.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CameraService;
class FrameContentMgr;

namespace GameSystems {

// Model matrix of a quad of `size` world units under a transform, at the depth of `layer`.
glm::mat4 SpriteMatrix(const GameComponents::Common::TransformComponent& transform, glm::vec2 size,
                       int layer);

// The bulk of the battle: every sprite on one texture in a few instanced draws.
class DrawSpriteInstanceSystem : public engine::ecs::System {
public:
    static constexpr int kMaxMaterials = 128;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    // Fills the buffers from the entities, reusing each unmoved sprite's cached matrix.
    void BuildBatches();
    // Draws the buffers in the order they were made, then clears every one.
    void DrawBatches();
    const std::vector<DrawMeshBuffer*>& Buffers() const { return bufferList; }

private:
    // One sprite's share of this frame's batches; no buffer when the index is negative. A cached
    // sprite's matrix and rectangle are read from its cache, a parented one's from here.
    struct Staged {
        glm::mat4 matrix;
        glm::vec4 uv;
        int matIndex;
        bool cached;
    };
    // One chunk's sprites per material: counted, then the next slot each one fills.
    struct Tally {
        std::array<int, kMaxMaterials> next;
        std::vector<int> firstSeen;
    };
    // Worker-job body: reads the entity's components and writes only its cache and `out`.
    void Stage(int entity, const FrameContentMgr& frames, Staged& out);

    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Pool<GameComponents::Common::TransformComponent>* transforms = nullptr;
    engine::ecs::Pool<GameComponents::Rendering::SpriteInstanceComponent>* instances = nullptr;
    engine::ecs::Pool<GameComponents::Rendering::SpriteIndexComponent>* indexes = nullptr;
    std::array<std::unique_ptr<DrawMeshBuffer>, kMaxMaterials> drawMeshBuffers;
    std::vector<DrawMeshBuffer*> bufferList;
    std::vector<int> members;
    std::vector<Staged> staged;
    std::vector<Tally> tallies;
    std::atomic<bool> warnedFull{false};
};

// Sprites with a colour of their own (heroes, monsters, followers), one draw each.
class DrawSpriteSingleSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
    CameraService* camerService = nullptr;
};

// Keeps the battle's scene objects on their entities' transforms, under one root, shows their
// sprite renderers' frames and plays the animator states asked for.
class DrawObjectSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

private:
    void SyncRenderers(engine::ecs::World& world);
    void PlayAnimators(engine::ecs::World& world);

    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Filter* rendererFilter = nullptr;
    engine::ecs::Filter* animatorFilter = nullptr;
    engine::Handle<engine::SceneObject> rootObject;
};

} // namespace GameSystems
