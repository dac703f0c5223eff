#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/anim/PrefabContent.h"
#include "battle/world/feedback/TextService.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "battle/world/render/RenderLayer.h"
#include "config/battle/EffectTables.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "shell/ConfigMgr.h"

// The entities that show a configured resource, and the displays built on them.

using GameConfig::Enum::ResourceType;
using GameDefine::ResourcePath;

namespace {

// Stands in when not even "Default" could be registered, so recipes still size their colliders.
class MissingContent final : public IResourceContent {
public:
    // The first column is the half size and the second the offset: half a unit to each side,
    // centred. Under a scale of 2 a collider built from it gets half size 1.
    glm::mat2 GetBorder() const override { return {glm::vec2(0.5f), glm::vec2(0.0f)}; }
    float GetDuration() const override { return 0.0f; }
};

// Lives for the whole program, so content pointers to it never dangle.
const MissingContent kMissingContent;

// Scene object under a template from the battle's pool, or null with a logged error.
engine::SceneObject* TakeInstance(const std::string& name) {
    engine::SceneObjectPool* pool = GameComponents::Common::GameObjectComponent::ObjectPool;
    if (pool == nullptr) {
        engine::log::Error("resource {}: no scene-object pool while a battle runs", name);
        return nullptr;
    }
    return pool->Get(name);
}

} // namespace

// Unpacks the row's type and id for the overload below, which does the work.
int GameMgr::CreateResourceContent(const GameConfig::Struct::Resource& res, ResourcePath path,
                                   glm::vec2 position, const IResourceContent*& content) {
    return CreateResourceContent(res.Type, res.ID, path, position, content);
}

int GameMgr::CreateResourceContent(ResourceType type, const std::string& id, ResourcePath path,
                                   glm::vec2 position, const IResourceContent*& content) {
    const std::string name = GameDefine::ResourcePathDefine::GetResourcePath(path, id);
    if (type == ResourceType::PREFAB) {
        if (engine::SceneObject* instance = TakeInstance(name)) {
            // A pooled object may still carry the component from earlier use, so one is added only
            // when it is absent.
            auto* prefab = instance->GetComponent<PrefabContent>();
            if (prefab == nullptr)
                prefab = instance->AddComponent<PrefabContent>();
            content = prefab;
            return AddGameObject(position, instance, RenderLayer::GetLayerValue(prefab->rendererLayer), true);
        }
        engine::log::Error("resource {}: the template cannot be made; shown as its frame asset", name);
    }
    // Reached for frame resources and also for a prefab whose instance could not be had. The index
    // stays 0 unless the lookup sets it.
    int index = 0;
    content = FrameContentMgr::Instance().GetFrameConent(name, index);
    if (content == nullptr) {
        engine::log::Error("resource {}: not even the default visual is registered", name);
        content = &kMissingContent;
    }
    // Followers, heroes and monsters get a sprite of their own with a colour component; other
    // paths, such as bullets, items and effects, are drawn as instances.
    switch (path) {
    case ResourcePath::Follower:
    case ResourcePath::Hero:
    case ResourcePath::Monster:
        return CreateSprite(position, index, 0);
    default:
        return CreateInstanceSprite(position, index, 0);
    }
}

// Queues the first state as a request, the same way ChangeAnimatorState does, instead of starting
// the clip here.
int GameMgr::AddAnimatorObject(glm::vec2 position, engine::SceneObject* gameObject, int layer,
                               const std::string& defualtState) {
    const int entity = AddGameObject(position, gameObject, layer, false);
    pool->AnimPool->Add(entity);
    pool->AnimeNewStatePool->Add(entity).state = defualtState;
    return entity;
}

// Without a service host or a text service the number is dropped silently, so callers need no
// check.
void GameMgr::CreateText(float damage, glm::vec2 position, int index) {
    if (auto* text = service != nullptr ? service->GetService<TextService>() : nullptr)
        text->CalAddMoveText(damage, position, index);
}

int GameMgr::CreateDisplay(ResourceType type, const std::string& id, ResourcePath path, glm::vec2 position) {
    const IResourceContent* content = nullptr;
    const int entity = CreateResourceContent(type, id, path, position, content);
    pool->DelayDeletePool->Add(entity).time = content->GetDuration();
    return entity;
}

int GameMgr::CreateEffectDisplay(int id, int caster) {
    const auto* row = ConfigMgr::Instance().Tables().InEffectResource().GetOrDefault(id);
    if (row == nullptr) {
        engine::log::Error("effect display {}: no such row in InEffectResource; nothing shown", id);
        return -1;
    }
    glm::vec2 half(0.0f);
    auto& colliders = world->GetPool<GameComponents::Physic2D::ColliderComponent>();
    // Without a collider the half size stays zero, which cancels the anchor and leaves the row's
    // offset alone.
    if (caster >= 0 && colliders.Has(caster))
        half = colliders.Get(caster).Size();
    else
        engine::log::Error("effect display {}: caster {} has no collider; anchored at its centre", id,
                           caster);
    const IResourceContent* content = nullptr;
    // The origin is a placeholder; the follow component below decides where the display is shown.
    const int entity = CreateResourceContent(row->Res, ResourcePath::Effect, glm::vec2(0.0f), content);
    auto& follow = pool->FollowPool->Add(entity);
    follow.target = caster;
    // The anchor is counted in half sizes of the caster. With half size (0.5, 0.8), anchor (0, 1)
    // and offset (0, 0.1) the display sits at (0, 0.9) from the caster.
    follow.offset = row->Offset + half * row->Anchor;
    // No speed: it sits on the caster every frame.
    follow.speed = 0.0f;
    return entity;
}
