#pragma once

#include "battle/bridge/Attributes.h"
#include "battle/world/Behaviours.h"
#include "engine/core/ObjectPool.h"

#include <glm/vec2.hpp>

class HeroService;

// Boxes and neutral objects, and what every other kind shares: the row's skills on the first
// update, contact effects on the hero, a flag display and the death animation.
class MonsterBase : public IMonsterBehaviour, public engine::IPoolable {
public:
    void OnInit(const GameConfig::Internal::MonsterCfg& config, int entity, Attributes& attributes) override;
    bool IsEnable() override;
    void OnExit() override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  GameComponents::Physic2D::RigBodyComponent& rigBody) override;
    void OnDie() override {}
    void OnEnterCollistion(int entity2, const std::string& layer,
                           const BroadPhasePhysic2D::ContactInfo& info) override {
        OnCollision(entity2, layer, info);
    }
    void OnStatyCollistion(int entity2, const std::string& layer,
                           const BroadPhasePhysic2D::ContactInfo& info) override {
        OnCollision(entity2, layer, info);
    }
    void Release() override;
    void Clear() override {}

protected:
    virtual void OnCollision(int entity2, const std::string& layer,
                             const BroadPhasePhysic2D::ContactInfo& info);
    // After the first update's own work.
    virtual void OnStart() {}
    // The first update's work: where it was born and its skills.
    void Start(const GameComponents::Common::TransformComponent& transform);
    // DIRECTION toward the hero, (0, 0) on top of it.
    void PointAtHero(const GameComponents::Common::TransformComponent& transform);

    int entity = -1;
    const GameConfig::Internal::MonsterCfg* config = nullptr;
    Attributes* attributes = nullptr;
    bool isStart = false;
    AttributeRef<bool> attrIsLive;
    AttributeRef<float> attrDamage;
    AttributeRef<float> attrMoveSpeed;
    AttributeRef<float> attrHP;
    AttributeRef<glm::vec2> attrDirection;
    glm::vec2 bronPosition{0.0f};
    int flagEntity = -1;
    HeroService* heroService = nullptr;
};

// Normal, advanced and elite monsters: they chase along the direction the chase job computed.
class MonsterNormal final : public MonsterBase {
public:
    void OnInit(const GameConfig::Internal::MonsterCfg& config, int entity, Attributes& attributes) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  GameComponents::Physic2D::RigBodyComponent& rigBody) override;
};

// Straight at the hero until the travel budget is spent, which counts as a death.
class MonsterTraveller : public MonsterBase {
public:
    void OnInit(const GameConfig::Internal::MonsterCfg& config, int entity, Attributes& attributes) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  GameComponents::Physic2D::RigBodyComponent& rigBody) override;
    bool IsEnable() override;

protected:
    void OnStart() override { position = bronPosition; }
    virtual void Face(GameComponents::Common::TransformComponent& transform) = 0;

    glm::vec2 position{0.0f};
    float distance = 0.0f;
};

// Turns toward the hero as it goes.
class MonsterRemotely final : public MonsterTraveller {
protected:
    void Face(GameComponents::Common::TransformComponent& transform) override;
};

// Keeps the facing it was born with.
class MonsterRush final : public MonsterTraveller {
public:
    void OnInit(const GameConfig::Internal::MonsterCfg& config, int entity, Attributes& attributes) override;

protected:
    void Face(GameComponents::Common::TransformComponent&) override {}
};

// Flips toward the target outside a 0.01 dead zone.
void FaceToward(GameComponents::Common::TransformComponent& transform, float targetX);
