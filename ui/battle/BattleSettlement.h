#pragma once

#include "battle/bridge/BattleRecords.h"
#include "meta/ModuleDefine.h"

#include <vector>

namespace GameUI {

// The battle's settlement as the result screens show it: the record, the won items as cells and
// the chapter's pass rewards.
struct SettleResult {
    AttributeBridge::SettleInfo info;
    std::vector<GameModule::SettlePropInfo> rewardList;
    std::vector<GameModule::SettlePropInfo> passList;
    // The chapter's survival record before this run; -1 when it has none.
    int maxTime = -1;
};

// Settles the battle being played, once: the same result is returned to every later call of the
// same battle. The attribute bridge stores the record for the lobby and fills both lists.
const SettleResult& SettleOnce(bool isPass);
// Forgets the settled battle (a new battle begins).
void ForgetSettlement();

} // namespace GameUI
