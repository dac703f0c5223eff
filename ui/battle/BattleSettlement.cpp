/*
 * Settles a battle on the first request and keeps the result, keyed by the battle's service, for
 * later result screens.
 */
#include "ui/battle/BattleSettlement.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "engine/core/Log.h"
#include "meta/AttributeBridgeManager.h"

#include <optional>

namespace GameUI {

namespace {
std::optional<SettleResult> settled;
// Only compared, never dereferenced, so it may outlive its battle.
const GameService* settledBattle = nullptr;
} // namespace

const SettleResult& SettleOnce(bool isPass) {
    const GameService* battle = GameMgr::Instance().Service();
    // A repeated call ignores isPass; the first outcome stands.
    if (settled && settledBattle == battle) {
        return *settled;
    }
    SettleResult result;
    if (battle == nullptr) {
        engine::log::Error("a result screen opened outside a battle: nothing to settle");
    } else {
        result.info = battle->Settle(isPass);
        // Read before the bridge stores this run's record.
        result.maxTime = battle->OutSideAttributeInfo().MaxTime;
        AttributeBridge::AttributeBridgeManager::Instance().OnSettleEcho(result.info, result.rewardList,
                                                                         result.passList);
    }
    settled = std::move(result);
    settledBattle = battle;
    return *settled;
}

// Needed between battles: a new service could reuse the old address and would get the old result.
void ForgetSettlement() {
    settled.reset();
    settledBattle = nullptr;
}

} // namespace GameUI
