#pragma once

#include "battle/world/physics/ContactInfo.h"
#include "config/battle/BulletTables.h"
#include "config/battle/EffectRefs.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the battle world needs of the behaviour objects and attribute sets of the battle rules.
// Behaviour objects are pooled: components hand them back with Release when they leave an entity.

// A unit's attribute set and a running buff, both battle rules. Casters share attribute sets
// through shared_ptr, whose deleter returns the set to its pool.
class Attributes;
class Buff;

namespace GameComponents::Common {
struct TransformComponent;
}
namespace GameComponents::Physic2D {
struct RigBodyComponent;
}

class IBehaviour {
public:
    virtual ~IBehaviour() = default;
    virtual void OnExit() = 0;
};

class IMemoryDispose {
public:
    virtual ~IMemoryDispose() = default;
    virtual void Release() = 0;
};

// Contacts routed by the collision layers: the body met and the layer it is reported under.
class ICollistionListener {
public:
    virtual ~ICollistionListener() = default;
    virtual void OnEnterCollistion(int, const std::string&, const BroadPhasePhysic2D::ContactInfo&) {}
    virtual void OnStatyCollistion(int, const std::string&, const BroadPhasePhysic2D::ContactInfo&) {}
};

// Creation parameters of a skill.
class ISkillParams {
public:
    virtual ~ISkillParams() = default;
};

// Run-time parameters of an effect, passed along in a list.
class IEffectParams {
public:
    virtual ~IEffectParams() = default;
};
using EffectParamList = std::vector<std::shared_ptr<const IEffectParams>>;

// A per-wave multiplier of one attribute of a new monster.
struct AttrRatio {
    int attribute = 0;
    float ratio = 1.0f;
};

// A bullet modification collected during the battle, shared by every bullet of its id.
struct BulletModData {
    std::optional<GameConfig::Struct::Resource> modRes;
    float modScale = 0.0f;
    std::vector<GameConfig::Struct::EffetInfo> modHitEffects;
    std::vector<GameConfig::Struct::EffetInfo> modExtraHitEffects;
    std::vector<GameConfig::Struct::EffetInfo> modExtraDestroyEffects;
};

// The running numbers of one bullet.
struct BulletAttribute {
    float moveSpeed = 0.0f;
    int reflectTimes = 0;
    float druation = 0.0f;
    int effectTimes = 0;
    float distance = 0.0f;
    glm::vec2 size{0.0f};
    glm::mat2 border{0.0f}; // half size (first column), offset (second column)
    glm::vec2 position{0.0f};
    float scale = 0.0f;
    glm::vec2 direction{0.0f};
    float effectInterval = 0.0f;
    bool restriction = false;
    int splitTimes = 0;
    std::shared_ptr<BulletModData> modData;
};

// The init steps below are the recipes' last word before a behaviour runs.
class IMonsterBehaviour : public IBehaviour, public IMemoryDispose, public ICollistionListener {
public:
    virtual void OnInit(const GameConfig::Internal::MonsterCfg&, int /*entity*/, Attributes&) {}
    // Once a frame from the monster system while the monster is enabled.
    virtual void OnUpdate(float /*dt*/, GameComponents::Common::TransformComponent&,
                          GameComponents::Physic2D::RigBodyComponent&) {}
    // False turns the monster into a death in the monster system's next pass.
    virtual bool IsEnable() { return true; }
    virtual void OnDie() {}
    virtual void OnExitCollition(int /*entity2*/, const std::string& /*layer*/) {}
};

class ISkillBehaviour : public IBehaviour, public IMemoryDispose {
public:
    virtual void OnInit(const GameConfig::Internal::SkillCfg&, int /*caster*/, int /*entity*/,
                        int /*ownerEntity*/, const ISkillParams*) {}
    virtual void OnUpdate(float) {}
    // False once the skill should end; the skill system then marks it for removal.
    virtual bool IsEnable() { return true; }
    virtual void OnCast() {}
};

class IEffectBehaviour : public IBehaviour, public IMemoryDispose {
public:
    // The kind's own preparation, after the fields are stored.
    virtual void OnInit() {}
    virtual void OnInit(int /*id*/, int /*casterEntity*/, int /*ownerEntity*/, int /*parent*/,
                        float /*damageRatio*/, const EffectParamList& /*userParams*/) {}
    virtual void OnInit(int /*id*/, int /*casterEntity*/, int /*ownerEntity*/, int /*parent*/,
                        float /*damageRatio*/,
                        const std::vector<GameConfig::Struct::EffetParam>& /*configParmas*/) {}
    virtual void OnUpdate(float) {}
    virtual bool IsEnableUpdate() { return true; }
    virtual bool IsEnableExit() { return false; }
};

class IBulletBehaviour : public IBehaviour, public IMemoryDispose, public ICollistionListener {
public:
    virtual void OnInit(const GameConfig::Internal::BulletCfg&, int /*caster*/, int /*entity*/,
                        int /*ownerEntity*/, int /*parent*/, float /*damageRaito*/, const BulletAttribute&) {}
    // Once a frame while enabled; the transform is the bullet's own, changed in place.
    virtual void OnUpdate(float /*dt*/, GameComponents::Common::TransformComponent&) {}
    // Asked once a frame before the update; false ends the bullet.
    virtual bool IsEnable() { return true; }
    // The caster's bullet keep time, speed or size changed.
    virtual void OnCasterAttributeChange(int /*attribute*/, float /*value*/) {}
};
