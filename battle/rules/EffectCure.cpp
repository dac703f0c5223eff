/*
 * Computes a heal from the caster's attributes, applies it capped at the maximum and shows it as
 * floating text. The single update does everything through Heal and then ends the effect, also
 * when Heal gives up early. For the hero the amount may first gain box bonuses and is reported to
 * the effect conditions before it is applied.
 */
#include "battle/rules/EffectCure.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/HeroService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "config/battle/EffectTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/GameDefine.h"

#include <algorithm>
#include <cmath>

using Attr = GameConfig::Enum::Attribute;
using GameConfig::Enum::CureType;

void EffectCure::OnUpdate(float) {
    Heal();
    isRunning = false;
}

void EffectCure::Heal() {
    const auto* config = ConfigMgr::Instance().Tables().InEffectCure().GetOrDefault(id);
    if (config == nullptr) {
        engine::log::Error("cure effect: no InEffectCure row {}", id);
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& casters = *mgr.Pool().CasterPool;
    if (!casters.Has(casterEntity) || !casters.Get(casterEntity).attributes) {
        return;
    }
    Attributes& self = *casters.Get(casterEntity).attributes;
    // A caster that is no longer live is not healed, so a late cure cannot raise its hit points.
    if (!self.GetValue<bool>(AttrCharMap::IS_LIVE)) {
        return;
    }
    float amount = AttrCharFormula::CaculateCure(self, config->Value, config->Precent);
    EffectParmas::CureInfo cure;
    // A run-time CureInfo replaces the row's value and percentage; the two are not added together.
    if (GetUserParmas(cure)) {
        amount = AttrCharFormula::CaculateCure(self, cure.value, cure.precent);
    }
    const auto* heroes = mgr.Service()->GetService<HeroService>();
    if (heroes != nullptr && casterEntity == heroes->heroEntity) {
        // Type is tested as a bit mask, so a cure can be a box cure and carry other flags as well.
        if ((static_cast<int>(config->Type) & static_cast<int>(CureType::BOX)) != 0) {
            // The flat supply bonus goes in before the multiplier: an amount of 20 with a supply
            // of 5 and a bonus of 0.2 gives 25 * 1.2 = 30.
            amount = (amount + self.GetValue(Attr::SUPPLY_HP)) * (1.0f + self.GetValue(Attr::PRE_BOX_RESUME));
        }
        if (auto* effects = mgr.Service()->GetService<EffectService>()) {
            // The report carries the whole amount, including any part the cap below cuts off.
            effects->TrackCondition(GameConfig::Enum::EffectConditionType::CURE, amount);
        }
    }
    const float max = self.GetValue<float>(AttrCharMap::MAX_HP);
    const float hp = self.GetValue<float>(AttrCharMap::HP) + amount;
    // At 90 of 100 hit points, a cure of 30 ends at 100. The NaN test is needed because std::min
    // would return the NaN held in its first argument and store it.
    self.SetValue<float>(AttrCharMap::HP, std::isnan(hp) ? max : std::min(hp, max));
    auto& transforms = *mgr.Pool().TransformPool;
    // The text appears at the owner when that has a transform, otherwise at the caster; with
    // neither, the heal still counts but no text is made. It shows the uncapped amount.
    const int at = transforms.Has(ownerEntity) ? ownerEntity : casterEntity;
    if (transforms.Has(at)) {
        int sheet = 0;
        FrameContentMgr::Instance().GetFrameConent(GameDefine::ResourcePathDefine::GetCureTextResoucePath(),
                                                   sheet);
        mgr.CreateText(amount, transforms.Get(at).position, sheet);
    }
}
