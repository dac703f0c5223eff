#pragma once

#include "battle/world/Components.h"
#include "battle/world/physics/GameCollision.h"
#include "engine/ecs/Systems.h"

#include <memory>
#include <string>

namespace GameSystems {

// Sets the battle's collision layers up before any system initialises and routes their contacts to
// the behaviours of bullets and monsters. The contacts arrive inside the physics step.
class CollisionEventSystem : public engine::ecs::System {
public:
    void PreInit(engine::ecs::Systems& systems) override;
    // The layers go with the battle, so no listener outlives the pools it reads.
    void Destroy(engine::ecs::Systems& systems) override;

private:
    using ContactInfo = BroadPhasePhysic2D::ContactInfo;

    void OnEnterHeroEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void OnStayHeroEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void OnEnterMonsterEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void OnStayMonsterEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void OnEnterNeutralEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void OnStayNeutralEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void OnEnterHeroBulletEvent(int entity1, int entity2, const std::string& layer, const ContactInfo& info);

    ICollistionListener* MonsterOf(int entity) const;
    ICollistionListener* BulletOf(int entity) const;
    void RouteHero(bool enter, int entity1, int entity2, const std::string& layer, const ContactInfo& info);
    void RouteMonster(bool enter, int entity1, int entity2, const std::string& layer,
                      const ContactInfo& info);
    void RouteNeutral(bool enter, int entity1, int entity2, const std::string& layer,
                      const ContactInfo& info);

    std::unique_ptr<BroadPhasePhysic2D::GameCollision> collision;
    engine::ecs::World* world_ = nullptr;
    int deleteListener_ = 0;
    engine::ecs::Pool<GameComponents::Element::MonsterComponent>* monsterPool = nullptr;
    engine::ecs::Pool<GameComponents::Skill::BulletComponent>* bulletPool = nullptr;
};

} // namespace GameSystems
