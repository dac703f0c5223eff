#pragma once

#include "meta/EquipmentData.h"
#include "meta/ErrorCode.h"
#include "meta/ModuleBase.h"
#include "meta/ModuleDefine.h"

#include "engine/events/EventBus.h"
#include "engine/services/Analytics.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace GameModule {

class DataFieldModule;
class PlayerModule;

// The kind of change ModuleEvent.EquipmentOnItemChange carries.
enum class EquipmentChange : int { WearChange = 0, ItemCountChange = 1, AttributeChange = 2 };

// One unit of a merge material as the merge screen lists it.
struct OneMatInfo {
    int TempUID = 0;
    int ID = 0;
    bool operator==(const OneMatInfo&) const = default;
};

// The player's equipment, drawings, materials, keys and other props: every grant, cost and change of
// them, the equipment badges and statistics, and the caches of recent gains the reward windows show.
class EquipmentModule final : public ModuleBase {
public:
    EquipmentModule(DataFieldModule& fieldModule, PlayerModule& playerModule,
                    const std::vector<std::pair<PlayerCurrencyType, int>>& currencyPropDic);

    void UpdateValue() override;
    void Save2Local() override;
    void Init() override;
    void ReInit() override;
    // The developer panel's reset: leaves the equipment as it is.
    void TestClearEquipmentData() {}
    void Release() override;

    ErrorCode GetEquipment(const EquipmentGetParam& param, ChangeReason reason);
    // In order with Normal; stops at the first failure.
    ErrorCode GetEquipment(const std::vector<EquipmentGetParam>& param);
    ErrorCode ConsumeEquipment(int UID);
    ErrorCode ConsumeEquipment(const std::vector<int>& UIDs);
    ErrorCode WearEquipment(int UID);
    ErrorCode WearEquipment(BackpackType Pos, int UID);
    ErrorCode TakeOffEquipment(int UID);
    ErrorCode TakeOffEquipment(BackpackType Pos);
    ErrorCode SyntheticEquipment(int baseUID, const std::vector<int>& UIDs, int matID, int matCount);
    ErrorCode DisassembleEquipment(int UID);
    ErrorCode UpgradeEquipment(int UID, int addLevel);
    ErrorCode DegradedEquipment(int UID);
    ErrorCode SyntheticEquipmentOneClick();

    const EquipmentBag& GetEquipmentInfoDic() const { return data.EquipmentInfoDic; }
    const std::map<BackpackType, int>& GetWearEquipmentDic() const { return data.WearEquipmentDic; }
    const PropCounts& GetPropInfoDic() const { return data.EquipmentPropDic; }
    int UIDIndex() const { return data.UIDIndex; }
    // The worn pieces in slot order.
    std::vector<EquipmentStructInfo> GetEquipmentInfo() const;
    // Hit-point and damage sums of the worn pieces (attribute ids 34 and 35) and their active entries.
    ModuleAttributeInfo GetEquipmenAttributeInfo() const;
    bool IsCanUpgradeEquipment(int UID) const;

    static bool IsPackProp(int ID);
    // One roll of a random pack; (ID, 1, White) for an id that is no pack.
    static EquipmentGetParam UnPackPropByID(int ID);
    // Equipment entries one by one in order, then the other props merged by id.
    static std::vector<SettlePropInfo> UnPackPropInfo(const std::vector<std::pair<int, int>>& rewardInfo);

    // The grant of any item that is no currency.
    void AddEquipmentProp(int ID, int count, PropQuality quality, int level, ChangeReason reason);
    // False, and nothing spent, when fewer are owned; the next save stores the new count.
    bool CostEquipmentProp(int id, int count);

    const std::vector<std::pair<int, float>>& GetCachePropInfoDic();
    const std::vector<int>& GetCacheEquipmentArr();
    void ClearCacheInfo();
    void SetCurReason(ChangeReason reason) { curReason = reason; }

    void RefreshSynInfoDic();
    void ClearSynInfoDic();
    const std::map<int, OneMatInfo>& GetOneMatInfoDic() const { return OneMatInfoDic; }
    const std::map<int, bool>& GetSynableDic() const { return SynableDic; }
    const std::vector<EquipmentStructInfo>& GetSynMatList() const { return SynMatList; }
    PropQuality GetSynHighestQuality() const { return SynHighestQuality; }
    // A piece's mergeable flag as the last refresh found it; false when not listed.
    bool IsSynable(int UID) const;
    // The base of the merge being prepared, as it was when the merge screen chose it; the merge
    // result shows it as the piece before.
    EquipmentStructInfo SynInfo;

    // Red-dot counts (1 or 0) as the last late frame after a change found them.
    int EquipWearDot() const { return equipWearDot; }
    int EquipUpDot() const { return equipUpDot; }
    int EquipMergeDot() const { return equipMergeDot; }

private:
    void OnPropChange(PlayerCurrencyType type, float change, int reason);
    void SendItemChange(EquipmentChange change, int id, BackpackType type) const;
    void CacheProp(ChangeReason reason, int id, float amount);
    void CacheEquipment(ChangeReason reason, int uid);
    void RemoveCachedEquipment(ChangeReason reason, int uid);
    // Stores a changed piece; the caller has checked it is owned.
    void Store(const EquipmentStructInfo& info);
    void RaiseSlotStats(BackpackType slot, const EquipmentStructInfo& info);
    void RaiseQualityStats(const EquipmentStructInfo& info);
    // The slot wearing the uid; nullopt when none does.
    std::optional<BackpackType> WornSlot(int uid) const;
    ErrorCode GrantPiece(const EquipmentGetParam& param, int& uid);
    int PatrolGoldAmount(int hours) const;
    void Track(engine::EventProperties properties) const;
    void ClearCaches();

    EquipmentData data;
    DataFieldModule& fieldModule;
    PlayerModule& playerModule;
    std::vector<std::pair<PlayerCurrencyType, int>> CurrencyPropDic;
    std::map<ChangeReason, std::vector<std::pair<int, float>>> cachePropInfoDic;
    std::map<ChangeReason, std::vector<int>> cacheEquipmentArr;
    ChangeReason curReason = ChangeReason::Normal;
    std::map<int, OneMatInfo> OneMatInfoDic;
    std::map<int, bool> SynableDic;
    std::vector<EquipmentStructInfo> SynMatList;
    PropQuality SynHighestQuality = PropQuality::Green;
    int equipWearDot = 0;
    int equipUpDot = 0;
    int equipMergeDot = 0;
    engine::Subscription currencyChange;
};

} // namespace GameModule
