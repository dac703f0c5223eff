#include "ui/battle/BattleSettlement.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "engine/core/Log.h"

#include <optional>

namespace GameUI {

namespace {
IBattleSettlement* installed = nullptr;
std::optional<SettleResult> settled;
const GameService* settledBattle = nullptr;
} // namespace

void IBattleSettlement::Set(IBattleSettlement* settlement) {
    installed = settlement;
}

IBattleSettlement* IBattleSettlement::Get() {
    return installed;
}

const SettleResult& SettleOnce(bool isPass) {
    const GameService* battle = GameMgr::Instance().Service();
    if (settled && settledBattle == battle) {
        return *settled;
    }
    SettleResult result;
    if (battle == nullptr) {
        engine::log::Error("a result screen opened outside a battle: nothing to settle");
    } else {
        result.info = battle->Settle(isPass);
        if (installed != nullptr) {
            installed->OnSettleEcho(result.info, result.rewardList, result.passList);
            result.maxTime = installed->MaxTime(result.info.EchoInfo);
        } else {
            engine::log::Error("battle settled without the attribute bridge: its rewards are not stored");
            if (result.info.PropList != nullptr) {
                for (const auto& [id, count] : *result.info.PropList) {
                    result.rewardList.push_back({id, count, GameModule::PropQuality::White});
                }
            }
        }
    }
    settled = std::move(result);
    settledBattle = battle;
    return *settled;
}

void ForgetSettlement() {
    settled.reset();
    settledBattle = nullptr;
}

} // namespace GameUI
