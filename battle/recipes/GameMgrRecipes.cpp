/*
 * Builds plain battle entities (sprites and fixed bounds), changes their animation state, and
 * takes units, skills, effects and bullets out of play. Creation makes an entity and adds
 * components to the pools the systems read. Removal lets the behaviour exit first, then marks the
 * entity and its children dirty, so the ids stay in use until a later step deletes them. Code that
 * holds an id in between has to test for dirtiness, as ExistCaster does.
 */
#include "battle/rules/Buff.h"
#include "battle/world/GameMgr.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"

#include <vector>

// The recipes of the battle's entities and the removals that start their two-phase deletion.

using GameComponents::Common::ParentComponent;
using GameComponents::Common::TransformComponent;

namespace {

// Writes position, scale and rotation itself instead of relying on what Add leaves in them. The
// reference points into the pool, so use it before adding further transforms.
TransformComponent& Place(GameMgr& mgr, int entity, glm::vec2 position) {
    auto& transform = mgr.Pool().TransformPool->Add(entity);
    transform.position = position;
    transform.scale = glm::vec2(1.0f);
    transform.rotation = 0.0f;
    return transform;
}

// What single and instanced sprites share.
int NewSprite(GameMgr& mgr, glm::vec2 position, int index, int state) {
    const int entity = mgr.World().NewEntity();
    Place(mgr, entity, position);
    auto& pools = mgr.Pool();
    pools.SpriteAnimPool->Add(entity);
    pools.SpriteIndexPool->Add(entity).index = index;
    auto& newState = pools.SpriteNewStatePool->Add(entity);
    newState.state = state;
    // The animation system starts the clip at once.
    newState.force = true;
    return entity;
}

} // namespace

// Gives the sprite its own sprite and colour components, where CreateInstanceSprite adds a single
// instancing component and no colour.
int GameMgr::CreateSprite(glm::vec2 position, int index, int state) {
    const int entity = NewSprite(*this, position, index, state);
    pool->SpritePool->Add(entity);
    pool->ColorPool->Add(entity);
    return entity;
}

int GameMgr::CreateInstanceSprite(glm::vec2 position, int index, int state) {
    const int entity = NewSprite(*this, position, index, state);
    pool->SpriteInstancePool->Add(entity);
    return entity;
}

// Leaves a request for the animation side rather than switching the clip here. A second call
// before the request is taken overwrites the first, so the last state wins.
void GameMgr::ChangeAnimatorState(int entity, const std::string& state) {
    if (!pool->AnimeNewStatePool->Has(entity))
        pool->AnimeNewStatePool->Add(entity);
    pool->AnimeNewStatePool->Get(entity).state = state;
    if (!pool->AnimPool->Has(entity))
        pool->AnimPool->Add(entity);
}

// A request already waiting keeps its force flag. A sprite just made with state 0 and force on,
// then sent here with state 2, still starts state 2 by force; a request added here is not forced.
void GameMgr::ChangeFrameState(int entity, int state) {
    if (!pool->SpriteNewStatePool->Has(entity)) {
        auto& added = pool->SpriteNewStatePool->Add(entity);
        added.state = state;
        added.force = false;
        return;
    }
    pool->SpriteNewStatePool->Get(entity).state = state;
}

int GameMgr::CreateBounds(glm::vec2 position, glm::vec2 size) {
    using namespace GameComponents::Physic2D;
    const int entity = world->NewEntity();
    Place(*this, entity, position);
    auto& collider = world->GetPool<ColliderComponent>().Add(entity);
    collider.ColliderType = ColliderType::Rect;
    collider.Layer = BroadPhasePhysic2D::GameCollision::Instance() != nullptr
                         ? BroadPhasePhysic2D::GameCollision::Instance()->GetLayerIndexByName("Bounds")
                         : 0;
    collider.SetSize(size);
    auto& body = world->GetPool<RigBodyComponent>().Add(entity);
    // No mass: nothing moves it.
    body.SetMass(0.0f);
    // The largest value a 32-bit int holds, so no other body's level can be above it.
    body.CollistionLevel = 2147483647;
    return entity;
}

// A caster marked for deletion still has its component, so the dirty test is what makes it count
// as gone.
bool GameMgr::ExistCaster(int caster) const {
    return caster >= 0 && pool->CasterPool->Has(caster) && !IsDirty(caster);
}

void GameMgr::SetAllDirty(int entity, bool autoDelete) {
    SetDirty(entity, autoDelete);
    SetAllChildDirty(entity, autoDelete);
}

void GameMgr::RemoveAllChild(int parent) {
    for (int child : ChildrenOf(parent))
        Delete(child);
}

// The caller must have checked that the entity has the component. OnExit runs before the marks are
// set, so the behaviour still finds its entity and children unmarked by this removal.
template <typename Components> void GameMgr::RemoveWithBehaviour(Components& components, int entity) {
    auto& component = components.Get(entity);
    if (component.behaviour != nullptr)
        component.behaviour->OnExit();
    component.isDirty = true;
    SetDirty(entity, false);
    SetAllChildDirty(entity, false);
}

// Negative or unknown ids are ignored, so the -1 that AddSkill returns on refusal can be passed
// in.
void GameMgr::RemoveSkill(int e) {
    if (e >= 0 && pool->SkillPool->Has(e))
        RemoveWithBehaviour(*pool->SkillPool, e);
}

void GameMgr::RemoveEffect(int entity) {
    if (entity >= 0 && pool->EffectPool->Has(entity))
        RemoveWithBehaviour(*pool->EffectPool, entity);
}

void GameMgr::RemoveBullet(int entity) {
    if (entity < 0 || !pool->BulletPool->Has(entity))
        return;
    BroadPhasePhysic2D::GameCollision::RemoveEntity(entity);
    RemoveWithBehaviour(*pool->BulletPool, entity);
}

void GameMgr::RemoveMonster(int entity) {
    if (entity < 0 || !pool->MonsterPool->Has(entity))
        return;
    // It stops colliding at once, before its deletion.
    BroadPhasePhysic2D::GameCollision::RemoveEntity(entity);
    // GetRandomMonster requires this component in its filter, so once it is deleted the dying
    // monster can no longer be picked as a target.
    auto& refs = world->GetPool<GameComponents::Physic2D::BroadphaseRefComponent>();
    if (refs.Has(entity))
        refs.Del(entity);
    auto& bodies = world->GetPool<GameComponents::Physic2D::RigBodyComponent>();
    if (bodies.Has(entity))
        bodies.Del(entity);
    if (auto* behaviour = pool->MonsterPool->Get(entity).behaviour)
        behaviour->OnExit();
    // Last, because it releases the buffs and marks the entity; the behaviour's OnExit above still
    // sees the monster with both intact.
    RemoveCaster(entity);
}

void GameMgr::ReleaseBuffs(int casterEntity) {
    if (casterEntity < 0 || !pool->CasterPool->Has(casterEntity)) {
        return;
    }
    // Cleared without removal reports; the buffs go back to their pool.
    auto buffs = std::move(pool->CasterPool->Get(casterEntity).buffs);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly. From
    // here on the caster shows no buffs while the old ones are cleared below.
    pool->CasterPool->Get(casterEntity).buffs.clear();
    for (auto& [id, list] : buffs) {
        for (Buff* buff : list) {
            buff->Clear();
            Buff::Release(buff);
        }
    }
}

// Also works for an entity without a caster component: ReleaseBuffs returns early and the marking
// still happens.
void GameMgr::RemoveCaster(int casterEntity) {
    ReleaseBuffs(casterEntity);
    SetDirty(casterEntity, false);
    SetAllChildDirty(casterEntity, false);
}
