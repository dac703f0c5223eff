/*
 * Revives the caster in two stages. The update shows the display and queues a delayed step, then
 * the effect is done; the step later restores hit points, refreshes the live flag, reports the
 * revival to the effect conditions and creates the row's effects. Nothing but the captured values
 * links the two stages.
 */
#include "battle/rules/EffectRevive.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/EffectService.h"
#include "battle/world/GameMgr.h"
#include "config/battle/EffectTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/GameDefine.h"

#include <memory>

using GameDefine::ResourcePath;

void EffectRevive::OnUpdate(float) {
    isRunning = false;
    const auto* config = ConfigMgr::Instance().Tables().InEffectRevive().GetOrDefault(id);
    if (config == nullptr) {
        engine::log::Error("revive effect: no InEffectRevive row {}", id);
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& transforms = *mgr.Pool().TransformPool;
    if (config->Res && transforms.Has(casterEntity)) {
        mgr.CreateDisplay(config->Res->Type, config->Res->ID, ResourcePath::Effect,
                          transforms.Get(casterEntity).position);
    }
    // The step outlives this effect, which goes back to its pool now: it keeps what it needs.
    const int caster = casterEntity;
    // Copied to a local because capturing the member would capture `this`. The row is captured as
    // a pointer, so its table must stay loaded until the delay has run.
    const float ratio = damageRatio;
    mgr.DelayExecute(
        [config, caster, ratio] {
            GameMgr& game = GameMgr::Instance();
            auto& casters = *game.Pool().CasterPool;
            // The caster may have been removed during the delay; then nothing is revived.
            if (!casters.Has(caster) || !casters.Get(caster).attributes) {
                return;
            }
            Attributes& self = *casters.Get(caster).attributes;
            // With a MAX_HP of 200 and a HealPre of 0.5 the caster returns with 100. The live flag
            // is recomputed, not set, and only once HP has its new value, so REVIVE conditions run
            // with both in place.
            self.SetValue<float>(AttrCharMap::HP,
                                 self.GetValue<float>(AttrCharMap::MAX_HP) * config->HealPre);
            self.GetAttribute<bool>(AttrCharMap::IS_LIVE)->UpdateValue();
            if (auto* effects = game.Service()->GetService<EffectService>()) {
                effects->TrackCondition(GameConfig::Enum::EffectConditionType::REVIVE);
            }
            // Passed along as a DurationInfo, which lengthens the buffs among the row's effects.
            const float protection = self.GetValue(GameConfig::Enum::Attribute::DEFEAT_INVINCEBLE_TIME);
            for (const auto& info : config->Effects) {
                game.CreateEffect(info, caster, caster, caster, ratio,
                                  {std::make_shared<EffectParmas::DurationInfo>(protection)});
            }
        },
        config->Delay);
}
