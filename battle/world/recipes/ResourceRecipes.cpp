/*
 * Makes the entity that shows a configured resource and hands back its content, which gives the
 * border and the duration. A prefab resource first tries a pooled scene object; when there is
 * none, and for the other types, the same name looks up a frame asset for a sprite entity.
 * Whichever way is taken, the content handed back is not null.
 */
#include "battle/world/GameMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/anim/PrefabContent.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneObjectPool.h"

// The entities that show a configured resource, and the displays built on them.

using GameConfig::Enum::ResourceType;
using GameDefine::ResourcePath;

namespace {

// Stands in when not even "Default" could be registered, so recipes still size their colliders.
class MissingContent final : public IResourceContent {
public:
    glm::mat2 GetBorder() const override { return {glm::vec2(0.5f), glm::vec2(0.0f)}; }
    float GetDuration() const override { return 0.0f; }
};

// One shared instance that lasts as long as the program, so the pointer handed out needs no owner.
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

int GameMgr::CreateResourceContent(const GameConfig::Struct::Resource& res, ResourcePath path,
                                   glm::vec2 position, const IResourceContent*& content) {
    return CreateResourceContent(res.Type, res.ID, path, position, content);
}

int GameMgr::CreateResourceContent(ResourceType type, const std::string& id, ResourcePath path,
                                   glm::vec2 position, const IResourceContent*& content) {
    const std::string name = GameDefine::ResourcePathDefine::GetResourcePath(path, id);
    if (type == ResourceType::PREFAB) {
        if (engine::SceneObject* instance = TakeInstance(name)) {
            auto* prefab = instance->GetComponent<PrefabContent>();
            // An instance that comes back from the pool may already carry the component; a second
            // one must not pile up.
            if (prefab == nullptr)
                prefab = instance->AddComponent<PrefabContent>();
            content = prefab;
            // The layer is the prefab's own, whereas the sprite entities below are made with 0.
            return AddGameObject(position, instance, RenderLayer::GetLayerValue(prefab->rendererLayer), true);
        }
        engine::log::Error("resource {}: the template cannot be made; shown as its frame asset", name);
    }
    // The lookup fills this in, and the sprite entity then finds its frames by it.
    int index = 0;
    content = FrameContentMgr::Instance().GetFrameConent(name, index);
    if (content == nullptr) {
        engine::log::Error("resource {}: not even the default visual is registered", name);
        content = &kMissingContent;
    }
    switch (path) {
    case ResourcePath::Follower:
    case ResourcePath::Hero:
    case ResourcePath::Monster:
        return CreateSprite(position, index, 0);
    default:
        return CreateInstanceSprite(position, index, 0);
    }
}
