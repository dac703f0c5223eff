#include "battle/world/render/DrawSystems.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <numbers>

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;

namespace GameSystems {

glm::mat4 SpriteMatrix(const TransformComponent& transform, glm::vec2 size, int layer) {
    // Translation x (flip about y, then about x) x turn by -rotation x size, written out.
    const float c = std::cos(transform.rotation);
    const float s = std::sin(transform.rotation);
    const float fx = transform.isFlipX ? -1.0f : 1.0f;
    const float fy = transform.isFlipY ? -1.0f : 1.0f;
    const float w = size.x * transform.scale.x;
    const float h = size.y * transform.scale.y;
    glm::mat4 m(0.0f);
    m[0] = {w * fx * c, -w * fy * s, 0.0f, 0.0f};
    m[1] = {h * fx * s, h * fy * c, 0.0f, 0.0f};
    m[2] = {0.0f, 0.0f, fx * fy, 0.0f};
    m[3] = {transform.position.x, transform.position.y, RendererUtils::LayerDepth(layer), 1.0f};
    return transform.useMatrix ? transform.matrix * m : m;
}

void DrawSpriteInstanceSystem::Init(engine::ecs::Systems& systems) {
    engine::ecs::World& world = systems.GetWorld();
    filter = &world.GetFilter<TransformComponent, SpriteInstanceComponent, SpriteIndexComponent>();
    transforms = &world.GetPool<TransformComponent>();
    instances = &world.GetPool<SpriteInstanceComponent>();
    indexes = &world.GetPool<SpriteIndexComponent>();
}

void DrawSpriteInstanceSystem::Run(engine::ecs::Systems&) {
    BuildBatches();
    DrawBatches();
}

void DrawSpriteInstanceSystem::BuildBatches() {
    const FrameContentMgr& frames = FrameContentMgr::Instance();
    for (int entity : filter->Entities()) {
        const TransformComponent& t = transforms->Get(entity);
        const SpriteIndexComponent& sprite = indexes->Get(entity);
        SpriteInstanceComponent& cache = instances->Get(entity);
        if (!t.useMatrix && t.isFlipX == cache.isFlipX && t.isFlipY == cache.isFlipY &&
            t.position == cache.position && t.rotation == cache.rotation && t.scale == cache.scale &&
            sprite.index == cache.index && sprite.state == cache.state &&
            sprite.stateIndex == cache.stateIndex && drawMeshBuffers[cache.matIndex]) {
            drawMeshBuffers[static_cast<size_t>(cache.matIndex)]->Add(cache.matrix, cache.uv);
            continue;
        }
        const FrameContent* content = frames.GetFrameConent(sprite.index);
        if (content == nullptr) {
            continue;
        }
        const FrameContent::FrameUVInfo& frame = content->GetSpriteUVInfo(sprite.state, sprite.stateIndex);
        if (frame.matIndex >= kMaxMaterials) {
            if (!warnedFull) {
                engine::log::Error("more than {} sprite textures in one battle; the rest are not drawn",
                                   kMaxMaterials);
                warnedFull = true;
            }
            continue;
        }
        auto& buffer = drawMeshBuffers[static_cast<size_t>(frame.matIndex)];
        if (!buffer) {
            buffer = std::make_unique<DrawMeshBuffer>(frame.matIndex);
            bufferList.push_back(buffer.get());
        }
        const glm::mat4 matrix =
            SpriteMatrix(t, frame.size, frames.GetMaterialInstance(frame.matIndex).layer);
        // A parented sprite follows a matrix that may change any frame, so it is never cached.
        if (!t.useMatrix) {
            cache.isFlipX = t.isFlipX;
            cache.isFlipY = t.isFlipY;
            cache.position = t.position;
            cache.rotation = t.rotation;
            cache.scale = t.scale;
            cache.index = sprite.index;
            cache.state = sprite.state;
            cache.stateIndex = sprite.stateIndex;
            cache.matIndex = frame.matIndex;
            cache.matrix = matrix;
            cache.uv = frame.uv;
        }
        buffer->Add(matrix, frame.uv);
    }
}

void DrawSpriteInstanceSystem::DrawBatches() {
    const FrameContentMgr& frames = FrameContentMgr::Instance();
    for (DrawMeshBuffer* buffer : bufferList) {
        if (buffer->Enabeld() && buffer->MatIndex < frames.MaterialCount()) {
            const MaterialInstance& material = frames.GetMaterialInstance(buffer->MatIndex);
            buffer->DrawMesh(material.texture, material.layer);
        }
        buffer->Clear();
    }
}

void DrawSpriteInstanceSystem::Destroy(engine::ecs::Systems&) {
    bufferList.clear();
    for (auto& buffer : drawMeshBuffers) {
        buffer.reset();
    }
}

void DrawSpriteSingleSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld()
                  .GetFilter<TransformComponent, SpriteComponent, SpriteIndexComponent, ColorComponent>();
    if (auto* service = systems.GetShared<GameService>()) {
        camerService = service->GetService<CameraService>();
    }
}

void DrawSpriteSingleSystem::Run(engine::ecs::Systems&) {
    engine::Renderer& renderer = engine::Renderer::Instance();
    // Without a camera of its own the battle shows through the one the ground draws with.
    const engine::Camera* battleCamera = camerService != nullptr && camerService->Camera() != nullptr
                                             ? camerService->Camera()
                                             : MapComponent::GroundCamera();
    if (battleCamera == nullptr) {
        return;
    }
    const engine::Camera& camera = *battleCamera;
    const FrameContentMgr& frames = FrameContentMgr::Instance();
    auto& pools = GameMgr::Instance().Pool();
    for (int entity : filter->Entities()) {
        const SpriteIndexComponent& sprite = pools.SpriteIndexPool->Get(entity);
        const FrameContent* content = frames.GetFrameConent(sprite.index);
        if (content == nullptr) {
            continue;
        }
        const FrameContent::FrameUVInfo& frame = content->GetSpriteUVInfo(sprite.state, sprite.stateIndex);
        const int layer = frames.GetMaterialInstance(frame.matIndex).layer;
        const glm::mat4 matrix = SpriteMatrix(pools.TransformPool->Get(entity), frame.size, layer);
        const ColorComponent& color = pools.ColorPool->Get(entity);
        const auto asColor = [](const glm::vec4& c) { return engine::Color{c.r, c.g, c.b, c.a}; };
        renderer.DrawSprite(camera, *frame.sprite, matrix, asColor(color.mainColor), asColor(color.lerpColor),
                            layer);
    }
}

void DrawObjectSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<TransformComponent, GameObjectComponent>();
    rootObject = engine::Scene::Main().Create("GameObjects");
}

void DrawObjectSystem::Run(engine::ecs::Systems&) {
    engine::SceneObject* root = rootObject.Get();
    auto& pools = GameMgr::Instance().Pool();
    constexpr float degrees = 180.0f / std::numbers::pi_v<float>;
    for (int entity : filter->Entities()) {
        GameObjectComponent& link = pools.GameObjectPool->Get(entity);
        engine::SceneObject* object = link.gameObject.Get();
        if (object == nullptr) {
            continue;
        }
        if (!link.isAttach) {
            object->SetParent(root);
            link.isAttach = true;
        }
        const TransformComponent& t = pools.TransformPool->Get(entity);
        object->SetPosition({t.position, RendererUtils::LayerDepth(link.layer)});
        object->SetLocalEulerAngles(
            {t.isFlipY ? 180.0f : 0.0f, t.isFlipX ? 180.0f : 0.0f, -t.rotation * degrees});
        object->SetLocalScale({t.scale, 1.0f});
    }
}

void DrawObjectSystem::Destroy(engine::ecs::Systems&) {
    if (engine::SceneObject* root = rootObject.Get()) {
        root->Destroy();
    }
    rootObject = {};
}

} // namespace GameSystems
