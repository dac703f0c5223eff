/*
 * Runs four field effects: a screen clear, a warning marker before an attack, a summoned follower
 * and a reaction to monster deaths. The first only raises flags on the monster and bullet services
 * and ends at once. The other three make something that outlives the call (an entity, skills or a
 * subscription) and keep its handle until OnExit gives it back. A handle of -1 for an entity or 0
 * for the subscription means none, so an exit with nothing made has nothing to undo.
 */
#include "battle/rules/EffectField.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/MonsterService.h"
#include "config/battle/EffectTables.h"
#include "config/battle/MotionTables.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/SpriteRenderer.h"
#include "shell/ConfigMgr.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "shell/ScreenEffect.h"
#include "shell/math/MathHelper.h"

#include <memory>

using GameConfig::Enum::EmitterDir;
using GameConfig::Enum::ResourceType;

namespace {

// Pixels of sprite art to a world unit.
constexpr float PixelsPerUnit = 100.0f;

// Scales the marker so that its sprite covers `size` world units.
void SizeMarker(int entity, glm::vec2 size) {
    // A marker that was not created, or whose sprite is absent or empty, keeps its scale; the size
    // tests also keep zero out of the division below.
    auto& pools = GameMgr::Instance().Pool();
    if (!pools.GameObjectPool->Has(entity) || !pools.TransformPool->Has(entity)) {
        return;
    }
    const engine::SceneObject* marker = pools.GameObjectPool->Get(entity).gameObject.Get();
    const auto* renderer =
        marker != nullptr ? marker->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
    const engine::Sprite* sprite = renderer != nullptr ? renderer->GetSprite() : nullptr;
    if (sprite == nullptr || sprite->width <= 0 || sprite->height <= 0) {
        return;
    }
    const glm::vec2 drawn(static_cast<float>(sprite->width) / PixelsPerUnit,
                          static_cast<float>(sprite->height) / PixelsPerUnit);
    // A 200 by 100 pixel sprite draws 2 by 1 units, so a size of 4 by 3 gives a scale of 2 by 3.
    pools.TransformPool->Get(entity).scale = size / drawn;
}

} // namespace

void EffectSeckill::OnStart() {
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ShowScreenEffect, ScreenEffect::Flush);
    if (MonsterService* monsters = BattleService<MonsterService>()) {
        monsters->IsBomb = true;
    }
    if (BulletService* bullets = BattleService<BulletService>()) {
        bullets->IsBomb = true;
    }
    // The flags stay up when the effect ends; it has no exit step to lower them.
    isRunning = false;
}

void EffectSkillWarning::OnInit() {
    EffectBase::OnInit();
    time = 0.0f;
    warningEntity = -1;
    cfg = Row(ConfigMgr::Instance().Tables().InEffectSkillWarning());
    if (cfg == nullptr) {
        isRunning = false;
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    const IResourceContent* content = nullptr;
    warningEntity = mgr.CreateResourceContent(ResourceType::PREFAB, cfg->ResrouceID,
                                              GameDefine::ResourcePath::Effect, OwnerPosition(), content);
    SizeMarker(warningEntity, cfg->Size);
    if (mgr.Pool().TransformPool->Has(warningEntity)) {
        // Read once, so the marker keeps this heading for its whole duration.
        mgr.Pool().TransformPool->Get(warningEntity).rotation = MathHelper::Angle(GetDir(EmitterDir::LOCKED));
    }
}

void EffectSkillWarning::OnUpdate(float dt) {
    EffectBase::OnUpdate(dt);
    time += dt;
    // The null test comes first because an update after a refused init must not read Duration.
    if (cfg == nullptr || time >= cfg->Duration) {
        isRunning = false;
    }
}

void EffectSkillWarning::OnExit() {
    if (warningEntity >= 0) {
        GameMgr::Instance().Delete(warningEntity);
        warningEntity = -1;
    }
}

void EffectSummonFollower::OnStart() {
    // Emptied first, then passed to CreateFollower to fill; OnExit relies on this list to find the
    // skills again.
    skills.clear();
    follower =
        GameMgr::Instance().CreateFollower(id, OwnerPosition(), casterEntity, ownerEntity, parent, skills);
}

void EffectSummonFollower::OnExit() {
    GameMgr& mgr = GameMgr::Instance();
    if (follower >= 0) {
        mgr.RemoveCaster(follower);
    }
    for (int skill : skills) {
        mgr.RemoveSkill(skill);
    }
    follower = -1;
    skills.clear();
    userParams.clear();
    configParmas.clear();
}

void EffectMonsterDie::OnInit() {
    EffectBase::OnInit();
    subscription = 0;
    config = Row(ConfigMgr::Instance().Tables().InEffectMonsterDie());
    // Subscribing only with a row is what lets OnMonsterDie read config unchecked. The callback
    // holds `this`, so the subscription must be dropped in OnExit before the object goes.
    if (MonsterService* monsters = BattleService<MonsterService>();
        monsters != nullptr && config != nullptr) {
        subscription = monsters->OnMonsterDieEvent.Combine([this](int monster) { OnMonsterDie(monster); });
    }
}

void EffectMonsterDie::OnMonsterDie(int monster) const {
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    // A monster without a transform puts the effects at the world origin.
    const glm::vec2 position = transforms.Has(monster) ? transforms.Get(monster).position : glm::vec2(0.0f);
    for (const auto& effect : config->Effects) {
        mgr.CreateEffect(effect, casterEntity, ownerEntity, casterEntity, damageRatio,
                         {std::make_shared<EffectParmas::TransformInfo>(position)});
    }
}

void EffectMonsterDie::OnExit() {
    if (MonsterService* monsters = BattleService<MonsterService>();
        monsters != nullptr && subscription != 0) {
        monsters->OnMonsterDieEvent.Remove(subscription);
    }
    subscription = 0;
}
