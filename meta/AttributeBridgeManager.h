#pragma once

#include "meta/ModuleDefine.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/bridge/Attributes.h"
#include "battle/bridge/BattleRecords.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"

#include <memory>
#include <vector>

namespace AttributeBridge {

// Joins the lobby and the battle: composes what a battle starts from (which battle, the hero's
// attributes, entries and weapon from equipment, player and talents), applies a battle's
// settlement once when the lobby shows, and builds the hero's attributes the lobby displays.
class AttributeBridgeManager final : public engine::Singleton<AttributeBridgeManager> {
public:
    static constexpr std::string_view saveField = SettleInfo::KEY;

    void Init() override;
    void Release() override;

    // The stored record when a battle waits to be resumed, else a new one.
    OutSideAttributeInfo GetAllOutSideAttributeInfo();
    OutSideAttributeInfo GetNewAllOutSideAttributeInfo();
    // A result window's settlement: fills and stores both lists, which the window shows.
    void OnSettleEcho(SettleInfo& settleInfo, std::vector<SettlePropInfo>& rewardList,
                      std::vector<SettlePropInfo>& passList);
    // Applies the stored settlement once; false when there is none or it was applied.
    bool TrySettle();
    // The player declined to resume the stored battle.
    void ClearAttributeInfo();

    void SetCurType(BattleType type) { curType = type; }
    BattleType GetCurType() const { return curType; }
    // A lobby screen starts a new battle of this kind: the start analytics are due, and an
    // unfinished battle still stored is dropped, so the battle paid for is the one played.
    void StartNewBattle(BattleType type);

    // Rebuilds the attributes shown in the lobby.
    void UpdateAttribute();
    float GetAttrbuteValue(int type);
    Attributes& GetAttributes();

    // The battle-start analytics are due with the next new record.
    bool IsTA = false;

private:
    friend class engine::Singleton<AttributeBridgeManager>;
    AttributeBridgeManager() = default;

    // Equipment, player and talents, added in that order.
    static GameModule::ModuleAttributeInfo GetModuleAttributeInfo();
    void GetChapterExtEntry(OutSideAttributeInfo& info);
    void TrackBattleStart(const OutSideAttributeInfo& info);
    void OnSurvival(const SettleInfo& info);
    void TrackSettlement(const SettleInfo& info);
    static void CalEntry(Attributes& set, const std::vector<int>& entries);

    std::shared_ptr<Attributes> attributes;
    engine::Lifetime lifetime;
    BattleType curType = BattleType::MainLine;
};

} // namespace AttributeBridge
