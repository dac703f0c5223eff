/*
 * Turns contacts between collision layers into calls on the behaviours stored in monster and
 * bullet components. PreInit fetches the two pools, builds the layers and registers callbacks per
 * layer; most callbacks pass an enter flag to the Route method of their layer, which picks the
 * behaviour to tell from the other side's layer name, and Call delivers it. Throughout, entity1 is
 * taken to be on the layer the callback was registered for and entity2 on the layer named by the
 * argument. The callbacks read the pools, so PreInit has to come first.
 */
#include "battle/world/physics/CollisionEventSystem.h"

namespace GameSystems {

using BroadPhasePhysic2D::ContactInfo;
using Names = GameDefine::CollisionLayer;

namespace {

// The entity and layer passed on describe the other party of the contact, not the owner of the
// behaviour. A null behaviour drops the contact, which is how entities without the wanted
// component are skipped.
void Call(ICollistionListener* behaviour, bool enter, int entity, const std::string& layer,
          const ContactInfo& info) {
    if (behaviour == nullptr) {
        return;
    }
    if (enter) {
        behaviour->OnEnterCollistion(entity, layer, info);
    } else {
        behaviour->OnStatyCollistion(entity, layer, info);
    }
}

} // namespace

void CollisionEventSystem::PreInit(engine::ecs::Systems& systems) {
    engine::ecs::World& world = systems.GetWorld();
    monsterPool = &world.GetPool<GameComponents::Element::MonsterComponent>();
    bulletPool = &world.GetPool<GameComponents::Skill::BulletComponent>();
    collision = BroadPhasePhysic2D::MakeBattleLayers();
    // A deleted entity leaves every contact set, so a new one on its id starts with an enter.
    world_ = &world;
    // The lambda captures nothing, so it does not depend on this object; the returned handle is
    // kept because Destroy needs it to unregister.
    deleteListener_ =
        world.AddDeleteListener([](int entity) { BroadPhasePhysic2D::GameCollision::RemoveEntity(entity); });
    // Wraps a member function as a listener. The wrapper holds a raw this, so the system must stay
    // at the same address for as long as the layers can report contacts.
    const auto bind = [this](auto method) {
        return [this, method](int e1, int e2, const std::string& layer, const ContactInfo& info) {
            (this->*method)(e1, e2, layer, info);
        };
    };
    collision->GetCollisionLayerByName(Names::Hero)
        .AddEnterEventListener(bind(&CollisionEventSystem::OnEnterHeroEvent))
        .AddStayEventListener(bind(&CollisionEventSystem::OnStayHeroEvent));
    collision->GetCollisionLayerByName(Names::Monster)
        .AddEnterEventListener(bind(&CollisionEventSystem::OnEnterMonsterEvent))
        .AddStayEventListener(bind(&CollisionEventSystem::OnStayMonsterEvent));
    // Hero bullets get no stay listener, so a bullet meeting a bullet is reported on enter and not
    // again while they overlap.
    collision->GetCollisionLayerByName(Names::HeroBullet)
        .AddEnterEventListener(bind(&CollisionEventSystem::OnEnterHeroBulletEvent));
    collision->GetCollisionLayerByName(Names::Neutral)
        .AddEnterEventListener(bind(&CollisionEventSystem::OnEnterNeutralEvent))
        .AddStayEventListener(bind(&CollisionEventSystem::OnStayNeutralEvent));
}

void CollisionEventSystem::Destroy(engine::ecs::Systems&) {
    // The null check lets Destroy run without a PreInit, or a second time, without removing a
    // listener twice.
    if (world_ != nullptr) {
        world_->RemoveDeleteListener(deleteListener_);
        world_ = nullptr;
    }
    collision.reset();
}

// Has is asked before Get, so an entity lacking the component gives null, which Call accepts.
ICollistionListener* CollisionEventSystem::MonsterOf(int entity) const {
    return monsterPool->Has(entity) ? monsterPool->Get(entity).behaviour : nullptr;
}

ICollistionListener* CollisionEventSystem::BulletOf(int entity) const {
    return bulletPool->Has(entity) ? bulletPool->Get(entity).behaviour : nullptr;
}

// Contacts of a hero are told to the other side: the monster or monster bullet in entity2 hears
// about the hero in entity1. Other layers are ignored.
void CollisionEventSystem::RouteHero(bool enter, int entity1, int entity2, const std::string& layer,
                                     const ContactInfo& info) {
    if (layer == Names::Monster) {
        Call(MonsterOf(entity2), enter, entity1, Names::Hero, info);
    } else if (layer == Names::MonsterBullet) {
        Call(BulletOf(entity2), enter, entity1, Names::Hero, info);
    }
}

// Here only hero bullets are answered; a monster touching a hero is handled by RouteHero.
void CollisionEventSystem::RouteMonster(bool enter, int entity1, int entity2, const std::string& layer,
                                        const ContactInfo& info) {
    if (layer == Names::HeroBullet) {
        Call(BulletOf(entity2), enter, entity1, Names::Monster, info);
    }
}

// The receiver changes sides here. A bullet in entity2 is told about the neutral entity, but for a
// hero or monster it is the neutral entity1 whose behaviour is called, looked up in the monster
// pool, with the visitor's own layer passed on.
void CollisionEventSystem::RouteNeutral(bool enter, int entity1, int entity2, const std::string& layer,
                                        const ContactInfo& info) {
    if (layer == Names::HeroBullet || layer == Names::MonsterBullet) {
        Call(BulletOf(entity2), enter, entity1, Names::Neutral, info);
    } else if (layer == Names::Hero || layer == Names::Monster) {
        Call(MonsterOf(entity1), enter, entity2, layer, info);
    }
}

void CollisionEventSystem::OnEnterHeroEvent(int entity1, int entity2, const std::string& layer,
                                            const ContactInfo& info) {
    RouteHero(true, entity1, entity2, layer, info);
}

void CollisionEventSystem::OnStayHeroEvent(int entity1, int entity2, const std::string& layer,
                                           const ContactInfo& info) {
    RouteHero(false, entity1, entity2, layer, info);
}

void CollisionEventSystem::OnEnterMonsterEvent(int entity1, int entity2, const std::string& layer,
                                               const ContactInfo& info) {
    RouteMonster(true, entity1, entity2, layer, info);
}

void CollisionEventSystem::OnStayMonsterEvent(int entity1, int entity2, const std::string& layer,
                                              const ContactInfo& info) {
    RouteMonster(false, entity1, entity2, layer, info);
}

void CollisionEventSystem::OnEnterNeutralEvent(int entity1, int entity2, const std::string& layer,
                                               const ContactInfo& info) {
    RouteNeutral(true, entity1, entity2, layer, info);
}

void CollisionEventSystem::OnStayNeutralEvent(int entity1, int entity2, const std::string& layer,
                                              const ContactInfo& info) {
    RouteNeutral(false, entity1, entity2, layer, info);
}

void CollisionEventSystem::OnEnterHeroBulletEvent(int entity1, int entity2, const std::string& layer,
                                                  const ContactInfo& info) {
    // Only the hero bullet in entity1 is told from here, and always as an enter.
    if (layer == Names::MonsterBullet) {
        Call(BulletOf(entity1), true, entity2, Names::MonsterBullet, info);
    }
}

} // namespace GameSystems
