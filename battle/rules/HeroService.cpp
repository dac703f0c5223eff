#include "battle/rules/HeroService.h"

#include "battle/rules/EffectService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <exception>

using Attr = GameConfig::Enum::Attribute;

std::shared_ptr<Attributes> HeroService::NewAttributes() {
    std::shared_ptr<Attributes> set = Attributes::New();
    try {
        for (const auto& attribute : ConfigMgr::Instance().Tables().InHero().Get(1).Attributes) {
            set->AddAttribute(attribute.Type, attribute.Value);
        }
    } catch (const std::exception& error) {
        engine::log::Error("hero attributes: {}", error.what());
    }
    set->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
    set->AddAttribute<bool>(AttrCharMap::IS_DAMAGE_PROTECTED, true, AttrCharFormula::AttrIsDamageProtected);
    set->AddAttribute<glm::vec2>(AttrCharMap::DIRECTION, glm::vec2(0.0f, 1.0f));
    set->AddAttribute<float>(AttrCharMap::BULLET_SIZE, 1.0f, AttrCharFormula::AttrCaculateBulletSize);
    set->AddAttribute<float>(AttrCharMap::BULLET_SPEED, 1.0f, AttrCharFormula::AttrCaculateBulletSpeed);
    set->AddAttribute(Attr::REVIVE_TIMES, 1.0f);
    set->AddAttribute(Attr::EXT_REVIVE_TIMES, 0.0f);

    set->AddFormula<float>(static_cast<int>(Attr::DAMAGE), AttrCharFormula::AttrCalculateDamage);
    set->AddFormula<float>(static_cast<int>(Attr::REDUCE_HURT), AttrCharFormula::AttrCalculateReduceHurt);
    set->AddFormula<float>(static_cast<int>(Attr::MOVE_SPEED), AttrCharFormula::AttrCalculateMoveSpeed);
    set->AddFormula<float>(static_cast<int>(Attr::PICK_RANGE), AttrCharFormula::AttrCalculatePickRange);
    set->AddFormula<float>(static_cast<int>(Attr::CRIT_RATE), AttrCharFormula::AttrCalculaterCritRate);
    set->AddFormula<float>(static_cast<int>(Attr::CRIT_DAMAGE), AttrCharFormula::AttrCalculateCritRateDamage);

    const float hp = set->GetValue(Attr::HP);
    set->AddAttribute<float>(AttrCharMap::HP, hp);
    Attributes* self = set.get();
    Attribute<float>* maxHp =
        set->AddAttribute<float>(AttrCharMap::MAX_HP, hp, AttrCharFormula::AttrCalculateMaxHp);
    // A raised maximum raises the current hit points by as much, a lowered one lowers them.
    maxHp->AddChangeListener([self](float max, float old, int) {
        self->SetValue<float>(AttrCharMap::HP, self->GetValue<float>(AttrCharMap::HP) + max - old);
    });
    maxHp->UpdateValue();
    set->GetAttribute(Attr::EXT_PRE_HP)->AddChangeListener([self](float, float, int) {
        self->UpdateValue(AttrCharMap::MAX_HP);
    });

    set->AddFormula(AttrCharFormula::DoResumeHP5{});
    set->AddFormula(AttrCharFormula::DoDamageProtectedDecre);
    set->GetAttribute<float>(AttrCharMap::HP)->AddChangeListener([this](float hp, float, int) {
        OnChangeHP(hp);
    });
    heroAttributes = set;
    // The battle's coin rewards grow by the hero's coin bonus.
    const GameService* service = GameMgr::Instance().Service();
    if (StatisticsService* statistics = service != nullptr ? service->GetStatisticsService() : nullptr) {
        statistics->SetCoinBonusSource([held = std::weak_ptr<Attributes>(set)] {
            const std::shared_ptr<Attributes> attributes = held.lock();
            return attributes ? attributes->GetValue(Attr::EXT_PRE_COIN) : 0.0f;
        });
    }
    return set;
}

void HeroService::OnChangeHP(float hp) {
    if (!heroAttributes) {
        return;
    }
    // A row without hit points must not send the display a fraction that is no number.
    const float max = heroAttributes->GetValue<float>(AttrCharMap::MAX_HP);
    const float fraction = max > 0.0f ? hp / max : 0.0f;
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnHeroHPChange, fraction);
    const GameService* service = GameMgr::Instance().Service();
    if (auto* effects = service != nullptr ? service->GetService<EffectService>() : nullptr) {
        effects->TrackCondition(GameConfig::Enum::EffectConditionType::SELF_HP, heroAttributes);
    }
}
