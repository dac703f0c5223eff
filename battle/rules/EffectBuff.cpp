/*
 * Resolves a buff's duration and target from the table row and the run-time parameters, then hands
 * both to GameMgr during OnInit, so no update is needed.
 */
#include "battle/rules/EffectBuff.h"

#include "battle/rules/EffectParmas.h"
#include "battle/world/GameMgr.h"
#include "config/battle/EffectTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <memory>

void EffectBuff::OnInit() {
    EffectBase::OnInit();
    const auto* config = ConfigMgr::Instance().Tables().InEffectBuff().GetOrDefault(id);
    // The effect ends at once whatever happens: the buff, when one is made, carries on alone.
    isRunning = false;
    if (config == nullptr) {
        engine::log::Error("buff effect: no InEffectBuff row {}", id);
        return;
    }
    float duration = config->Duration;
    // Run-time time is added to the row's: a Duration of 5 with an extra 2 gives 7. Without a
    // DurationInfo the row's value stands.
    EffectParmas::DurationInfo extra;
    if (GetUserParmas(extra)) {
        duration += extra.duration;
    }
    int target = casterEntity;
    if (!config->IsSelf) {
        EffectParmas::TargetInfo hit;
        // A buff that is not for the caster needs a TargetInfo; without one it is dropped without
        // a log line.
        if (!GetUserParmas(hit)) {
            return;
        }
        target = hit.target;
    }
    GameMgr::Instance().AddBuff(*config, duration, casterEntity, ownerEntity, target, damageRatio,
                                {std::make_shared<EffectParmas::TargetInfo>(target)});
}
