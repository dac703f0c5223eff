#pragma once

#include "battle/world/Behaviours.h"
#include "engine/core/ObjectPool.h"
#include "shell/math/AABB.h"

#include <glm/vec2.hpp>

#include <string>

class BulletNormal;

// How a bullet moves: made once per bullet by the bullet service from the row's movement kind.
template <typename T> class IBulletMoveAction : public IMemoryDispose {
public:
    virtual void OnInit(T& bullet) = 0;
    virtual void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform, T& bullet) = 0;
};

// The one bullet behaviour: moves by its movement, counts hits and bounces, starts the row's hit and
// exit effects, and ends by its limits.
class BulletNormal final : public IBulletBehaviour, public engine::IPoolable {
public:
    // Grace time of a bullet whose caster has gone.
    static constexpr float AutoDeleteTime = 2.0f;

    void OnInit(const GameConfig::Internal::BulletCfg& config, int caster, int entity, int ownerEntity,
                int parent, float damageRaito, const BulletAttribute& attributies) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform) override;
    bool IsEnable() override;
    void OnEnterCollistion(int entity2, const std::string& layer,
                           const BroadPhasePhysic2D::ContactInfo& info) override;
    void OnStatyCollistion(int entity2, const std::string& layer,
                           const BroadPhasePhysic2D::ContactInfo& info) override;
    void OnCasterAttributeChange(int attr, float value) override;
    void OnExit() override;
    void Release() override;
    void Clear() override;

    // What movements read and write.
    const BulletAttribute& Attrs() const { return attributes; }
    const GameConfig::Internal::BulletCfg& Config() const { return *config; }
    int CasterEntity() const { return casterEntity; }
    int Entity() const { return entity; }
    int OwnerEntity() const { return ownerEntity; }
    // Bounces left: `Reflect` 1 or more with fewer bounces so far; never for 0; always below 0.
    bool CheckReflectTimes() const;
    // With the hero's keep-time bonus.
    float GetMaxDuration() const;
    // The bullet ends in the next bullet pass.
    void Exit() { running = false; }
    // Takes the new direction and counts one bounce.
    void OnReflect(glm::vec2 direction);
    void SetWarningPosition(glm::vec2 position) { waringPosition = position; }
    // For a monster's bullet the hero; for the hero's a random live monster in the box, else the
    // caster's own position (and false).
    bool GetRandomTargetPosition(const BroadPhasePhysic2D::AABBStruct& box, glm::vec2& position) const;

private:
    bool CheckEffectTimes() const;
    void OnHit(int target, const std::string& layer, const BroadPhasePhysic2D::ContactInfo& info, bool stay);
    void StartEffects(const std::vector<GameConfig::Struct::EffetInfo>& effects,
                      const EffectParamList& params) const;
    void RemoveWarning();
    // A moment bullet leaves the collision pass after its first frame.
    void RemoveBodyNextFrame() const;

    int casterEntity = -1;
    int ownerEntity = -1;
    int entity = -1;
    int parent = -1;
    float damageRaito = 1.0f;
    bool running = false;
    float autoDeleteTime = AutoDeleteTime;
    const GameConfig::Internal::BulletCfg* config = nullptr;
    float extraPreDruration = 0.0f;
    BulletAttribute attributes;
    int warnEffect = -1;
    float effectDelayTime = 0.0f;
    bool isMonmentDelete = false;
    IBulletMoveAction<BulletNormal>* bulletMoveAction = nullptr;
    glm::vec2 waringPosition{0.0f};
};
