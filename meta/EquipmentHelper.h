#pragma once

#include "meta/EquipmentData.h"
#include "meta/ErrorCode.h"

#include "config/lobby/EquipmentTables.h"
#include "config/lobby/ItemTables.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GameModule {

class EquipmentModule;

enum class SortType : int {
    EquipmetnS = 0,
    Quality = 1,
    Level = 2,
    BackPackType = 3,
    ID = 4,
    Synthesisable = 5
};

// An upgrade cost: gold and drawing item id to count.
struct EquipmentUpMat {
    float GoldCoin = 0.0f;
    std::map<int, int> PropDic;
    bool operator==(const EquipmentUpMat&) const = default;
};

// The stats of one piece and the bonus entries of its entry group.
struct EquipmentBaseAttribute {
    float HP = 0.0f;
    float DAMAGE = 0.0f;
    std::vector<GameConfig::Struct::EquipmentEntryInfo> Entry;
};

// Read-only lookups over the live equipment module and the equipment tables, shared by every screen
// that shows equipment. Lookups of a uid the bag lacks log an error and give the neutral value.
class EquipmentHelper {
public:
    // Set by the module's Init, cleared by its Release.
    static EquipmentModule* Module;

    static constexpr PropQuality EntryQualityList[] = {
        PropQuality::Green, PropQuality::Blue, PropQuality::Purple, PropQuality::Yellow, PropQuality::Red};
    static constexpr SortType DefaultSortList[] = {SortType::EquipmetnS, SortType::Quality, SortType::Level,
                                                   SortType::BackPackType, SortType::ID};

    static ErrorCode CheckExist(int UID);
    // The owned piece; null, logged, when the bag lacks the uid.
    static const EquipmentStructInfo* GetItem(int UID);
    // Null, logged, for an id without an item row.
    static const GameConfig::External::PropItem* GetItemConfigByID(int ID);
    static const GameConfig::External::PropItem* GetItemConfigByUID(int UID);
    // NotIn for an id without a row.
    static BackpackType GetBackpackTypeByID(int ID);
    static BackpackType GetBackpackTypeByUID(int UID);
    static bool IsEquipmentID(int ID);
    static const GameConfig::Equipment::QualityShowInfo* GetQualityShowInfo(PropQuality quality);
    static int GetIconID(int ID, PropQuality quality);
    static std::string GetMarkerID(BackpackType type);
    static std::string GetColorStr(PropQuality quality, bool super);
    static std::string GetColorStr(PropQuality quality, std::string_view context);
    static std::string GetShowEntryStr(bool active, std::string_view entryDesc);

    // Null when no attribute row has the key.
    static const GameConfig::Struct::EquipmentAttributeConfig*
    GetAttributeConfig(PropType propType, BackpackType backpackType, PropQuality quality);
    static EquipmentBaseAttribute GetOneAttribute(int ID, int level, PropQuality quality);
    static std::vector<int> GetActiveEntry(int UID,
                                           const std::vector<GameConfig::Struct::EquipmentEntryInfo>& info);

    static int GetUpperLevel(PropQuality quality);
    static int GetUpperLevel(int UID);
    static ErrorCode MeetLevel(PropQuality quality, int targetLevel);
    // A level without a cost row adds nothing; it is logged.
    static EquipmentUpMat GetUpgradeMaterial(BackpackType type, int level, int targetLevel);
    static int GetUpgradeableLevel(BackpackType type, PropQuality quality, int level, float goldCoin);

    static bool EnoughProp(const std::map<int, int>& propDic);
    static bool EnoughProp(int propID, int propCount);
    static int GetPropCount(int propID);
    static std::vector<int> GetIDArrayByBackpackType(BackpackType type);

    static bool EquipmentItemIsWear(int UID);
    static int GetEquipmentItemCount(bool withoutWear);
    static std::vector<int> GetEquipmentItemArray(bool withoutWear);
    static bool ShowWearTag(BackpackType type, PropQuality quality);
    static std::vector<int> SortEquipmentItem(std::vector<int> arr, bool appoint, SortType type);
    static std::vector<int> SortEquipmentItem(std::vector<int> arr, const std::vector<SortType>& SortList);
    static int GetInSideWeaponsID();
    static std::vector<BackpackType> GetLeastEquipmentType(const std::vector<PropQuality>& quality);

    // Break-down button: the level is above 1 or the piece's own quality rule allows breaking down.
    static bool DecomposableByUID(int UID);
    static bool DecomposableByUID(PropQuality quality, int level);

    // Merge rules.
    static const GameConfig::Equipment::Synthesis* GetSynthesisCfg(PropQuality quality, bool isBase);
    static bool IsSynthesisQuality(int UID);
    static int GetSynthesisMatID(BackpackType type, PropQuality quality);
    static BackpackType GetMatBackpack(int ID);
    static bool SimilarEquipment(int baseUID, int UID, const GameConfig::Equipment::Synthesis& synCfg);
    static bool Synthesisable(int UID);
    static bool AnySynthesisable(bool oneClick);
    static std::vector<std::size_t> GetSynSimilarMatIndex(std::size_t index,
                                                          const std::vector<EquipmentStructInfo>& list);
};

} // namespace GameModule
