#pragma once

#include "battle/world/BattleRecords.h"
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

// Where a finished battle's record goes so that the lobby grants it: the attribute bridge
// installs one; tests install a fake.
class IBattleSettlement {
public:
    virtual ~IBattleSettlement() = default;
    // Stores the record and fills the two lists; grants nothing.
    virtual void OnSettleEcho(const AttributeBridge::SettleInfo& info,
                              std::vector<GameModule::SettlePropInfo>& rewardList,
                              std::vector<GameModule::SettlePropInfo>& passList) = 0;
    virtual int MaxTime(const AttributeBridge::BattleEchoInfo& echo) const = 0;

    // Borrowed until replaced.
    static void Set(IBattleSettlement* settlement);
    static IBattleSettlement* Get();
};

// Settles the battle being played, once: the same result is returned to every later call of the
// same battle. Without a bridge the won items are listed from the record and an error says that
// nothing was stored.
const SettleResult& SettleOnce(bool isPass);
// Forgets the settled battle (a new battle begins).
void ForgetSettlement();

} // namespace GameUI
