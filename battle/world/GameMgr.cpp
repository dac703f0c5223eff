/*
 * Binds the battle's main world to one access point and builds, links and removes entities in it
 * through cached component pools. Active must run before the entity methods are used, and Release
 * ends the binding. Work for later, such as delayed actions, sounds and marking children, is
 * stored as a component on a fresh entity of its own. Parent links are kept twice: the child's
 * ParentComponent is the authority, while `children_` is an index that may hold stale ids until it
 * is pruned. The world's delete listener clears links to an entity that goes away.
 */
#include "battle/world/GameMgr.h"

#include "engine/audio/Audio.h"
#include "engine/ecs/Filter.h"
#include "engine/storage/Preferences.h"
#include "shell/GameDefine.h"

#include <algorithm>

using namespace GameComponents;

// Looks every pool up once so later calls need no lookup by type. The pointers do not own the
// pools and must not be used once the world is gone.
GameMgr::EcsPools::EcsPools(engine::ecs::World& world)
    : DelayExecutePool(&world.GetPool<Common::DelayExecuteComponent>()),
      FrameExecutePool(&world.GetPool<Common::FrameExecuteComponent>()),
      RemovePool(&world.GetPool<Common::RemoveEventComponent>()),
      SetDirtyPool(&world.GetPool<Common::SetDirtyComponent>()),
      DirtyPool(&world.GetPool<Common::DirtyComponent>()),
      ParentPool(&world.GetPool<Common::ParentComponent>()), RefPool(&world.GetPool<Common::RefComponent>()),
      DelayDeletePool(&world.GetPool<Common::DelayDeleteComponent>()),
      TextPool(&world.GetPool<Text::TextComponent>()),
      TransformPool(&world.GetPool<Common::TransformComponent>()),
      ColorPool(&world.GetPool<Rendering::ColorComponent>()),
      CameraClampPool(&world.GetPool<Common::CameraClampComponent>()),
      MapClampPool(&world.GetPool<Common::MapClampComponent>()),
      MapLimitPool(&world.GetPool<Common::MapLimitCompoenet>()),
      SpritePool(&world.GetPool<Rendering::SpriteComponent>()),
      SpriteAnimPool(&world.GetPool<Rendering::SpriteAnimationComponent>()),
      SpriteIndexPool(&world.GetPool<Rendering::SpriteIndexComponent>()),
      SpriteNewStatePool(&world.GetPool<Rendering::SpriteNewStateComponent>()),
      SpriteInstancePool(&world.GetPool<Rendering::SpriteInstanceComponent>()),
      AnimPool(&world.GetPool<Rendering::AnimatorComponent>()),
      AnimeNewStatePool(&world.GetPool<Rendering::AnimatorNewStateCompoent>()),
      GameObjectPool(&world.GetPool<Common::GameObjectComponent>()),
      MonsterPool(&world.GetPool<Element::MonsterComponent>()),
      MonsterDirectionPool(&world.GetPool<Element::MonsterDirectionComponent>()),
      PlayerPool(&world.GetPool<Element::PlayerComponent>()),
      CasterPool(&world.GetPool<Element::CasterComponent>()),
      ItemPool(&world.GetPool<Element::ItemComponent>()),
      ColorChangePool(&world.GetPool<Tween::ColorChangeComponent>()),
      ColorLerpPool(&world.GetPool<Tween::ColorLerpComponent>()),
      SkillPool(&world.GetPool<Skill::SKillComponent>()),
      SkillExtPool(&world.GetPool<Skill::SKillExtComponent>()),
      EffectPool(&world.GetPool<Skill::EffectComponent>()),
      BulletPool(&world.GetPool<Skill::BulletComponent>()),
      BuffPool(&world.GetPool<Skill::BuffEffectComponent>()),
      MoveToPool(&world.GetPool<Tween::MoveToComponent>()),
      ExtrustionToPool(&world.GetPool<Tween::ExtrusionToComponent>()),
      FollowPool(&world.GetPool<Common::FollowComponent>()),
      SoundClipPool(&world.GetPool<Element::SoundClipComponent>()) {}

void GameMgr::Active(engine::ecs::World& mainWorld, GameService& gameService) {
    world = &mainWorld;
    status = std::make_unique<GameStatus>();
    pool = std::make_unique<EcsPools>(mainWorld);
    service = &gameService;
    // The setting is stored inverted: 0 means on, so a player who never touched it gets vibration
    // through the default of 0.
    mVibration = engine::Preferences::Shared().GetInt(GameDefine::SettingDefine::VibrationEnable, 0) == 0;
    // Links left from an earlier battle hold ids of another world and would attach to unrelated
    // entities here.
    children_.clear();
    followers_ = &mainWorld.GetFilter<Common::FollowComponent>();
    // The world may outlive this factory by a moment at tear-down; the token keeps it quiet then.
    mainWorld.AddDeleteListener([this, token = life_.Token()](int entity) {
        // Release drops the pools, so a deletion after it is ignored even while the token is still
        // alive.
        if (token.Alive() && pool) {
            OnEntityDeleted(entity);
        }
    });
}

void GameMgr::Release() {
    pool.reset();
    service = nullptr;
    if (status) {
        status->Release();
        status.reset();
    }
    // Last, because it gives up the singleton itself; no member is touched after it.
    engine::Singleton<GameMgr>::Release();
}

bool GameMgr::Music() {
    auto& audio = engine::Audio::Instance();
    return audio.Enabled(engine::AudioChannel::Music) || audio.Enabled(engine::AudioChannel::Sound);
}

// Music and sound are each stored under their own key; the voice channel follows the switch
// without a key being written here.
void GameMgr::SetMusic(bool on) {
    auto& preferences = engine::Preferences::Shared();
    auto& audio = engine::Audio::Instance();
    preferences.SetInt(GameDefine::SettingDefine::MusicEnable, on ? 1 : 0);
    audio.SetEnabled(engine::AudioChannel::Music, on);
    audio.SetEnabled(engine::AudioChannel::Voice, on);
    preferences.SetInt(GameDefine::SettingDefine::SoundEnable, on ? 1 : 0);
    audio.SetEnabled(engine::AudioChannel::Sound, on);
}

void GameMgr::SetVibration(bool on) {
    // Written inverted to match the test in Active: on is stored as 0, off as 1.
    engine::Preferences::Shared().SetInt(GameDefine::SettingDefine::VibrationEnable, on ? 0 : 1);
    mVibration = on;
}

// The action waits on an entity of its own. EcsComponent::Clear sets IsOver before it destroys the
// worlds, so a reset that calls this during tear-down adds no entity to a world being emptied.
void GameMgr::DelayExecute(std::function<void()> action, float delay) {
    if (GameStatus::IsOver) {
        return;
    }
    auto& delayed = pool->DelayExecutePool->Add(world->NewEntity());
    delayed.handler = std::move(action);
    delayed.delayTime = delay;
}

void GameMgr::FrameExecute(std::function<void()> action) {
    if (GameStatus::IsOver) {
        return;
    }
    pool->FrameExecutePool->Add(world->NewEntity()).handler = std::move(action);
}

int GameMgr::AddGameObject(glm::vec2 position, engine::SceneObject* gameObject, int layer, bool usePool) {
    const int entity = world->NewEntity();
    auto& transform = pool->TransformPool->Add(entity);
    transform.position = position;
    transform.scale = glm::vec2(1.0f);
    transform.rotation = 0.0f;
    auto& object = pool->GameObjectPool->Add(entity);
    object.gameObject = gameObject;
    object.layer = layer;
    object.usePool = usePool;
    return entity;
}

// Each call makes its own request entity, so the same clip asked for twice gives two requests; an
// empty name gives none.
void GameMgr::PlaySound(const std::string& clip) {
    if (clip.empty()) {
        return;
    }
    pool->SoundClipPool->Add(world->NewEntity()).clip = clip;
}

void GameMgr::Delete(int entity) {
    // The caster slot keeps its buff table past a deletion; a later caster on the id starts clean.
    ReleaseBuffs(entity);
    // Through the listener set in Active this also reaches OnEntityDeleted, which unlinks children
    // and followers.
    world->DelEntity(entity);
}

// The first mark wins: on an entity that is already dirty, a later call with another `autoDelete`
// changes nothing.
void GameMgr::SetDirty(int entity, bool autoDelete) {
    if (entity < 0 || IsDirty(entity)) {
        return;
    }
    auto& dirty = pool->DirtyPool->Add(entity);
    dirty.autoDelete = autoDelete;
    dirty.refCount = 0;
    // Takes over the references still open at this moment. With a count of 3 the mark starts at 3
    // and RemoveRef counts it down from there; with `autoDelete` it starts at 0.
    if (!autoDelete && pool->RefPool->Has(entity)) {
        dirty.refCount = pool->RefPool->Get(entity).count;
    }
}

bool GameMgr::IsDirty(int entity) const {
    return entity >= 0 && pool->DirtyPool->Has(entity);
}

void GameMgr::AddRef(int parent, int child) {
    if (parent < 0 || child < 0) {
        return;
    }
    if (pool->RefPool->Has(parent)) {
        pool->RefPool->Get(parent).count += 1;
    } else {
        pool->RefPool->Add(parent).count = 1;
    }
    SetParent(parent, child, false);
}

void GameMgr::RemoveRef(int parent, int child) {
    if (parent < 0 || child < 0) {
        return;
    }
    // Once the parent is dirty only the copy in its mark is counted. After two AddRef calls and
    // SetDirty(parent, false), one RemoveRef takes the mark from 2 to 1 and leaves RefComponent at
    // 2. The parent link itself stays in place.
    if (IsDirty(parent)) {
        pool->DirtyPool->Get(parent).refCount -= 1;
    } else if (pool->RefPool->Has(parent)) {
        pool->RefPool->Get(parent).count -= 1;
    }
}

// A child has a single ParentComponent, so a new parent overwrites the old one. The old parent's
// list still holds the child's id until Prune drops it.
void GameMgr::SetParent(int parent, int child, bool syncTransform) {
    auto& link = pool->ParentPool->Has(child) ? pool->ParentPool->Get(child) : pool->ParentPool->Add(child);
    link.parent = parent;
    link.syncTransform = syncTransform;
    // A negative parent unlinks the child: the component stays, but no list is kept for it.
    if (parent < 0) {
        return;
    }
    std::vector<int>& children = children_[parent];
    children.push_back(child);
    // Keeps stale and repeated ids from piling up without sorting on every link. If 256 entries
    // prune down to 56, the next pass comes after 200 more links; if all 256 are live, it comes at
    // 512.
    if (children.size() % 256 == 0) {
        Prune(parent, children);
    }
}

std::vector<int> GameMgr::ChildrenOf(int parent) const {
    const auto it = children_.find(parent);
    if (it == children_.end()) {
        return {};
    }
    // Works on a copy, so the stored list stays as it is and the caller may relink or delete the
    // children while walking the result.
    std::vector<int> children = it->second;
    Prune(parent, children);
    return children;
}

// Sorting puts duplicates side by side for std::unique and also gives ChildrenOf its id order.
// With 9 since moved to another parent, {7, 3, 7, 9} becomes {3, 7}.
void GameMgr::Prune(int parent, std::vector<int>& children) const {
    std::sort(children.begin(), children.end());
    children.erase(std::unique(children.begin(), children.end()), children.end());
    std::erase_if(children, [&](int c) {
        return !pool->ParentPool->Has(c) || pool->ParentPool->Get(c).parent != parent;
    });
}

void GameMgr::SetAllChildDirty(int parent, bool autoDelete) {
    // Read before NewEntity, which might hand out the parent's id again if that entity is already
    // gone. Stored with the id, it lets a reused id be told from the parent that was meant.
    const int parentGen = world->Gen(parent);
    auto& request = pool->SetDirtyPool->Add(world->NewEntity());
    request.parent = parent;
    request.parentGen = parentGen;
    request.autoDelete = autoDelete;
}

void GameMgr::OnEntityDeleted(int entity) {
    // Only the target field is changed, not the component's presence, so the filter being walked
    // stays the same.
    for (int follower : followers_->Entities()) {
        auto& follow = pool->FollowPool->Get(follower);
        if (follow.target == entity) {
            follow.target = engine::ecs::NoEntity;
        }
    }
    auto it = children_.find(entity);
    if (it == children_.end()) {
        return;
    }
    // Moved out first, because erasing the map entry destroys the list it holds.
    const std::vector<int> children = std::move(it->second);
    children_.erase(it);
    for (int child : children) {
        // The list may be stale: a child that has since moved to another parent must keep that
        // link.
        if (pool->ParentPool->Has(child) && pool->ParentPool->Get(child).parent == entity) {
            pool->ParentPool->Get(child).parent = engine::ecs::NoEntity;
        }
    }
}
