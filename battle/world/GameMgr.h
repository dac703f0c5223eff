#pragma once

#include "battle/world/Components.h"
#include "battle/world/GameStatus.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "engine/ecs/World.h"
#include "shell/GameDefine.h"
#include "shell/math/AABB.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class GameService;
class IResourceContent;
namespace GameConfig::Internal {
class EffectBuffCfg;
} // namespace GameConfig::Internal

// The battle world's facade and entity factory; bound to one battle by the host.
class GameMgr : public engine::Singleton<GameMgr> {
public:
    // The component pools of the main world.
    struct EcsPools {
        explicit EcsPools(engine::ecs::World& world);

        template <typename T> using P = engine::ecs::Pool<T>*;
        P<GameComponents::Common::DelayExecuteComponent> DelayExecutePool;
        P<GameComponents::Common::FrameExecuteComponent> FrameExecutePool;
        P<GameComponents::Common::RemoveEventComponent> RemovePool;
        P<GameComponents::Common::SetDirtyComponent> SetDirtyPool;
        P<GameComponents::Common::DirtyComponent> DirtyPool;
        P<GameComponents::Common::ParentComponent> ParentPool;
        P<GameComponents::Common::RefComponent> RefPool;
        P<GameComponents::Common::DelayDeleteComponent> DelayDeletePool;
        P<GameComponents::Text::TextComponent> TextPool;
        P<GameComponents::Common::TransformComponent> TransformPool;
        P<GameComponents::Rendering::ColorComponent> ColorPool;
        P<GameComponents::Common::CameraClampComponent> CameraClampPool;
        P<GameComponents::Common::MapClampComponent> MapClampPool;
        P<GameComponents::Common::MapLimitCompoenet> MapLimitPool;
        P<GameComponents::Rendering::SpriteComponent> SpritePool;
        P<GameComponents::Rendering::SpriteAnimationComponent> SpriteAnimPool;
        P<GameComponents::Rendering::SpriteIndexComponent> SpriteIndexPool;
        P<GameComponents::Rendering::SpriteNewStateComponent> SpriteNewStatePool;
        P<GameComponents::Rendering::SpriteInstanceComponent> SpriteInstancePool;
        P<GameComponents::Rendering::AnimatorComponent> AnimPool;
        P<GameComponents::Rendering::AnimatorNewStateCompoent> AnimeNewStatePool;
        P<GameComponents::Common::GameObjectComponent> GameObjectPool;
        P<GameComponents::Element::MonsterComponent> MonsterPool;
        P<GameComponents::Element::MonsterDirectionComponent> MonsterDirectionPool;
        P<GameComponents::Element::PlayerComponent> PlayerPool;
        P<GameComponents::Element::CasterComponent> CasterPool;
        P<GameComponents::Element::ItemComponent> ItemPool;
        P<GameComponents::Tween::ColorChangeComponent> ColorChangePool;
        P<GameComponents::Tween::ColorLerpComponent> ColorLerpPool;
        P<GameComponents::Skill::SKillComponent> SkillPool;
        P<GameComponents::Skill::SKillExtComponent> SkillExtPool;
        P<GameComponents::Skill::EffectComponent> EffectPool;
        P<GameComponents::Skill::BulletComponent> BulletPool;
        P<GameComponents::Skill::BuffEffectComponent> BuffPool;
        P<GameComponents::Tween::MoveToComponent> MoveToPool;
        P<GameComponents::Tween::ExtrusionToComponent> ExtrustionToPool;
        P<GameComponents::Common::FollowComponent> FollowPool;
        P<GameComponents::Element::SoundClipComponent> SoundClipPool;
    };

    using engine::Singleton<GameMgr>::Active;
    // Binds the factory to a battle: the main world, a new GameStatus, the pools, the service
    // container and the vibration setting.
    void Active(engine::ecs::World& mainWorld, GameService& gameService);
    // Drops the pools and the services, releases the status and the singleton itself.
    void Release() override;

    engine::ecs::World& World() const { return *world; }
    GameService* Service() const { return service; }
    EcsPools& Pool() const { return *pool; }

    // One switch for the music, voice and sound channels.
    static bool Music();
    static void SetMusic(bool on);
    static bool Vibration() { return mVibration; }
    static void SetVibration(bool on);

    // Dropped once the battle is over; a delay of 0 runs on the delay system's next pass.
    void DelayExecute(std::function<void()> action, float delay);
    void FrameExecute(std::function<void()> action);
    int AddGameObject(glm::vec2 position, engine::SceneObject* gameObject, int layer, bool usePool);
    void PlaySound(const std::string& clip);
    // At once, with all components.
    void Delete(int entity);

    // Links between entities and the start of their removal; negative entities are ignored.
    void SetDirty(int entity, bool autoDelete);
    bool IsDirty(int entity) const;
    void AddRef(int parent, int child);
    void RemoveRef(int parent, int child);
    void SetParent(int parent, int child, bool syncTransform);
    void SetAllChildDirty(int parent, bool autoDelete);
    void SetAllDirty(int entity, bool autoDelete);
    // Deletes at once every entity whose parent is `parent`.
    void RemoveAllChild(int parent);
    // The entities linked to `parent` now, in id order; costs only their number.
    std::vector<int> ChildrenOf(int parent) const;

    // Resource entities: a scene object from the battle's pool for a PREFAB resource; for a FRAME
    // resource a single sprite for followers, heroes and monsters, else an instanced sprite. Its
    // content gives the border and duration. A template that cannot be made falls back to the
    // frame asset of the same name, a missing frame asset to "Default".
    int CreateResourceContent(const GameConfig::Struct::Resource& res, GameDefine::ResourcePath path,
                              glm::vec2 position, const IResourceContent*& content);
    int CreateResourceContent(GameConfig::Enum::ResourceType type, const std::string& id,
                              GameDefine::ResourcePath path, glm::vec2 position,
                              const IResourceContent*& content);
    // Deleted once the content's duration has run down.
    int CreateDisplay(GameConfig::Enum::ResourceType type, const std::string& id,
                      GameDefine::ResourcePath path, glm::vec2 position);
    // The InEffectResource row on a caster, anchored on its collider; -1, logged, for a missing row.
    int CreateEffectDisplay(int id, int caster);
    // A floating number from the text service; `index` is the glyph sheet.
    void CreateText(float damage, glm::vec2 position, int index);
    int AddAnimatorObject(glm::vec2 position, engine::SceneObject* gameObject, int layer,
                          const std::string& defualtState);

    // Recipes.
    int CreateSprite(glm::vec2 position, int index, int state);
    int CreateInstanceSprite(glm::vec2 position, int index, int state);
    void ChangeAnimatorState(int entity, const std::string& state);
    void ChangeFrameState(int entity, int state);
    // `size` is the half extent; nothing moves the box.
    int CreateBounds(glm::vec2 position, glm::vec2 size);
    bool ExistCaster(int caster) const;
    // Each runs the behaviour's exit and starts the two-phase deletion of the entity and its children.
    void RemoveSkill(int e);
    void RemoveEffect(int entity);
    void RemoveBullet(int entity);
    // Also stops the monster colliding at once.
    void RemoveMonster(int entity);
    void RemoveCaster(int casterEntity);
    // Ends and hands back every buff the caster carries, without removal reports.
    void ReleaseBuffs(int casterEntity);

    // Unit recipes. Skills, effects and bullets are refused with -1 when their caster, owner or
    // parent is marked for removal; a skill also when its caster is dead. An owner of -1 is the
    // caster itself. A skill, monster or bullet whose row's kind has no behaviour makes no entity
    // (-1), logged once per row.
    int AddSkill(int id, int casterEntity, int ownerEntity, const ISkillParams* params);
    int AddHeroSkill(int id);
    void RemoveHeroByIDSkill(int id);
    // Deferred to the delay system's next pass.
    void RemoveHeroSkill(int e);
    int CreateEffect(const GameConfig::Struct::EffetInfo& effectInfo, int casterEntity, int ownerEntity,
                     int parent, float damageRatio, const EffectParamList& effectParams);
    int CreateHero();
    int CreateMonster(glm::vec2 position, int id, std::span<const AttrRatio> attrRatio);
    // Behind the row's warning, when it has one: the monster comes 0.5 s before the warning ends.
    void CreateMonsterFull(glm::vec2 position, int id, std::span<const AttrRatio> attrRatio);
    // `skills` receives the follower's skill entities, acting for `casterEntity`.
    int CreateFollower(int id, glm::vec2 position, int casterEntity, int ownerEntity, int parent,
                       std::vector<int>& skills);
    // Fills in the collider size, border and move speed of `attributes`.
    int CreateBullet(int id, int casterEntity, int ownerEntity, int parent, float damageRaito,
                     BulletAttribute& attributes);
    int CreateItem(glm::vec2 position, int id);
    // Experience drops only by the battle's drop chance.
    void DropItem(glm::vec2 position, int id);
    // A live monster whose broad-phase box overlaps `aabb`, drawn from the battle generator.
    bool GetRandomMonster(const BroadPhasePhysic2D::AABBStruct& aabb, int& entity);
    // Refused silently once the target carries the row's number of overlays.
    void AddBuff(const GameConfig::Internal::EffectBuffCfg& config, float duration, int casterEntity,
                 int ownerEntity, int target, float damageRatio, const EffectParamList& effectParams);
    // Takes the buff out of the target's table and hands it back to its pool.
    void RemoveBuff(int target, int id, Buff* buff);

private:
    template <typename Components> void RemoveWithBehaviour(Components& components, int entity);
    // A deleted entity's children lose their parent and its followers their target, so a reused
    // id never adopts them.
    void OnEntityDeleted(int entity);
    // Keeps each of `children` once, and only those still linked to `parent`.
    void Prune(int parent, std::vector<int>& children) const;
    // The row `id` of `table`, or null with an error logged once per row: ids come from maps,
    // timelines and other rows, so a bad one is the content's fault and must not stop the battle.
    template <typename Table> auto Row(const Table& table, int id);
    // Logs `what` about row `id` of `table`, once per row and battle.
    void ReportRow(std::string_view table, int id, std::string_view what);

    engine::ecs::World* world = nullptr;
    GameService* service = nullptr;
    std::unique_ptr<EcsPools> pool;
    std::unique_ptr<GameStatus> status;
    // Children linked to each parent; ids that have left or moved on are pruned as it grows.
    std::unordered_map<int, std::vector<int>> children_;
    engine::ecs::Filter* followers_ = nullptr;
    // Rows already reported, by table and id.
    std::set<std::pair<std::string_view, int>> reportedRows;
    engine::Lifetime life_;
    static inline bool mVibration = true;
};
