#pragma once

#include "battle/world/physics/ContactInfo.h"

#include <string>

// What the battle world needs of the behaviour objects and attribute sets of the battle rules.
// Behaviour objects are pooled: components hand them back with Release when they leave an entity.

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

class IMonsterBehaviour : public IBehaviour, public IMemoryDispose, public ICollistionListener {};
class ISkillBehaviour : public IBehaviour, public IMemoryDispose {};
class IEffectBehaviour : public IBehaviour, public IMemoryDispose {};
class IBulletBehaviour : public IBehaviour, public IMemoryDispose, public ICollistionListener {};

// A unit's attribute set and a running buff, both battle rules. Casters share attribute sets
// through shared_ptr, whose deleter returns the set to its pool.
class Attributes;
class Buff;
