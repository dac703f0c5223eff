#pragma once

#include "battle/world/Behaviours.h"
#include "config/battle/BulletTables.h"
#include "config/battle/EffectRefs.h"
#include "config/battle/UnitTables.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SceneObjectPool;
class Animator;
class SpriteRenderer;
} // namespace engine

// Plain records of the battle's entity world. A type with a static Reset runs it when its slot is
// first made and whenever the component leaves an entity; a type without one is zeroed instead.
// Fields a reset leaves alone keep the slot's last value, so recipes set every field they need.
namespace GameComponents {

namespace Common {

struct TransformComponent {
    glm::vec2 position;
    glm::vec2 scale;
    float rotation; // radians, clockwise from up
    bool isFlipX;
    bool isFlipY;
    glm::mat4 matrix;
    bool useMatrix; // draw with matrix; set by the matrix system
    // Which of the matrix system's writes `matrix` holds, unique within a battle; 0 before the first.
    std::uint64_t matrixRevision;
    static void Reset(TransformComponent& c) {
        c.position = glm::vec2(0.0f);
        c.scale = glm::vec2(1.0f);
        c.rotation = 0.0f;
        c.isFlipX = false;
        c.isFlipY = false;
        c.matrix = glm::mat4(1.0f);
        c.useMatrix = false;
        c.matrixRevision = 0;
    }
};

// What of a parent's transform its syncing children's matrix is made of.
struct ParentPose {
    glm::vec2 position;
    glm::vec2 scale;
    float rotation;
    bool isFlipX;
    bool isFlipY;
    bool operator==(const ParentPose&) const = default;
};

struct ParentComponent {
    int parent;
    bool syncTransform;
    // The pose the child's matrix was last made from, and that write's revision: while both hold,
    // the matrix is not made again.
    ParentPose synced;
    std::uint64_t syncedRevision;
    static void Reset(ParentComponent& c) { c.syncedRevision = 0; }
};

struct SetDirtyComponent {
    int parent;
    // The parent's generation when asked: a request never reaches the children of a later entity
    // that took the same id.
    int parentGen;
    bool autoDelete;
};

struct DirtyComponent {
    bool autoDelete;
    int refCount;
};

struct RefComponent {
    int count;
};

struct DelayDeleteComponent {
    float time;
};

// Fires its subscribers once when it leaves its entity, also when the world goes.
struct RemoveEventComponent {
    struct Subscriber {
        int key;
        std::function<void()> fn;
    };
    std::vector<Subscriber> handler;

    // Returns a key for RemoveHandler.
    int AddHandler(std::function<void()> fn);
    void RemoveHandler(int key);
    static void Reset(RemoveEventComponent& c);
};

struct GameObjectComponent {
    engine::Handle<engine::SceneObject> gameObject;
    int layer; // draw order
    bool isAttach;
    bool usePool;
    // The battle's scene-object pool, set while a battle runs; objects that came from it go back
    // to it, the others are destroyed.
    static inline engine::SceneObjectPool* ObjectPool = nullptr;
    static void Reset(GameObjectComponent& c);
};

struct DelayExecuteComponent {
    float delayTime;
    std::function<void()> handler;
};

struct FrameExecuteComponent {
    std::function<void()> handler;
};

struct FollowComponent {
    int target;
    glm::vec2 offset;
    float speed; // 0 or less jumps to the goal, else the share of the gap closed per second
};

struct CameraClampComponent {};
struct MapClampComponent {};
struct MapLimitCompoenet {};

struct MoveMentComponent {
    glm::vec3 speed;
};

} // namespace Common

namespace Element {

enum class CharacterCamp : int { HERO = 0, MONSTER = 1, NEUTRAL = 2 };

struct CasterComponent {
    std::shared_ptr<Attributes> attributes;
    int parent;
    float destroyTime;
    CharacterCamp camp;
    bool isVirtual;
    std::map<int, std::vector<Buff*>> buffs;
    // Camp, isVirtual and the buff map stay as they were.
    static void Reset(CasterComponent& c) {
        c.attributes.reset();
        c.parent = -1;
        c.destroyTime = 0.0f;
    }
};

struct PlayerComponent {
    int id;
    int entity;
    static void Reset(PlayerComponent&) {}
};

struct MonsterComponent {
    int id;
    int entity;
    GameConfig::Enum::MonsterType type;
    GameConfig::Enum::ImmuneType immuneType;
    glm::vec2 size;
    IMonsterBehaviour* behaviour;
    static void Reset(MonsterComponent& c);
    bool IsSpecial() const;
    bool IsNeutral() const { return type == GameConfig::Enum::MonsterType::NEUTRAL; }
};

struct MonsterDirectionComponent {
    glm::vec2 direction;
    float speedSqr;
    float roundThr;
};

struct ItemComponent {
    int id;
    GameConfig::Enum::InItemType type;
    int entity;
    bool isAbsorb;
    bool isAutoPick;
    bool hasTips;
    float distance; // squared distance to the hero
};

struct SoundClipComponent {
    std::string clip;
};

} // namespace Element

namespace Skill {

struct SKillComponent {
    int parent;
    int casterEntity;
    int id;
    double damage;
    bool isDirty;
    ISkillBehaviour* behaviour;
    void OnExit() const;
    static void Reset(SKillComponent& c);
};

struct EffectComponent {
    int parent;
    int priority;
    int casterEntity;
    bool isDirty;
    int id;
    IEffectBehaviour* behaviour;
    void OnExit() const;
    static void Reset(EffectComponent& c);
};

struct BulletComponent {
    int parent;
    int casterEntity;
    int id;
    bool isDirty;
    bool isBeBlocked;
    IBulletBehaviour* behaviour;
    void OnExit() const;
    static void Reset(BulletComponent& c);
};

struct SKillExtComponent {
    int casterEntity;
    int id;
};

struct BuffEffectComponent {
    static void Reset(BuffEffectComponent&) {}
};

} // namespace Skill

namespace Rendering {

struct ColorComponent {
    glm::vec4 mainColor;
    glm::vec4 lerpColor; // tint over the sprite, strength in alpha
    static void Reset(ColorComponent& c) {
        c.mainColor = glm::vec4(1.0f);
        c.lerpColor = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    }
};

struct SpriteComponent {};

struct SpriteInstanceComponent {
    glm::mat4 matrix;
    glm::vec4 uv;
    glm::vec2 position;
    glm::vec2 scale;
    float rotation;
    bool isFlipX;
    bool isFlipY;
    int index;
    int state;
    int stateIndex;
    int matIndex;
    std::uint64_t matrixRevision;
};

struct SpriteRendererComponent {
    engine::SpriteRenderer* renderer;
    static void Reset(SpriteRendererComponent& c) { c.renderer = nullptr; }
};

struct AnimatorComponent {
    engine::Animator* animator;
    static void Reset(AnimatorComponent& c) { c.animator = nullptr; }
};

struct SpriteIndexComponent {
    int index;
    int state;
    int stateIndex;
    // The asset index stays.
    static void Reset(SpriteIndexComponent& c) {
        c.state = 0;
        c.stateIndex = 0;
    }
};

struct SpriteNewStateComponent {
    int state;
    bool force;
    static void Reset(SpriteNewStateComponent& c) {
        c.state = 0;
        c.force = false;
    }
};

struct AnimatorNewStateCompoent {
    std::string state;
};

struct SpriteAnimationComponent {
    bool loop;
    float deltaTime;
    float during;
    int length;
    static void Reset(SpriteAnimationComponent& c) { c.deltaTime = 0.0f; }
};

} // namespace Rendering

namespace Text {

struct TextComponent {
    int index;
    float life;
    std::vector<int> children;
    int count;
};

} // namespace Text

namespace Tween {

enum class EasingType : int { Linear = 0, ExpIn = 1, ExpOut = 2 };

// Shared by the timed tweens: the fields their resets clear.
template <typename T> void ResetTimed(T& c) {
    c.onComplete = nullptr;
    c.duration = 0.0f;
    c.time = 0.0f;
    c.autoDelete = false;
}

template <typename T> void ResetLerp(T& c) {
    c.onComplete = nullptr;
    c.speed = 0.0f;
    c.min = std::numeric_limits<float>::lowest();
    c.autoDelete = false;
}

struct MoveToComponent {
    glm::vec2 from;
    glm::vec2 to;
    float duration;
    float time;
    bool autoDelete;
    std::function<void()> onComplete;
    static void Reset(MoveToComponent& c) { ResetTimed(c); }
};

struct MoveToTargetComponent {
    glm::vec2 from;
    int target;
    float duration;
    float time;
    bool autoDelete;
    std::function<void()> onComplete;
    static void Reset(MoveToTargetComponent& c) { ResetTimed(c); }
};

struct MoveLerpToComponent {
    glm::vec2 to;
    float speed;
    float min;
    bool autoDelete;
    std::function<void()> onComplete;
    static void Reset(MoveLerpToComponent& c) { ResetLerp(c); }
};

struct MoveLerpToTargetComponent {
    int target;
    float speed;
    float min;
    bool autoDelete;
    std::function<void()> onComplete;
    static void Reset(MoveLerpToTargetComponent& c) { ResetLerp(c); }
};

struct MoveToTargetBezierComponent {
    int target;
    glm::vec2 p1;
    glm::vec2 p2;
    float duration;
    float time;
    bool autoDelete;
    std::function<void()> onComplete;
    static void Reset(MoveToTargetBezierComponent& c) { ResetTimed(c); }
};

struct ExtrusionToComponent {
    float duration;
    float time;
    int curveId;
    bool autoDelete;
    glm::vec2 scale;
    static void Reset(ExtrusionToComponent& c) {
        c.duration = 0.0f;
        c.time = 0.0f;
        c.autoDelete = false;
    }
};

struct ColorLerpComponent {
    glm::vec3 color;
    float time;
    float duration;
    int curveID;
};

struct ColorChangeComponent {
    glm::vec4 color;
    glm::vec4 destColor;
    float time;
    float duration;
    int curveID;
};

} // namespace Tween

} // namespace GameComponents
