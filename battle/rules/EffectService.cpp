/*
 * Creates effects by type and keeps the conditions that trigger effect actions. Two factories map
 * config enums to classes; conditions are held in one list per kind, and TrackCondition passes an
 * event to the list of its kind and then fires those that report a trigger. Actions may register,
 * remove or track conditions while a firing is under way, so each registration has a shared link
 * that says whether it is still live, and removed conditions are kept in `retired` until the
 * outermost firing ends.
 */
#include "battle/rules/EffectService.h"

#include "battle/rules/Buff.h"
#include "battle/rules/EffectBuff.h"
#include "battle/rules/EffectBullets.h"
#include "battle/rules/EffectConditionTrigger.h"
#include "battle/rules/EffectCure.h"
#include "battle/rules/EffectDamage.h"
#include "battle/rules/EffectEmitters.h"
#include "battle/rules/EffectField.h"
#include "battle/rules/EffectGodLove.h"
#include "battle/rules/EffectModifiers.h"
#include "battle/rules/EffectMotions.h"
#include "battle/rules/EffectRevive.h"
#include "battle/rules/EffectRewards.h"
#include "engine/core/Log.h"

#include <algorithm>

using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::EffectType;

EffectService::EffectService() {
    // By number. SUCK, MONEY, EQUIP_BOX and ITEM_BOX have no class.
    factory.Register<EffectDamage>(EffectType::DAMAGE)
        .Register<EffectCure>(EffectType::CURE)
        .Register<EffectEmitterLine>(EffectType::EMI_LINE)
        .Register<EffectEmitterPoint>(EffectType::EMI_POINT)
        .Register<EffectEmitterCircle>(EffectType::EMI_CIRLCE)
        .Register<EffectModifyAttribute>(EffectType::MOD_ATTR)
        .Register<EffectModifyAttributeGlobal>(EffectType::MOD_ATTR_GLOBAL)
        .Register<EffectSummonFollower>(EffectType::SUMMON_FOLLOWER)
        .Register<EffectSummonBullet>(EffectType::SUMMON_BULLET)
        .Register<EffectBuff>(EffectType::BUFF)
        .Register<EffectSeckill>(EffectType::SECKILL)
        .Register<EffectNormalMagnet>(EffectType::MAGNET)
        .Register<EffectGoldMagnet>(EffectType::GOLD_MAGNET)
        .Register<EffectIncreaseExp>(EffectType::INCREASEEXP)
        .Register<EffectRewardCoin>(EffectType::COIN)
        .Register<EffectRewardItem>(EffectType::ITEM)
        .Register<EffectRewardLuckyBox>(EffectType::LUCKY)
        .Register<EffectRewardLuckyCoinBox>(EffectType::LUCKY_MONEY)
        .Register<EffectRush>(EffectType::RUSH)
        .Register<EffectJump>(EffectType::JUMP)
        .Register<EffectStrike>(EffectType::STRIKE)
        .Register<EffectRewardLuckyCoin>(EffectType::LUCKY_GOLD)
        .Register<EffectSkillWarning>(EffectType::SKILL_WARNING)
        .Register<EffectModifyBullet>(EffectType::MOD_BULLET)
        .Register<EffectModifySkill>(EffectType::MOD_SKILL)
        .Register<EffectConditionTrigger>(EffectType::CONDITION_TRIGGER)
        .Register<EffectRevive>(EffectType::REVIVE)
        .Register<EffectGodLove>(EffectType::GOD_LOVE)
        .Register<EffectBulletSplit>(EffectType::BULLET_SPLIT)
        .Register<EffectResumWeaponEnergy>(EffectType::RESUME_WEAPON_ENERGY)
        .Register<EffectMonsterDie>(EffectType::MONSTER_DIE);
    // TARGET_HP and SELF_HP share a class; the kind is also given to the condition's OnInit, which
    // can tell them apart. MOVE and CURE use the base class as it is.
    cond_factory.Register<EffectCondKills>(EffectConditionType::KILLS)
        .Register<EffectCondHurt>(EffectConditionType::HURT)
        .Register<EffectCondSpecialKills>(EffectConditionType::SPECIAL_KILLS)
        .Register<EffectCondRevive>(EffectConditionType::REVIVE)
        .Register<EffectCondHP>(EffectConditionType::TARGET_HP)
        .Register<EffectCondHP>(EffectConditionType::SELF_HP)
        .Register<EffectConditionBase>(EffectConditionType::MOVE)
        .Register<EffectCondGetBuff>(EffectConditionType::GET_BUFF)
        .Register<EffectCondRemoveBuff>(EffectConditionType::REMOVE_BUFF)
        .Register<EffectCondBulletKills>(EffectConditionType::BULLET_KILLS)
        .Register<EffectCondWeaponAttack>(EffectConditionType::WEAPON_ATTACK)
        .Register<EffectConditionBase>(EffectConditionType::CURE);
}

IEffectBehaviour* EffectService::GetBehaviour(const GameConfig::Struct::EffetInfo& effectInfo, int caster,
                                              int ownerEntity, int parent, float damageRatio,
                                              const EffectParamList& effectParams) {
    // Null for a type without a class, so callers must test the result. The bare pointer is
    // released to the caller, and the service keeps no record of it.
    IEffectBehaviour* behaviour = factory.Create(effectInfo.Type).release();
    if (behaviour == nullptr) {
        return nullptr;
    }
    // Params from the config row take the place of effectParams; the two are not merged.
    if (!effectInfo.Params.empty()) {
        behaviour->OnInit(effectInfo.ID, caster, ownerEntity, parent, damageRatio, effectInfo.Params);
    } else {
        behaviour->OnInit(effectInfo.ID, caster, ownerEntity, parent, damageRatio, effectParams);
    }
    return behaviour;
}

IEffectBehaviour* EffectService::GetBehaviour(EffectType type, int id, int caster, float damageRatio,
                                              const EffectParamList& effectParams) {
    IEffectBehaviour* behaviour = factory.Create(type).release();
    if (behaviour != nullptr) {
        // The caster also stands as owner and parent.
        behaviour->OnInit(id, caster, caster, caster, damageRatio, effectParams);
    }
    return behaviour;
}

EffectService::List* EffectService::ListOf(EffectConditionType type) {
    const int index = static_cast<int>(type);
    // The kind comes from config data and is used as an array index, so a number outside the enum
    // must be stopped here.
    if (index < 0 || index >= ConditionKinds) {
        engine::log::Error("effect condition kind {} is out of range", index);
        return nullptr;
    }
    return &effectConditions[index];
}

IEffectCondition* EffectService::RegisterCondition(const GameConfig::Struct::EffectCondition& condition,
                                                   std::function<void()> action) {
    // The result is null for a kind out of range or without a class, and the action is then
    // dropped. Otherwise the list owns the condition, and the returned pointer is good only until
    // it is removed.
    List* list = ListOf(condition.Type);
    if (list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<IEffectCondition> made = cond_factory.Create(condition.Type);
    if (made == nullptr) {
        return nullptr;
    }
    // Shared by the list entry, the condition's callback and the snapshots in TrackCondition, so
    // all of them see a removal at once.
    auto link = std::make_shared<Link>(Link{std::move(action), true});
    IEffectCondition* cond = made.get();
    cond->OnInit(condition.ID, condition.Type, [link] {
        if (link->live && link->action) {
            // A copy: the action may remove its own condition, which cuts the link.
            const std::function<void()> action = link->action;
            action();
        }
    });
    list->push_back({std::move(made), std::move(link)});
    return cond;
}

void EffectService::RemoveCondition(IEffectCondition* cond) {
    for (List& list : effectConditions) {
        // Found by address alone; a pointer that is not in a list changes nothing.
        auto it =
            std::ranges::find_if(list, [cond](const Registered& held) { return held.cond.get() == cond; });
        if (it == list.end()) {
            continue;
        }
        // Clearing `live` stops a firing that already has this condition in its snapshot, and
        // dropping the action frees whatever it captured.
        it->link->live = false;
        it->link->action = nullptr;
        // Moved out before the erase, which would otherwise destroy the condition along with its
        // entry. Outside a firing it dies on return.
        std::unique_ptr<IEffectCondition> gone = std::move(it->cond);
        list.erase(it);
        // Conditions are not reused; one still named by a running firing lives until it ends, so its
        // address cannot pass to a newcomer meanwhile.
        if (firing > 0) {
            retired.push_back(std::move(gone));
        }
        return;
    }
}

void EffectService::TrackCondition(EffectConditionType type, const std::any& data) {
    List* list = ListOf(type);
    if (list == nullptr) {
        return;
    }
    struct Seen {
        IEffectCondition* cond;
        std::shared_ptr<Link> link;
    };
    // Works on a copy because an action may add to or erase from the list, which would break
    // iteration over it. A condition registered during this firing does not see the current event.
    std::vector<Seen> seen;
    seen.reserve(list->size());
    for (const Registered& held : *list) {
        seen.push_back({held.cond.get(), held.link});
    }
    // Counts nested calls: an action that tracks another event raises it to 2, and the inner
    // call's end leaves 1, so `retired` is kept for the outer one.
    ++firing;
    std::vector<Seen> triggered;
    // Every condition takes in the event before the first action runs, so an action cannot alter
    // what the others counted. If A and B both trigger and A's action removes B, B is skipped
    // below by its link, and its object still exists in `retired`.
    for (const Seen& entry : seen) {
        entry.cond->OnTrack(data);
        if (entry.cond->IsTrigger()) {
            triggered.push_back(entry);
        }
    }
    for (const Seen& entry : triggered) {
        // An earlier firing may have removed it.
        if (entry.link->live) {
            entry.cond->OnTriiger();
        }
    }
    if (--firing == 0) {
        retired.clear();
    }
}

void EffectService::OnDestroy() {
    // Buffs left on the casters of the battle hold effects of this factory.
    Buff::ReleaseAll();
    // Links are cut before the conditions are destroyed, so a callback that still runs finds no
    // action.
    for (List& list : effectConditions) {
        for (Registered& held : list) {
            held.link->live = false;
            held.link->action = nullptr;
        }
        list.clear();
    }
    retired.clear();
    // The factories are cleared last, after the buffs and conditions made through them have been
    // let go.
    factory.Clear();
    cond_factory.Clear();
}
