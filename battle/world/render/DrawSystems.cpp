/*
 * Draws the battle's sprites and mirrors entities onto scene objects. One system works in two
 * parallel passes: the first stages instanced sprites and counts them per material, the second
 * writes them into slots laid out in between, and each filled slice is then drawn as a batch. Its
 * matrices are cached on the entities, so an unchanged sprite skips the maths. Another system
 * draws coloured sprites one at a time, and a third passes transforms, sprites and animation
 * requests on to scene objects. All three find their frames through FrameContentMgr.
 */
#include "battle/world/render/DrawSystems.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "engine/ecs/Job.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/SpriteRenderer.h"

#include <cmath>
#include <numbers>

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;

namespace GameSystems {

namespace {

// Written in place, one number at a time: a matrix built aside and copied over stalls the copy.
inline void WriteSpriteMatrix(const TransformComponent& transform, glm::vec2 size, int layer,
                              glm::mat4& out) {
    // Translation x (flip about y, then about x) x turn by -rotation x size, written out.
    // Most sprites never turn; cos and sin of 0 are exactly 1 and 0 without the calls.
    const bool turned = transform.rotation != 0.0f;
    const float c = turned ? std::cos(transform.rotation) : 1.0f;
    const float s = turned ? std::sin(transform.rotation) : 0.0f;
    const float fx = transform.isFlipX ? -1.0f : 1.0f;
    const float fy = transform.isFlipY ? -1.0f : 1.0f;
    const float w = size.x * transform.scale.x;
    const float h = size.y * transform.scale.y;
    // A sprite of 2 by 1, unturned and flipped in x, gets the columns (-2, 0, 0) and (0, 1, 0),
    // with -1 for z.
    out[0][0] = w * fx * c;
    // A quarter turn has c = 0 and s = 1 and sends the x axis to (0, -w), so a positive rotation
    // runs clockwise with y up.
    out[0][1] = -w * fy * s;
    out[0][2] = 0.0f;
    out[0][3] = 0.0f;
    out[1][0] = h * fx * s;
    out[1][1] = h * fy * c;
    out[1][2] = 0.0f;
    out[1][3] = 0.0f;
    out[2][0] = 0.0f;
    out[2][1] = 0.0f;
    // Each flip is a half turn about the other axis and so turns z over as well; two flips cancel
    // out to 1.
    out[2][2] = fx * fy;
    out[2][3] = 0.0f;
    out[3][0] = transform.position.x;
    out[3][1] = transform.position.y;
    out[3][2] = RendererUtils::LayerDepth(layer);
    out[3][3] = 1.0f;
    // The stored matrix stands on the left, so it applies after the sprite's own placement, whose
    // position is then relative to it.
    if (transform.useMatrix) {
        out = transform.matrix * out;
    }
}

// The stored component is checked against the object's each time, as the object may be another
// one by now; the pointer itself is never followed.
template <typename T> T* TakeComponent(engine::SceneObject& object, T*& stored, bool& taken) {
    T* own = object.GetComponent<T>();
    if (own == nullptr) {
        own = object.AddComponent<T>();
    }
    // Tells the caller that this component is new to the entity, so that it can be set up once.
    taken = own != stored;
    stored = own;
    return own;
}

} // namespace

glm::mat4 SpriteMatrix(const TransformComponent& transform, glm::vec2 size, int layer) {
    // Needs no starting value: all sixteen numbers are written before any is read.
    glm::mat4 m;
    WriteSpriteMatrix(transform, size, layer, m);
    return m;
}

void DrawSpriteInstanceSystem::Init(engine::ecs::Systems& systems) {
    engine::ecs::World& world = systems.GetWorld();
    filter = &world.GetFilter<TransformComponent, SpriteInstanceComponent, SpriteIndexComponent>();
    transforms = &world.GetPool<TransformComponent>();
    instances = &world.GetPool<SpriteInstanceComponent>();
    indexes = &world.GetPool<SpriteIndexComponent>();
}

void DrawSpriteInstanceSystem::Run(engine::ecs::Systems&) {
    // Batches live for one run: DrawBatches empties what BuildBatches filled, so slots start from
    // 0 again next frame.
    BuildBatches();
    DrawBatches();
}

void DrawSpriteInstanceSystem::BuildBatches() {
    // The walk keeps the members still while the workers read them.
    engine::ecs::Filter::Walk walk = filter->Entities();
    // Copied into a plain array so that the chunks can reach the members by position.
    members.clear();
    for (int entity : walk) {
        members.push_back(entity);
    }
    const int count = static_cast<int>(members.size());
    constexpr int chunk = engine::ecs::JobChunk;
    // Leftovers of the last frame do no harm: Stage sets matIndex on each of its paths, and the
    // other fields are read only when that is not negative.
    staged.resize(members.size());
    // Rounds up, so a part-filled last chunk gets a tally too: 10 sprites in chunks of 4 would
    // need (10 + 3) / 4 = 3.
    tallies.resize(static_cast<size_t>((count + chunk - 1) / chunk));
    // Each chunk stages its own sprites and counts them per material.
    const FrameContentMgr& frames = FrameContentMgr::Instance();
    engine::ParallelFor(count, chunk, [this, &frames](int begin, int end) {
        // Each chunk counts in a tally of its own, so the workers share no counter. This relies on
        // ranges that start at multiples of the chunk size.
        Tally& tally = tallies[static_cast<size_t>(begin / chunk)];
        tally.next.fill(0);
        tally.firstSeen.clear();
        for (int i = begin; i < end; ++i) {
            Staged& sprite = staged[static_cast<size_t>(i)];
            Stage(members[static_cast<size_t>(i)], frames, sprite);
            // An old count of 0 marks the material's first sprite in this chunk; the increment
            // counts the sprite either way.
            if (sprite.matIndex >= 0 && tally.next[static_cast<size_t>(sprite.matIndex)]++ == 0) {
                tally.firstSeen.push_back(sprite.matIndex);
            }
        }
    });
    // In entity order: buffers are made as their first sprite comes, and each chunk's counts turn
    // into the first slot it fills, so the slots are those that appending one by one would give.
    for (const Tally& tally : tallies) {
        for (int matIndex : tally.firstSeen) {
            auto& buffer = drawMeshBuffers[static_cast<size_t>(matIndex)];
            if (!buffer) {
                // Made between the two parallel passes, so no worker creates a buffer while
                // another reads the array.
                buffer = std::make_unique<DrawMeshBuffer>(matIndex);
                // The array owns the buffer; this list holds plain pointers in order of first
                // appearance, which is also the order in which the batches are sent.
                bufferList.push_back(buffer.get());
            }
        }
    }
    for (DrawMeshBuffer* buffer : bufferList) {
        const auto m = static_cast<size_t>(buffer->MatIndex);
        int total = 0;
        for (const Tally& tally : tallies) {
            total += tally.next[m];
        }
        // A buffer kept from an earlier frame may have no sprites now; it takes 0 slots and stays
        // empty, so it is not drawn.
        int slot = buffer->Take(total);
        for (Tally& tally : tallies) {
            const int taken = tally.next[m];
            // The count gives way to a first slot. In an empty buffer, counts of 3, 0 and 2 from
            // three chunks take 5 slots and become 0, 3 and 3.
            tally.next[m] = slot;
            slot += taken;
        }
    }
    // Must run with the same count and chunk size as the first pass, so that each range meets its
    // own tally and fills slots no other chunk writes.
    engine::ParallelFor(count, chunk, [this](int begin, int end) {
        Tally& tally = tallies[static_cast<size_t>(begin / chunk)];
        for (int i = begin; i < end; ++i) {
            const Staged& sprite = staged[static_cast<size_t>(i)];
            if (sprite.matIndex < 0) {
                continue;
            }
            const auto m = static_cast<size_t>(sprite.matIndex);
            // Stage leaves the staged matrix and uv unset for a cached sprite; they are on the
            // component.
            if (sprite.cached) {
                const SpriteInstanceComponent& cache = instances->Get(members[static_cast<size_t>(i)]);
                drawMeshBuffers[m]->Put(tally.next[m]++, cache.matrix, cache.uv);
            } else {
                drawMeshBuffers[m]->Put(tally.next[m]++, sprite.matrix, sprite.uv);
            }
        }
    });
}

void DrawSpriteInstanceSystem::Stage(int entity, const FrameContentMgr& frames, Staged& out) {
    const TransformComponent& t = transforms->Get(entity);
    const SpriteIndexComponent& sprite = indexes->Get(entity);
    // An entity falls into one chunk only, so a single worker writes its cache.
    SpriteInstanceComponent& cache = instances->Get(entity);
    // Buffers are only read here: a cache whose buffer does not exist yet is recomputed. A parent's
    // matrix is cached by its revision; one set by hand has none and is never cached.
    const bool matrixKnown = !t.useMatrix || t.matrixRevision != 0;
    // A hit needs every input of the matrix and of the frame choice unchanged. A new field that
    // affects either must join this test and the copies below, or sprites would keep an outdated
    // look.
    if (matrixKnown && t.matrixRevision == cache.matrixRevision && t.isFlipX == cache.isFlipX &&
        t.isFlipY == cache.isFlipY && t.position == cache.position && t.rotation == cache.rotation &&
        t.scale == cache.scale && sprite.index == cache.index && sprite.state == cache.state &&
        sprite.stateIndex == cache.stateIndex && drawMeshBuffers[static_cast<size_t>(cache.matIndex)]) {
        out.matIndex = cache.matIndex;
        out.cached = true;
        return;
    }
    // The early returns below leave -1 standing, which keeps the sprite out of the counts and the
    // batches.
    out.matIndex = -1;
    const FrameContent* content = frames.GetFrameConent(sprite.index);
    if (content == nullptr) {
        return;
    }
    const FrameContent::FrameUVInfo& frame = content->GetSpriteUVInfo(sprite.state, sprite.stateIndex);
    // The tallies and buffers are indexed by material, so an index past the limit must stop here.
    if (frame.matIndex >= kMaxMaterials) {
        // Several workers can get here at once; the exchange lets just the first one log.
        if (!warnedFull.exchange(true)) {
            engine::log::Error("more than {} sprite textures in one battle; the rest are not drawn",
                               kMaxMaterials);
        }
        return;
    }
    const int layer = frames.GetMaterialInstance(frame.matIndex).layer;
    out.matIndex = frame.matIndex;
    out.cached = matrixKnown;
    // With a matrix set by hand the result goes to the staged entry and the cache is left alone,
    // since no revision would show a later change.
    if (!matrixKnown) {
        WriteSpriteMatrix(t, frame.size, layer, out.matrix);
        out.uv = frame.uv;
        return;
    }
    cache.matrixRevision = t.matrixRevision;
    cache.isFlipX = t.isFlipX;
    cache.isFlipY = t.isFlipY;
    cache.position = t.position;
    cache.rotation = t.rotation;
    cache.scale = t.scale;
    cache.index = sprite.index;
    cache.state = sprite.state;
    cache.stateIndex = sprite.stateIndex;
    cache.matIndex = frame.matIndex;
    WriteSpriteMatrix(t, frame.size, layer, cache.matrix);
    cache.uv = frame.uv;
}

void DrawSpriteInstanceSystem::DrawBatches() {
    const FrameContentMgr& frames = FrameContentMgr::Instance();
    // Our cameras show everything, so only the one under the interface's draws the battle.
    const std::optional<engine::CameraView> view = engine::Renderer::Instance().SceneView();
    for (DrawMeshBuffer* buffer : bufferList) {
        if (view && buffer->Enabeld() && buffer->MatIndex < frames.MaterialCount()) {
            const MaterialInstance& material = frames.GetMaterialInstance(buffer->MatIndex);
            buffer->DrawMesh(*view, material.texture, material.layer);
        }
        // Cleared even when nothing was drawn, or the next frame would append to these sprites.
        buffer->Clear();
    }
}

void DrawSpriteInstanceSystem::Destroy(engine::ecs::Systems&) {
    // The plain pointers go before the buffers they point to.
    bufferList.clear();
    for (auto& buffer : drawMeshBuffers) {
        buffer.reset();
    }
}

void DrawSpriteSingleSystem::Init(engine::ecs::Systems& systems) {
    // This set needs a ColorComponent, as its sprites are drawn with a main and a lerp colour of
    // their own.
    filter = &systems.GetWorld()
                  .GetFilter<TransformComponent, SpriteComponent, SpriteIndexComponent, ColorComponent>();
    if (const auto* service = systems.GetShared<GameService>()) {
        camerService = service->GetService<CameraService>();
    }
}

void DrawSpriteSingleSystem::Run(engine::ecs::Systems&) {
    engine::Renderer& renderer = engine::Renderer::Instance();
    // Without a camera of its own the battle shows through the scene camera, as the ground does.
    const std::optional<engine::CameraView> view =
        camerService != nullptr && camerService->Camera() != nullptr ? camerService->Camera()->View()
                                                                     : renderer.SceneView();
    if (!view) {
        return;
    }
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
        // Worked out anew each frame; only the instanced sprites keep a cache.
        const glm::mat4 matrix = SpriteMatrix(pools.TransformPool->Get(entity), frame.size, layer);
        const ColorComponent& color = pools.ColorPool->Get(entity);
        const auto asColor = [](const glm::vec4& c) { return engine::Color{c.r, c.g, c.b, c.a}; };
        renderer.DrawSprite(*view, *frame.sprite, matrix, asColor(color.mainColor), asColor(color.lerpColor),
                            layer);
    }
}

void DrawObjectSystem::Init(engine::ecs::Systems& systems) {
    engine::ecs::World& world = systems.GetWorld();
    filter = &world.GetFilter<TransformComponent, GameObjectComponent>();
    rendererFilter = &world.GetFilter<SpriteRendererComponent, SpriteIndexComponent, GameObjectComponent>();
    animatorFilter = &world.GetFilter<AnimatorComponent, AnimatorNewStateCompoent, GameObjectComponent>();
    // Common parent of the linked objects; Destroy ends it with the system.
    rootObject = engine::Scene::Main().Create("GameObjects");
}

void DrawObjectSystem::Run(engine::ecs::Systems& systems) {
    engine::SceneObject* root = rootObject.Get();
    auto& pools = GameMgr::Instance().Pool();
    constexpr float degrees = 180.0f / std::numbers::pi_v<float>;
    for (int entity : filter->Entities()) {
        GameObjectComponent& link = pools.GameObjectPool->Get(entity);
        engine::SceneObject* object = link.gameObject.Get();
        if (object == nullptr) {
            continue;
        }
        // The flag makes this happen once for each link, while the placement below is repeated
        // every frame.
        if (!link.isAttach) {
            object->SetParent(root);
            link.isAttach = true;
        }
        const TransformComponent& t = pools.TransformPool->Get(entity);
        object->SetPosition({t.position, RendererUtils::LayerDepth(link.layer)});
        // The same placement as in WriteSpriteMatrix, given as angles: flips are half turns about
        // the other axis, and the rotation is negated and changed from radians, so pi / 2 becomes
        // -90.
        object->SetLocalEulerAngles(
            {t.isFlipY ? 180.0f : 0.0f, t.isFlipX ? 180.0f : 0.0f, -t.rotation * degrees});
        object->SetLocalScale({t.scale, 1.0f});
    }
    SyncRenderers(systems.GetWorld());
    PlayAnimators(systems.GetWorld());
}

void DrawObjectSystem::SyncRenderers(engine::ecs::World& world) {
    auto& renderers = world.GetPool<SpriteRendererComponent>();
    auto& indexes = world.GetPool<SpriteIndexComponent>();
    auto& links = world.GetPool<GameObjectComponent>();
    const FrameContentMgr& frames = FrameContentMgr::Instance();
    for (int entity : rendererFilter->Entities()) {
        engine::SceneObject* object = links.Get(entity).gameObject.Get();
        const SpriteIndexComponent& sprite = indexes.Get(entity);
        const FrameContent* content = frames.GetFrameConent(sprite.index);
        // Both are checked before TakeComponent, so no renderer is added to an object that has
        // nothing to show.
        if (object == nullptr || content == nullptr) {
            continue;
        }
        bool taken = false;
        engine::SpriteRenderer* renderer = TakeComponent(*object, renderers.Get(entity).renderer, taken);
        // A renderer taken over may carry an order from earlier use. It is reset only on taking,
        // so an order set later stays.
        if (taken) {
            renderer->sortingOrder = 0;
        }
        renderer->SetSprite(*content->GetSpriteUVInfo(sprite.state, sprite.stateIndex).sprite);
    }
}

void DrawObjectSystem::PlayAnimators(engine::ecs::World& world) {
    auto& animators = world.GetPool<AnimatorComponent>();
    auto& requests = world.GetPool<AnimatorNewStateCompoent>();
    auto& links = world.GetPool<GameObjectComponent>();
    for (int entity : animatorFilter->Entities()) {
        if (engine::SceneObject* object = links.Get(entity).gameObject.Get()) {
            bool taken = false;
            TakeComponent(*object, animators.Get(entity).animator, taken)->Play(requests.Get(entity).state);
        }
        // Dropped even when the object has gone, so a request plays at most once and never waits
        // for a later object.
        requests.Del(entity);
    }
}

void DrawObjectSystem::Destroy(engine::ecs::Systems&) {
    if (engine::SceneObject* root = rootObject.Get()) {
        root->Destroy();
    }
    rootObject = {};
}

} // namespace GameSystems
