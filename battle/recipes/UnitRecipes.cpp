/*
 * Builds heroes, monsters, followers, bullets, items, skills, effects and buffs from their config
 * rows. A recipe looks up its row or behaviour first and returns before making an entity if that
 * fails; then it adds components and, where there is a behaviour, hands over to it. Rule services
 * are optional in most recipes, so null checks and neutral defaults run through the code. AddRef
 * ties skills, effects, bullets and followers to a parent, so the removals that mark children can
 * reach them. Pools may move their content as they grow, so components are fetched again after
 * steps that could add more.
 */
#include "battle/bridge/Attributes.h"
#include "battle/rules/Buff.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MonsterService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "config/battle/BulletTables.h"
#include "config/battle/EffectRefs.h"
#include "config/battle/EffectTables.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>
#include <vector>

// The recipes of the battle's units, skills, effects, buffs, bullets and items.

using namespace GameComponents;
using GameConfig::Enum::CollistionShape;
using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::InItemType;
using GameConfig::Enum::MonsterType;
using GameDefine::ResourcePath;

namespace {

// Null when the battle has no service host or the host lacks this service. Callers have to handle
// both the same way.
template <typename T> T* Rules(const GameMgr& mgr) {
    const GameService* service = mgr.Service();
    return service != nullptr ? service->GetService<T>() : nullptr;
}

// -1 stands for no hero service. Callers compare ids with it, so it must not match a real entity.
int HeroEntity(const GameMgr& mgr) {
    const HeroService* hero = Rules<HeroService>(mgr);
    return hero != nullptr ? hero->heroEntity : -1;
}

int LayerIndex(std::string_view name) {
    auto* collision = BroadPhasePhysic2D::GameCollision::Instance();
    return collision != nullptr ? collision->GetLayerIndexByName(name) : 0;
}

// Missing content gives a zero border, and so a collider of no size at the entity's position.
glm::mat2 BorderOf(const IResourceContent* content) {
    return content != nullptr ? content->GetBorder() : glm::mat2(0.0f);
}

// Whatever is not RECT becomes a circle, NONE included, so a recipe that allows NONE has to test
// for it before adding a collider, as CreateBullet does.
Physic2D::ColliderType ShapeType(CollistionShape shape) {
    return shape == CollistionShape::RECT ? Physic2D::ColliderType::Rect : Physic2D::ColliderType::Circle;
}

// A collider of the row's shape, sized and offset by `border` under `scale`.
Physic2D::ColliderComponent& AddCollider(GameMgr& mgr, int entity, CollistionShape shape,
                                         std::string_view layer, glm::vec2 half, glm::vec2 offset,
                                         glm::vec2 scale) {
    // Size and offset scale together, so the shape keeps its place on the visual. Half size (0.5,
    // 0.5) and offset (0, 0.25) under scale 2 become (1, 1) and (0, 0.5).
    auto& collider = mgr.World().GetPool<Physic2D::ColliderComponent>().Add(entity);
    collider.Layer = LayerIndex(layer);
    collider.ColliderType = ShapeType(shape);
    collider.SetSize(half * scale);
    collider.SetOffset(offset * scale);
    return collider;
}

void AddBody(GameMgr& mgr, int entity, float mass, int level) {
    auto& body = mgr.World().GetPool<Physic2D::RigBodyComponent>().Add(entity);
    body.Velocity = glm::vec2(0.0f);
    body.SetMass(mass);
    body.CollistionLevel = level;
}

// Zero or a negative scale in a row counts as not set and gives 1.
float ScaleOr1(float scale) {
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace

// The set takes a table and id pair once, so a bad row asked for every frame is logged a single
// time. The reason is not part of the key: a second, different complaint about the same row stays
// silent.
void GameMgr::ReportRow(std::string_view table, int id, std::string_view what) {
    if (reportedRows.emplace(table, id).second) {
        engine::log::Error("{} row {}: {}, so it makes nothing", table, id, what);
    }
}

// Takes the table's name for the report from the row type itself. The return type is deduced, so
// this definition has to stand above its uses in the file.
template <typename Table> auto GameMgr::Row(const Table& table, int id) {
    const auto* row = table.GetOrDefault(id);
    if (row == nullptr) {
        ReportRow(std::remove_cvref_t<decltype(*row)>::TableName, id, "no such row");
    }
    return row;
}

// The hero is always row 1, and the player component carries the same id. Returns -1 when the row
// is missing.
int GameMgr::CreateHero() {
    const auto* row = Row(ConfigMgr::Instance().Tables().InHero(), 1);
    if (row == nullptr) {
        return -1;
    }
    const auto& cfg = *row;
    const IResourceContent* content = nullptr;
    const int entity = CreateResourceContent(cfg.Res, ResourcePath::Hero, glm::vec2(0.0f), content);
    HeroService* hero = Rules<HeroService>(*this);
    auto& caster = pool->CasterPool->Add(entity);
    if (hero != nullptr) {
        hero->heroEntity = entity;
        // The attributes must be set before the skills are added below, because AddSkill refuses a
        // caster without live attributes. With no hero service the hero is still made, but its
        // skills are refused.
        caster.attributes = hero->NewAttributes();
    }
    caster.camp = Element::CharacterCamp::HERO;
    pool->PlayerPool->Add(entity).id = 1;
    const glm::mat2 border = BorderOf(content);
    const glm::vec2 scale = pool->TransformPool->Get(entity).scale;
    AddCollider(*this, entity, cfg.Shape, "Hero", border[0], border[1], scale);
    AddBody(*this, entity, static_cast<float>(cfg.Mass), cfg.CollisionLevel);
    for (int id : cfg.Skills) {
        // An owner of -1 makes the hero the owner as well as the caster.
        AddSkill(id, entity, -1, nullptr);
    }
    pool->MapLimitPool->Add(entity);
    return entity;
}

// Returns -1 without leaving an entity behind when the row is missing or its kind has no
// behaviour.
int GameMgr::CreateMonster(glm::vec2 position, int id, std::span<const AttrRatio> attrRatio) {
    const auto* row = Row(ConfigMgr::Instance().Tables().InMonster(), id);
    if (row == nullptr) {
        return -1;
    }
    const auto& cfg = *row;
    MonsterService* monsters = Rules<MonsterService>(*this);
    IMonsterBehaviour* behaviour = monsters != nullptr ? monsters->GetBehaviour(cfg.Type) : nullptr;
    // This counts as an error only when a service exists to ask. Without one the monster is built
    // with no behaviour and no attributes.
    if (monsters != nullptr && behaviour == nullptr) {
        ReportRow("InMonster", id, "its kind has no behaviour");
        return -1;
    }
    const IResourceContent* content = nullptr;
    const int entity = CreateResourceContent(cfg.Res, ResourcePath::Monster, position, content);
    const bool neutral = cfg.Type == MonsterType::NEUTRAL;
    auto& caster = pool->CasterPool->Add(entity);
    if (monsters != nullptr) {
        caster.attributes = monsters->NewAttributes(cfg, attrRatio);
    }
    caster.camp = neutral ? Element::CharacterCamp::NEUTRAL : Element::CharacterCamp::MONSTER;
    // A shared copy keeps the attributes reachable for OnInit at the end, without relying on the
    // caster reference staying valid while other components are added.
    std::shared_ptr<Attributes> attributes = caster.attributes;

    auto& monster = pool->MonsterPool->Add(entity);
    monster.id = id;
    monster.entity = entity;
    monster.type = cfg.Type;
    monster.immuneType = cfg.ImmuneType;
    monster.behaviour = behaviour;

    const float scale = ScaleOr1(cfg.Scale);
    pool->TransformPool->Get(entity).scale = glm::vec2(scale);
    // A configured size counts only with both sides set; otherwise the visual's border sizes it.
    glm::mat2 border = BorderOf(content);
    // A configured size also drops the visual's offset. ShapeSize (0.4, 0.6) with Scale 2 gives
    // half size (0.8, 1.2) centred on the monster; (0.4, 0) is ignored and the border is used.
    if (cfg.ShapeSize.x > 0.0f && cfg.ShapeSize.y > 0.0f) {
        border[0] = cfg.ShapeSize;
        border[1] = glm::vec2(0.0f);
    }
    const auto& collider = AddCollider(*this, entity, cfg.Shape, neutral ? "Neutral" : "Monster", border[0],
                                       border[1], glm::vec2(scale));
    // Stores the half size after scaling, as the collider holds it.
    pool->MonsterPool->Get(entity).size = collider.Size();
    AddBody(*this, entity, static_cast<float>(cfg.Mass), cfg.CollisionLevel);
    // Neutral units get no map limit component.
    if (!neutral) {
        pool->MapLimitPool->Add(entity);
    }
    // Runs last, so the behaviour finds the collider, body and transform scale already in place.
    if (behaviour != nullptr && attributes) {
        behaviour->OnInit(cfg, entity, *attributes);
    }
    return entity;
}

// Shows the row's warning visual first and spawns the monster shortly before it ends. A row
// without a warning spawns at once.
void GameMgr::CreateMonsterFull(glm::vec2 position, int id, std::span<const AttrRatio> attrRatio) {
    const auto* cfg = Row(ConfigMgr::Instance().Tables().InMonster(), id);
    if (cfg == nullptr) {
        return;
    }
    if (!cfg->WarnRes) {
        CreateMonster(position, id, attrRatio);
        return;
    }
    const IResourceContent* content = nullptr;
    const int warning = CreateResourceContent(*cfg->WarnRes, ResourcePath::Effect, position, content);
    const float d = content != nullptr ? content->GetDuration() : 0.0f;
    // Added directly: the spawn is not refused once the battle is over.
    auto& shown = pool->DelayExecutePool->Add(warning);
    // The warning entity carries just the time; the spawning work sits on a second entity, since
    // the two end at different moments.
    shown.delayTime = d;
    shown.handler = nullptr;
    auto& spawn = pool->DelayExecutePool->Add(world->NewEntity());
    // The monster appears 0.5 before the warning runs out: a warning of 1.5 spawns it at 1.0.
    spawn.delayTime = d - 0.5f;
    // The span only views the caller's data, which may be gone when this runs, so the ratios are
    // copied into the handler.
    spawn.handler = [this, position, id,
                     ratios = std::vector<AttrRatio>(attrRatio.begin(), attrRatio.end())] {
        CreateMonster(position, id, ratios);
    };
}

// Fills the caller's list with the skill entities in the order of the row's skills. On a missing
// row it returns -1 and leaves the list as it was.
int GameMgr::CreateFollower(int id, glm::vec2 position, int casterEntity, int ownerEntity, int parent,
                            std::vector<int>& skills) {
    const auto* row = Row(ConfigMgr::Instance().Tables().InFollower(), id);
    if (row == nullptr) {
        return -1;
    }
    const auto& cfg = *row;
    const IResourceContent* content = nullptr;
    const int entity = CreateResourceContent(cfg.Res, ResourcePath::Follower, position, content);
    pool->CasterPool->Add(entity).parent = parent;
    auto& follow = pool->FollowPool->Add(entity);
    follow.target = ownerEntity;
    follow.speed = cfg.Speed;
    follow.offset = cfg.Offset;
    pool->TransformPool->Get(entity).scale = glm::vec2(ScaleOr1(cfg.Scale));
    // Sized in advance so that slot i belongs to the row's skill i; a refused skill leaves -1 in
    // its slot.
    skills.assign(cfg.Skills.size(), -1);
    for (size_t i = 0; i < cfg.Skills.size(); ++i) {
        // The caster supplies the attributes and the follower is the owner, so the skill becomes a
        // child of the follower, not of the caster.
        skills[i] = AddSkill(cfg.Skills[i], casterEntity, entity, nullptr);
    }
    AddRef(parent, entity);
    return entity;
}

// Builds the bullet from its row, the optional modifications and the caster's attributes. It also
// writes size, border and speed back into the caller's attributes, so reusing that object for
// another bullet carries them over.
int GameMgr::CreateBullet(int id, int casterEntity, int ownerEntity, int parent, float damageRaito,
                          BulletAttribute& attributes) {
    // A caster, parent or owner already marked for deletion makes no new bullets.
    if (IsDirty(casterEntity) || IsDirty(parent) || IsDirty(ownerEntity)) {
        return -1;
    }
    const auto* row = Row(ConfigMgr::Instance().Tables().InBullet(), id);
    if (row == nullptr) {
        return -1;
    }
    const auto& cfg = *row;
    // A copy, so a modification can swap the visual without touching the shared config row.
    GameConfig::Struct::Resource res = cfg.Res;
    float baseScale = ScaleOr1(cfg.Scale);
    if (const BulletModData* mod = attributes.modData.get()) {
        if (mod->modRes) {
            res = *mod->modRes;
        }
        // A modified scale replaces the row's scale instead of multiplying it; zero or less means
        // no change.
        if (mod->modScale > 0.0f) {
            baseScale = mod->modScale;
        }
    }
    const auto* caster = pool->CasterPool->Has(casterEntity) ? &pool->CasterPool->Get(casterEntity) : nullptr;
    const Attributes* casterAttributes = caster != nullptr ? caster->attributes.get() : nullptr;
    // Caster attributes act as multipliers, so a missing caster or attribute gives 1 and changes
    // nothing.
    const auto casterOr1 = [casterAttributes](int attribute) {
        return casterAttributes != nullptr ? casterAttributes->GetOr<float>(attribute, 1.0f) : 1.0f;
    };
    // A row scale of 0 counts as 1; with a modified scale of 1.5 and a caster bullet size of 1.2
    // the result is 1.8.
    const float scale = baseScale * casterOr1(AttrCharMap::BULLET_SIZE);
    BulletService* bullets = Rules<BulletService>(*this);
    IBulletBehaviour* behaviour = bullets != nullptr ? bullets->GetBehaviour(cfg.Type) : nullptr;
    if (bullets != nullptr && behaviour == nullptr) {
        ReportRow("InBullet", id, "its kind has no behaviour");
        return -1;
    }

    const IResourceContent* content = nullptr;
    const int entity = CreateResourceContent(res, ResourcePath::Bullet, attributes.position, content);
    auto& bullet = pool->BulletPool->Add(entity);
    bullet.casterEntity = casterEntity;
    bullet.id = id;
    bullet.parent = parent;
    bullet.isBeBlocked = cfg.BeBlocked;
    auto& transform = pool->TransformPool->Get(entity);
    transform.scale = glm::vec2(scale);
    transform.rotation = MathHelper::Angle(attributes.direction);
    // Art drawn facing one way: mirrored toward the right, always turned the same way round.
    if (cfg.IsFlipX) {
        // The flip must be read before the sign is dropped. An angle of 30 becomes mirrored at
        // -30, while -30 stays unmirrored at -30.
        transform.isFlipX = transform.rotation > 0.0f;
        transform.rotation = -std::abs(transform.rotation);
    }
    pool->BulletPool->Get(entity).behaviour = behaviour;

    // A bullet of shape NONE gets no collider or body, and the caller's size and border stay as
    // they were passed in.
    if (cfg.Shape != CollistionShape::NONE) {
        // The layer follows the caster's camp. Without a caster component, or for a camp other
        // than HERO, the bullet goes on the monster bullet layer.
        const bool hero = caster != nullptr && caster->camp == Element::CharacterCamp::HERO;
        const glm::mat2 border = BorderOf(content);
        const auto& collider = AddCollider(*this, entity, cfg.Shape, hero ? "HeroBullet" : "MonsterBullet",
                                           border[0], border[1], glm::vec2(scale));
        // The size is already scaled while the border is the visual's own, unscaled; the behaviour
        // receives both through the attributes.
        attributes.size = collider.Size();
        attributes.border = border;
        // A body is added here only when the row has no effect delay; a delayed bullet starts with
        // a collider alone.
        if (cfg.EffectDelayTime == 0.0f) {
            world->GetPool<Physic2D::RigBodyComponent>().Add(entity).SetMass(cfg.Mass);
        }
    }
    // Set before OnInit, which receives the finished attributes. A row speed of 8 with a caster
    // factor of 1.25 gives 10.
    attributes.moveSpeed = cfg.Speed * casterOr1(AttrCharMap::BULLET_SPEED);
    if (behaviour != nullptr) {
        behaviour->OnInit(cfg, casterEntity, entity, ownerEntity, parent, damageRaito, attributes);
    }
    AddRef(parent, entity);
    return entity;
}

int GameMgr::CreateItem(glm::vec2 position, int id) {
    const auto* row = Row(ConfigMgr::Instance().Tables().InItem(), id);
    if (row == nullptr) {
        return -1;
    }
    const auto& cfg = *row;
    const IResourceContent* content = nullptr;
    const int entity = CreateResourceContent(cfg.Res, ResourcePath::Item, position, content);
    const HeroService* hero = Rules<HeroService>(*this);
    // Without a hero service the gap is measured from the origin.
    const glm::vec2 gap = position - (hero != nullptr ? hero->heroPosition : glm::vec2(0.0f));
    auto& item = pool->ItemPool->Add(entity);
    item.entity = entity;
    item.id = id;
    item.type = cfg.Type;
    item.isAbsorb = false;
    item.isAutoPick = false;
    item.hasTips = false;
    // The squared distance, which saves a root: a gap of (3, 4) is stored as 25, so compare it
    // with squared ranges.
    item.distance = glm::dot(gap, gap);
    return entity;
}

// Unlike CreateItem, this rolls the drop chance for experience items and sets the pick-up and tip
// flags from the row's type.
void GameMgr::DropItem(glm::vec2 position, int id) {
    const auto* row = Row(ConfigMgr::Instance().Tables().InItem(), id);
    if (row == nullptr) {
        return;
    }
    const auto& cfg = *row;
    // The type is a set of bits, so one item can be experience and picked up automatically at
    // once.
    const auto has = [&cfg](InItemType flag) {
        return (static_cast<int>(cfg.Type) & static_cast<int>(flag)) != 0;
    };
    if (has(InItemType::EXP)) {
        const GlobalService* global = Rules<GlobalService>(*this);
        const float chance =
            global != nullptr ? global->attributes->GetValue(GameConfig::Enum::AttributeGlobal::PRE_DROP_EXP)
                              : 1.0f;
        // With a chance of 0.3 a roll of 0.5 drops nothing and a roll of 0.2 drops the item. Items
        // without the EXP bit skip the roll and use up no random number.
        if (MathHelper::random.NextFloat() > chance) {
            return;
        }
    }
    // The row was found above, so CreateItem finds it too and the entity can be used without a
    // check for -1.
    const int entity = CreateItem(position, id);
    auto& item = pool->ItemPool->Get(entity);
    item.isAutoPick = has(InItemType::AUTO_PICK);
    item.hasTips = has(InItemType::TIPS);
}

// Picks one at random among the hostile monsters whose collision box overlaps the given box.
// Entities marked for deletion are left out by the filter.
bool GameMgr::GetRandomMonster(const BroadPhasePhysic2D::AABBStruct& aabb, int& entity) {
    auto& filter =
        world->GetFilter<Element::MonsterComponent, Common::TransformComponent, Element::CasterComponent,
                         Physic2D::BroadphaseRefComponent>(engine::ecs::Exclude<Common::DirtyComponent>{});
    auto& refs = world->GetPool<Physic2D::BroadphaseRefComponent>();
    std::vector<int> kept;
    for (int e : filter.Entities()) {
        // Neutral units carry the monster component as well, so the camp is what tells them apart.
        if (pool->CasterPool->Get(e).camp != Element::CharacterCamp::MONSTER) {
            continue;
        }
        const auto& ref = refs.Get(e);
        // A monster without a grid or with a negative box index has no box to test yet, so it is
        // passed over.
        if (ref.grid != nullptr && ref.AABB >= 0 && ref.grid->Box(ref.AABB).Overlap(aabb)) {
            kept.push_back(e);
        }
    }
    if (kept.empty()) {
        // Zero here is no sign of failure by itself; callers must go by the returned bool. A miss
        // also draws no random number.
        entity = 0;
        return false;
    }
    entity = kept[MathHelper::random.NextInt(static_cast<int>(kept.size()))];
    return true;
}

// Returns -1 when the caster or owner is marked for deletion, the caster is not alive, or the row
// or its behaviour is missing. These checks come before the entity is made, so a refusal leaves
// nothing to remove.
int GameMgr::AddSkill(int id, int casterEntity, int ownerEntity, const ISkillParams* params) {
    if (IsDirty(casterEntity)) {
        return -1;
    }
    // Resolved before the dirty check below, so that check sees the real owner and not -1.
    if (ownerEntity == -1) {
        ownerEntity = casterEntity;
    }
    if (IsDirty(ownerEntity)) {
        return -1;
    }
    const auto* caster = pool->CasterPool->Has(casterEntity) ? &pool->CasterPool->Get(casterEntity) : nullptr;
    // Needs a caster component with attributes as well as the live flag; an entity without
    // attributes cannot hold skills.
    if (caster == nullptr || !caster->attributes ||
        !caster->attributes->GetValue<bool>(AttrCharMap::IS_LIVE)) {
        return -1;
    }
    const auto* row = Row(ConfigMgr::Instance().Tables().InSkill(), id);
    if (row == nullptr) {
        return -1;
    }
    const auto& config = *row;
    SkillService* skills = Rules<SkillService>(*this);
    ISkillBehaviour* behaviour = skills != nullptr ? skills->GetBehaviourt(config.Type) : nullptr;
    if (skills != nullptr && behaviour == nullptr) {
        ReportRow("InSkill", id, "its kind has no behaviour");
        return -1;
    }
    const int skill = world->NewEntity();
    auto& component = pool->SkillPool->Add(skill);
    if (behaviour != nullptr) {
        // The behaviour starts before the skill component is filled in below, so OnInit has to
        // take the caster, owner and config from its arguments, not from the component.
        behaviour->OnInit(config, casterEntity, skill, ownerEntity, params);
    }
    component.casterEntity = casterEntity;
    component.id = id;
    component.behaviour = behaviour;
    component.parent = ownerEntity;
    AddRef(ownerEntity, skill);
    return skill;
}

int GameMgr::AddHeroSkill(int id) {
    const auto* config = Row(ConfigMgr::Instance().Tables().InSkill(), id);
    if (config == nullptr) {
        return -1;
    }
    engine::log::Info("添加技能:{}等级:ID:{}", config->Name, id);
    return AddSkill(id, HeroEntity(*this), -1, nullptr);
}

// A missing row only skips the log line; skills with this id are still looked for and removed.
void GameMgr::RemoveHeroByIDSkill(int id) {
    if (const auto* config = Row(ConfigMgr::Instance().Tables().InSkill(), id)) {
        engine::log::Info("移除技能:{}等级:ID:{}", config->Name, id);
    }
    const int hero = HeroEntity(*this);
    // Matches are collected first, because RemoveSkill marks entities and runs behaviour code that
    // could change the filter while it is being walked.
    std::vector<int> found;
    for (int e : world->GetFilter<GameComponents::Skill::SKillComponent>().Entities()) {
        const auto& skill = pool->SkillPool->Get(e);
        if (skill.casterEntity == hero && skill.id == id) {
            found.push_back(e);
        }
    }
    for (int e : found) {
        RemoveSkill(e);
    }
}

// Queued with a delay of 0 instead of removed inside this call, so the caller still finds the
// skill in place when this returns.
void GameMgr::RemoveHeroSkill(int e) {
    DelayExecute([this, e] { RemoveSkill(e); }, 0.0f);
}

// Makes an entity that carries an effect behaviour, tied to its parent. Unlike skills and
// monsters, an effect is not made without its service, since the behaviour is all it consists of.
int GameMgr::CreateEffect(const GameConfig::Struct::EffetInfo& effectInfo, int casterEntity, int ownerEntity,
                          int parent, float damageRatio, const EffectParamList& effectParams) {
    if (IsDirty(casterEntity) || IsDirty(parent) || IsDirty(ownerEntity)) {
        return -1;
    }
    EffectService* effects = Rules<EffectService>(*this);
    IEffectBehaviour* behaviour =
        effects != nullptr
            ? effects->GetBehaviour(effectInfo, casterEntity, ownerEntity, parent, damageRatio, effectParams)
            : nullptr;
    // A kind without a class makes no entity; the factory has said so.
    if (behaviour == nullptr) {
        return -1;
    }
    const int effect = world->NewEntity();
    auto& component = pool->EffectPool->Add(effect);
    component.casterEntity = casterEntity;
    component.id = effectInfo.ID;
    component.behaviour = behaviour;
    component.parent = parent;
    AddRef(parent, effect);
    return effect;
}

// Adds one more buff of this id to the target, up to the row's overlay count. The buff comes from
// a pool, so its fields are set here one by one before its effects are built.
void GameMgr::AddBuff(const GameConfig::Internal::EffectBuffCfg& config, float duration, int casterEntity,
                      int ownerEntity, int target, float damageRatio, const EffectParamList& effectParams) {
    if (target < 0 || !pool->CasterPool->Has(target)) {
        engine::log::Error("buff {}: entity {} is no unit to carry it", config.ID, target);
        return;
    }
    // The first buff of an id is taken whatever the row's overlays; the list stays once made.
    auto [slot, made] = pool->CasterPool->Get(target).buffs.try_emplace(config.ID);
    // With Overlays 3 a fourth buff is refused. With Overlays 0 the first is taken because its
    // list is new; later ones are refused even after it ends, since 0 >= 0 holds for the empty
    // list.
    if (!made && static_cast<int>(slot->second.size()) >= config.Overlays) {
        return;
    }
    Buff* buff = Buff::New();
    buff->time = 0.0;
    buff->interval = 0.0;
    buff->casterEntity = casterEntity;
    buff->target = target;
    buff->id = config.ID;
    buff->duration = duration;
    buff->configInterval = config.Interval;
    buff->effectEntity = -1;
    buff->isRunning = true;
    if (config.ResID > 0) {
        // May still be -1 when the display's row is missing; the buff itself goes on without a
        // visual.
        buff->effectEntity = CreateEffectDisplay(config.ResID, target);
    }
    EffectService* effects = Rules<EffectService>(*this);
    // Conditions are told about the hero's buffs alone, and before this buff's effects are built.
    if (effects != nullptr && target == HeroEntity(*this)) {
        effects->TrackCondition(EffectConditionType::GET_BUFF, config.ID);
    }
    for (const auto& info : config.Effects) {
        IEffectBehaviour* behaviour = effects != nullptr
                                          ? effects->GetBehaviour(info, casterEntity, ownerEntity,
                                                                  casterEntity, damageRatio, effectParams)
                                          : nullptr;
        // A kind without a class takes no slot.
        if (behaviour == nullptr) {
            continue;
        }
        buff->effectBehaviour.push_back(behaviour);
        if (config.Immediate) {
            // A step of zero time lets the effect act at once, while the buff is not yet in the
            // target's list.
            behaviour->OnUpdate(0.0f);
        }
    }
    if (config.RemoveCondition && effects != nullptr) {
        // The condition may fire after the buff has ended, so it holds a handle instead of the raw
        // pointer and does nothing when the handle comes back empty.
        buff->cond = effects->RegisterCondition(*config.RemoveCondition, [held = engine::Handle<Buff>(buff)] {
            if (Buff* alive = held.Get()) {
                alive->Exit();
            }
        });
    }
    // The effects made above may have grown the caster pool; find the list afresh.
    pool->CasterPool->Get(target).buffs[config.ID].push_back(buff);
}

// Takes one buff out of the target's list and returns it to the pool, so the caller must not use
// the pointer afterwards. A target that is no longer a caster only skips the bookkeeping.
void GameMgr::RemoveBuff(int target, int id, Buff* buff) {
    // Whatever is left of the target's table, the buff goes back to its pool.
    if (target >= 0 && pool->CasterPool->Has(target)) {
        if (target == HeroEntity(*this)) {
            if (EffectService* effects = Rules<EffectService>(*this)) {
                effects->TrackCondition(EffectConditionType::REMOVE_BUFF, id);
            }
        }
        auto& buffs = pool->CasterPool->Get(target).buffs;
        if (auto found = buffs.find(id); found != buffs.end()) {
            // Erases this one pointer and leaves other buffs of the same id alone. The list stays
            // in the map even when empty, which AddBuff's overlay check relies on.
            std::erase(found->second, buff);
        }
    }
    Buff::Release(buff);
}
