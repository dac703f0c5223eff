/*
 * Holds the player's equipment pieces, props and worn slots, and carries out granting, spending,
 * wearing, upgrading, level resets and breaking down. Init loads the saved data and publishes the
 * module through EquipmentHelper, whose lookups and cost rules most operations here rely on, so it
 * has to run first. Rewards enter through AddEquipmentProp, which sends each id to the right
 * store. Operations typically check first, change the data, mark it dirty, raise statistics in the
 * data field module and then announce the change on the event bus. Gains are also collected per
 * ChangeReason until ClearCacheInfo drops them.
 */
#include "meta/EquipmentModule.h"

#include "meta/DataFieldModule.h"
#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/PlayerModule.h"

#include "config/lobby/ChapterTables.h"
#include "config/lobby/EquipmentLookup.h"
#include "config/lobby/ItemTables.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"
#include "shell/math/MathHelper.h"

#include <algorithm>
#include <string>

namespace GameModule {

namespace {

using GameConfig::Enum::EnumName;

// Beyond one try per owned piece (a counter read from a damaged save may start low), enough tries to
// step past any run of colliding uids.
constexpr std::size_t kUidAttempts = 64;
// Keys under which GetEquipmenAttributeInfo reports the summed HP and damage of the worn pieces.
constexpr int kAttributeEquipmentHp = 34;
constexpr int kAttributeEquipmentDamage = 35;

// The table enum and the module enum are separate types matched purely by number, so their values
// have to stay equal.
DataFieldName FieldOf(GameConfig::Enum::DataFieldName name) {
    return static_cast<DataFieldName>(static_cast<int>(name));
}

// Statistics count qualities from 1: White (0) is recorded as 1 and Purple (3) as 4.
float QualityStat(PropQuality quality) {
    return static_cast<float>(static_cast<int>(quality) + 1);
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

EquipmentModule::EquipmentModule(DataFieldModule& fieldModule, PlayerModule& playerModule,
                                 const std::vector<std::pair<PlayerCurrencyType, int>>& currencyPropDic)
    : ModuleBase("EquipmentModule"), fieldModule(fieldModule), playerModule(playerModule),
      CurrencyPropDic(currencyPropDic) {}

// The helper's pointer is set before the module is marked dirty, since UpdateValue works through
// EquipmentHelper.
void EquipmentModule::Init() {
    data = GetLocalData(EquipmentData{});
    EquipmentHelper::Module = this;
    ClearCaches();
    // The handler captures this module, so the subscription must not outlive it; Release resets
    // it.
    currencyChange =
        engine::EventBus::Instance().Subscribe(GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
                                               [this](PlayerCurrencyType type, float, float change,
                                                      int reason) { OnPropChange(type, change, reason); });
    SetDirty();
}

// Reloads the data while the subscription and the helper's pointer stay as they are. Unlike Init,
// it drops just the gains of the current reason.
void EquipmentModule::ReInit() {
    data = GetLocalData(EquipmentData{});
    SendItemChange(EquipmentChange::ItemCountChange, 0, BackpackType::Weapons);
    ClearCacheInfo();
}

void EquipmentModule::Release() {
    ModuleBase::Release();
    ClearCaches();
    currencyChange.Reset();
    // Another instance may have published itself since; its pointer must survive the release of
    // this one.
    if (EquipmentHelper::Module == this)
        EquipmentHelper::Module = nullptr;
}

// The base class gets the current data as JSON before its own save runs; the other way round it
// would save the previous state.
void EquipmentModule::Save2Local() {
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

// Recomputes three flags: a piece in the bag deserves the wear tag, a worn piece can gain at least
// one level with the present gold, or some merge is possible.
void EquipmentModule::UpdateValue() {
    const auto& bag = data.EquipmentInfoDic;
    equipWearDot = std::any_of(bag.begin(), bag.end(), [](const EquipmentStructInfo& item) {
        return EquipmentHelper::ShowWearTag(EquipmentHelper::GetBackpackTypeByID(item.ID), item.Quality);
    });
    const float gold = playerModule.GoldCoin().Value();
    equipUpDot =
        std::any_of(data.WearEquipmentDic.begin(), data.WearEquipmentDic.end(), [&](const auto& worn) {
            const EquipmentStructInfo* item = bag.Find(worn.second);
            // A worn uid without a piece in the bag counts as not upgradeable instead of being
            // dereferenced.
            return item != nullptr && item->Level < EquipmentHelper::GetUpgradeableLevel(
                                                        worn.first, item->Quality, item->Level, gold);
        });
    equipMergeDot = EquipmentHelper::AnySynthesisable(false);
}

// Empties the gains of all reasons as well as the merge lookups, whereas ClearCacheInfo touches
// one reason.
void EquipmentModule::ClearCaches() {
    OneMatInfoDic.clear();
    SynableDic.clear();
    SynMatList.clear();
    cachePropInfoDic.clear();
    cacheEquipmentArr.clear();
    curReason = ChangeReason::Normal;
}

void EquipmentModule::SendItemChange(EquipmentChange change, int id, BackpackType type) const {
    engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().EquipmentOnItemChange, change, id, type);
}

void EquipmentModule::Track(engine::EventProperties properties) const {
    TAMgr::Instance().Track(TAMgr::TAType::Equipment, properties);
}

// Sums amounts per id within a reason and keeps the order of first gain: 5 and later 3 of the same
// id become one entry of 8.
void EquipmentModule::CacheProp(ChangeReason reason, int id, float amount) {
    auto& bucket = cachePropInfoDic[reason];
    const auto it =
        std::find_if(bucket.begin(), bucket.end(), [id](const auto& entry) { return entry.first == id; });
    if (it == bucket.end())
        bucket.emplace_back(id, amount);
    else
        it->second += amount;
}

// A uid is listed once per reason, because one action may report it twice: DisassembleEquipment
// caches a piece that its level reset has already cached.
void EquipmentModule::CacheEquipment(ChangeReason reason, int uid) {
    auto& bucket = cacheEquipmentArr[reason];
    if (!Contains(bucket, uid))
        bucket.push_back(uid);
}

void EquipmentModule::RemoveCachedEquipment(ChangeReason reason, int uid) {
    auto& bucket = cacheEquipmentArr[reason];
    bucket.erase(std::remove(bucket.begin(), bucket.end(), uid), bucket.end());
}

// Indexing creates an empty bucket when the reason has no gains yet, which is why the method is
// not const. The caller gets the live bucket, so it should read or copy it before ClearCacheInfo.
const std::vector<std::pair<int, float>>& EquipmentModule::GetCachePropInfoDic() {
    return cachePropInfoDic[curReason];
}

const std::vector<int>& EquipmentModule::GetCacheEquipmentArr() {
    return cacheEquipmentArr[curReason];
}

// Gains under other reasons stay cached. The selection falls back to Normal, so a caller
// interested in another reason has to select it again.
void EquipmentModule::ClearCacheInfo() {
    cachePropInfoDic[curReason].clear();
    cacheEquipmentArr[curReason].clear();
    curReason = ChangeReason::Normal;
}

// Callers change a copy of an owned piece and hand it back here, so the new values and the dirty
// mark go together.
void EquipmentModule::Store(const EquipmentStructInfo& info) {
    data.EquipmentInfoDic.Replace(info);
    SetDirty();
}

// Searches the worn slots by uid, because a piece does not record whether it is worn. Empty when
// no slot points to it.
std::optional<BackpackType> EquipmentModule::WornSlot(int uid) const {
    for (const auto& [slot, worn] : data.WearEquipmentDic)
        if (worn == uid)
            return slot;
    return std::nullopt;
}

// Records the best level and quality seen in a slot. The fields only rise, so wearing a weaker
// piece later leaves them alone; a slot without a row has no such statistics.
void EquipmentModule::RaiseSlotStats(BackpackType slot, const EquipmentStructInfo& info) {
    const auto* row = LobbyTables().TbExternalDataFieldBackPack().GetOrDefault(slot);
    if (row == nullptr)
        return;
    fieldModule.SetDataFieldOnlyIncrease(FieldOf(row->LevelName), static_cast<float>(info.Level));
    fieldModule.SetDataFieldOnlyIncrease(FieldOf(row->QualityName), QualityStat(info.Quality));
}

// The slot's record is raised only if the piece is worn at this moment. The merges therefore hand
// over slots before calling it, so a base that inherits a slot counts for it.
void EquipmentModule::RaiseQualityStats(const EquipmentStructInfo& info) {
    fieldModule.SetDataFieldOnlyIncrease(DataFieldName::MaxQualityEquipment, QualityStat(info.Quality));
    if (const std::optional<BackpackType> slot = WornSlot(info.UID))
        if (const auto* row = LobbyTables().TbExternalDataFieldBackPack().GetOrDefault(*slot))
            fieldModule.SetDataFieldOnlyIncrease(FieldOf(row->QualityName), QualityStat(info.Quality));
}

// Adds one piece to the bag and returns its uid through the parameter, which is meaningful only on
// Success.
ErrorCode EquipmentModule::GrantPiece(const EquipmentGetParam& param, int& uid) {
    if (!IsMember(param.Quality))
        return engine::Refuse(ErrorCode::Equipment_Get_Not_Equipment,
                              "equipment {}: quality {} does not exist; not granted", param.ID,
                              static_cast<int>(param.Quality));
    // Levels start at 1, so a parameter of 0 or less still gives a level 1 piece.
    const int level = std::max(param.Level, 1);
    // Marked before the loop because trying uids uses up counter values, and that has to be saved
    // even if no piece is added.
    SetDirty();
    // With 10 pieces owned this allows 74 tries.
    const std::size_t attempts = data.EquipmentInfoDic.size() + kUidAttempts;
    for (std::size_t attempt = 0; attempt < attempts; ++attempt) {
        uid = NewEquipmentUID(param.ID, data.UIDIndex);
        if (data.EquipmentInfoDic.Insert({uid, param.ID, level, param.Quality}))
            return ErrorCode::Success;
        engine::log::Warning("equipment {}: uid {} is taken; the next counter value is tried", param.ID, uid);
    }
    engine::log::Error("equipment {}: no free uid after {} tries; not granted", param.ID, attempts);
    return ErrorCode::Equipment_Get_Has_Same_UID;
}

// Grants one piece and records it as a gain. An id of 0 or less means there is nothing to grant
// and counts as Success, so an empty entry does not stop a batch.
ErrorCode EquipmentModule::GetEquipment(const EquipmentGetParam& param, ChangeReason reason) {
    if (param.ID <= 0)
        return ErrorCode::Success;
    if (!EquipmentHelper::IsEquipmentID(param.ID))
        return engine::Refuse(ErrorCode::Equipment_Get_Not_Equipment,
                              "item {} is no equipment; not granted as a piece", param.ID);
    int uid = 0;
    if (const ErrorCode refused = GrantPiece(param, uid); refused != ErrorCode::Success)
        return refused;
    CacheEquipment(reason, uid);
    fieldModule.SetDataFieldOnlyIncrease(DataFieldName::MaxQualityEquipment, QualityStat(param.Quality));
    // Counts pieces that arrive exactly at Purple, the same condition the single merge uses.
    if (param.Quality == PropQuality::Purple)
        fieldModule.AddDataField(DataFieldName::ExcellentEquipmentGet, 1.0f);
    return ErrorCode::Success;
}

// Stops at the first refusal; pieces granted before it stay in the bag.
ErrorCode EquipmentModule::GetEquipment(const std::vector<EquipmentGetParam>& param) {
    for (const EquipmentGetParam& one : param)
        if (const ErrorCode code = GetEquipment(one, ChangeReason::Normal); code != ErrorCode::Success)
            return code;
    return ErrorCode::Success;
}

// Multiplies the hours by the gold rate of the unlocked chapter: 3 hours at a rate of 200 give
// 600. Without a row the result is 0, and that is logged.
int EquipmentModule::PatrolGoldAmount(int hours) const {
    const auto* revenue = LobbyTables().TbPatrolRevenue().GetOrDefault(playerModule.GetUnLockChapter());
    if (revenue == nullptr)
        return engine::Refuse(0, "chapter {} has no patrol revenue row; patrol gold grants nothing",
                              playerModule.GetUnLockChapter());
    return static_cast<int>(static_cast<float>(hours) * static_cast<float>(revenue->GoldCoin));
}

// Routes a reward by id, and the order of the tests decides: patrol gold, packs, equipment, props
// that are mere statistics, and last the ordinary props kept in the bag. Quality and level matter
// only for equipment.
void EquipmentModule::AddEquipmentProp(int ID, int count, PropQuality quality, int level,
                                       ChangeReason reason) {
    if (ID < 1 || count < 1)
        return;
    // For this id the count is a number of hours, not an amount of gold.
    if (ID == static_cast<int>(PropDefine::PatrolGold)) {
        ModuleCenter::Instance().AddProp(static_cast<int>(PropDefine::GoldCoin), PatrolGoldAmount(count));
        return;
    }
    // Each unit of a pack is rolled on its own, and the result goes through the same routing
    // again, so it may be a piece, a prop or another pack.
    if (IsPackProp(ID)) {
        for (int i = 0; i < count; ++i) {
            const EquipmentGetParam rolled = UnPackPropByID(ID);
            AddEquipmentProp(rolled.ID, 1, rolled.Quality, rolled.Level, reason);
        }
        return;
    }
    const auto* row = EquipmentHelper::GetItemConfigByID(ID);
    if (row == nullptr)
        return;
    if (GameConfig::IsEquipmentType(row->PropType)) {
        // Each of `count` is a piece of its own.
        for (int i = 0; i < count; ++i) {
            // A refused piece is skipped without tracking or an event, and the remaining ones are
            // still tried.
            if (GetEquipment({ID, level, quality}, reason) != ErrorCode::Success)
                continue;
            engine::EventProperties properties;
            properties["type"] = "AddEquipment";
            properties["id"] = ID;
            properties["quality"] = EnumName(quality);
            properties["reason"] = ChangeReasonName(reason);
            Track(std::move(properties));
            SendItemChange(EquipmentChange::ItemCountChange, ID, row->BackpackType);
        }
        return;
    }
    // Props with a row here live as a data field and never enter the prop bag, so looking up their
    // count there won't show them.
    if (const auto* field = LobbyTables().TbExternalDataFieldProp().GetOrDefault(ID)) {
        fieldModule.AddDataField(FieldOf(field->FieldName), static_cast<float>(count));
        CacheProp(reason, ID, static_cast<float>(count));
        return;
    }
    // The result tells whether the bag already had this prop: listeners then hear of a changed
    // amount, otherwise of a new entry.
    const bool existed = data.EquipmentPropDic.Add(ID, count);
    SetDirty();
    CacheProp(reason, ID, static_cast<float>(count));
    SendItemChange(existed ? EquipmentChange::AttributeChange : EquipmentChange::ItemCountChange, ID,
                   row->BackpackType);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().UpdateRedStateEvent);
}

// Spends all or nothing. A negative count is refused because subtracting it would add props.
bool EquipmentModule::CostEquipmentProp(int id, int count) {
    const int* owned = data.EquipmentPropDic.Find(id);
    if (owned == nullptr || count < 0 || *owned < count)
        return false;
    data.EquipmentPropDic.Set(id, *owned - count);
    SetDirty();
    SendItemChange(EquipmentChange::AttributeChange, id, EquipmentHelper::GetBackpackTypeByID(id));
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().UpdateRedStateEvent);
    return true;
}

// Diamonds feed two statistics that both grow: a change of -30 adds 30 to the expense field. Only
// gains go on to the reward cache, under the prop id paired with the currency.
void EquipmentModule::OnPropChange(PlayerCurrencyType type, float change, int reason) {
    if (type == PlayerCurrencyType::Diamonds) {
        if (change >= 0.0f)
            fieldModule.AddDataField(DataFieldName::GemGet, change);
        else
            fieldModule.AddDataField(DataFieldName::GemExpend, -change);
    }
    if (change <= 0.0f)
        return;
    for (const auto& [currency, prop] : CurrencyPropDic)
        if (currency == type)
            CacheProp(static_cast<ChangeReason>(reason), prop, change);
}

bool EquipmentModule::IsPackProp(int ID) {
    return LobbyTables().TbExternalRandomProp().GetOrDefault(ID) != nullptr;
}

// Rolls one entry of a pack. An id that is no pack comes back as itself; the 1 in the results is
// the level, not a count.
EquipmentGetParam EquipmentModule::UnPackPropByID(int ID) {
    const auto* pack = LobbyTables().TbExternalRandomProp().GetOrDefault(ID);
    if (pack == nullptr || pack->PropWeight.empty())
        return {ID, 1, PropQuality::White};
    // The drawn number is used as an index into PropWeight, so the weights must keep its order and
    // length.
    std::vector<int> weights;
    for (const auto& entry : pack->PropWeight)
        weights.push_back(entry.Weight);
    const auto& picked = pack->PropWeight[static_cast<std::size_t>(MathHelper::RandWeight(weights))];
    return {picked.PropID, 1, picked.Quality};
}

// Turns rewards into a flat list with packs already rolled, equipment first. Each call rolls anew,
// so the contents differ from what AddEquipmentProp would roll for the same pack; grant the
// returned entries if they have been shown. A pack rolled out of a pack is listed as it is, not
// opened.
std::vector<SettlePropInfo>
EquipmentModule::UnPackPropInfo(const std::vector<std::pair<int, int>>& rewardInfo) {
    std::vector<SettlePropInfo> equipment;
    std::vector<SettlePropInfo> others;
    const auto add = [&](int id, int count, PropQuality quality) {
        // Pieces stay separate entries because each has its own quality. Other props are summed by
        // id: 2 and then 3 of one id become 5.
        if (EquipmentHelper::IsEquipmentID(id)) {
            equipment.push_back({id, count, quality});
            return;
        }
        const auto it =
            std::find_if(others.begin(), others.end(), [id](const auto& info) { return info.PropID == id; });
        if (it == others.end())
            others.push_back({id, count, quality});
        else
            it->PropCount += count;
    };
    for (const auto& [id, count] : rewardInfo) {
        if (!IsPackProp(id)) {
            add(id, count, PropQuality::White);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const EquipmentGetParam rolled = UnPackPropByID(id);
            add(rolled.ID, 1, rolled.Quality);
        }
    }
    equipment.insert(equipment.end(), others.begin(), others.end());
    return equipment;
}

// The piece is taken off before it is erased, otherwise its slot would point to a uid that no
// longer exists.
ErrorCode EquipmentModule::ConsumeEquipment(int UID) {
    if (!data.EquipmentInfoDic.Contains(UID))
        return ErrorCode::Equipment_Consume_Has_Not_UID;
    if (const std::optional<BackpackType> slot = WornSlot(UID))
        TakeOffEquipment(*slot);
    data.EquipmentInfoDic.Erase(UID);
    SetDirty();
    return ErrorCode::Success;
}

// Pieces erased before a failure stay erased, and a uid listed twice fails the second time.
// Callers should check the list beforehand, as SyntheticEquipment does.
ErrorCode EquipmentModule::ConsumeEquipment(const std::vector<int>& UIDs) {
    for (const int uid : UIDs)
        if (const ErrorCode code = ConsumeEquipment(uid); code != ErrorCode::Success)
            return code;
    return ErrorCode::Success;
}

ErrorCode EquipmentModule::WearEquipment(int UID) {
    if (EquipmentHelper::CheckExist(UID) != ErrorCode::Success)
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    return WearEquipment(EquipmentHelper::GetBackpackTypeByUID(UID), UID);
}

ErrorCode EquipmentModule::WearEquipment(BackpackType Pos, int UID) {
    const EquipmentStructInfo* item = data.EquipmentInfoDic.Find(UID);
    if (item == nullptr)
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    // The slot must be wearable and match the piece's own type, so a weapon can't land in another
    // slot.
    if (!GameConfig::IsWearPosition(Pos) || EquipmentHelper::GetBackpackTypeByID(item->ID) != Pos)
        return ErrorCode::Equipment_Wear_Wrong_Pos;
    // The result is ignored because an already empty slot is fine here. Replacing a worn piece
    // sends two wear events: one with uid 0, then one with the new uid.
    TakeOffEquipment(Pos);
    // The key has just been erased, so this can only hold if a listener to the take-off event
    // filled the slot again.
    if (data.WearEquipmentDic.contains(Pos))
        return ErrorCode::Equipment_Wear_Has_Same_Pos;
    data.WearEquipmentDic[Pos] = UID;
    SetDirty();
    RaiseSlotStats(Pos, *item);
    SendItemChange(EquipmentChange::WearChange, UID, Pos);
    return ErrorCode::Success;
}

ErrorCode EquipmentModule::TakeOffEquipment(int UID) {
    if (EquipmentHelper::CheckExist(UID) != ErrorCode::Success)
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    // The slot that wears this piece, not whatever its own slot holds.
    const std::optional<BackpackType> slot = WornSlot(UID);
    return slot ? TakeOffEquipment(*slot) : ErrorCode::Equipment_TakeOff_Has_Not_Pos;
}

// Listeners recognise the emptied slot by the uid 0 in the event.
ErrorCode EquipmentModule::TakeOffEquipment(BackpackType Pos) {
    if (data.WearEquipmentDic.erase(Pos) == 0)
        return ErrorCode::Equipment_TakeOff_Has_Not_Pos;
    SetDirty();
    SendItemChange(EquipmentChange::WearChange, 0, Pos);
    return ErrorCode::Success;
}

// Checks the level limit, gold and drawings before spending anything, so a refusal leaves the
// player's goods untouched. Going from level 3 by 2 asks for the cost from 3 to 5 in one sum.
ErrorCode EquipmentModule::UpgradeEquipment(int UID, int addLevel) {
    const EquipmentStructInfo* found = data.EquipmentInfoDic.Find(UID);
    if (found == nullptr)
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    EquipmentStructInfo item = *found;
    const int target = item.Level + addLevel;
    if (EquipmentHelper::MeetLevel(item.Quality, target) != ErrorCode::Success)
        return ErrorCode::Equipment_Upgrade_Beyond_Limit;
    const BackpackType slot = EquipmentHelper::GetBackpackTypeByID(item.ID);
    const EquipmentUpMat cost = EquipmentHelper::GetUpgradeMaterial(slot, item.Level, target);
    if (!playerModule.GoldCoin().Enough(cost.GoldCoin))
        return ErrorCode::Equipment_Upgrade_GoldCoin_Limit;
    if (!EquipmentHelper::EnoughProp(cost.PropDic))
        return ErrorCode::Equipment_Upgrade_Material_Limit;
    playerModule.GoldCoin().Cost(cost.GoldCoin, ChangeReason::Cost);
    RecordJson drawings = RecordJson::object();
    for (const auto& [id, count] : cost.PropDic) {
        data.EquipmentPropDic.Set(id, data.EquipmentPropDic.Count(id) - count);
        drawings[std::to_string(id)] = count;
    }
    engine::EventProperties properties;
    properties["type"] = "upEquipment";
    properties["id"] = item.ID;
    properties["before"] = item.Level;
    properties["after"] = target;
    properties["cost"] = drawings.dump();
    Track(std::move(properties));
    // Changed after tracking, which still needed the old level for its "before" value.
    item.Level = target;
    Store(item);
    fieldModule.AddDataField(DataFieldName::UpgradeEquipment, 1.0f);
    fieldModule.SetDataFieldOnlyIncrease(DataFieldName::HighestEquipmentLevel, static_cast<float>(target));
    // The slot's level record follows worn pieces only; upgrading a spare raises just the overall
    // record above.
    if (const std::optional<BackpackType> worn = WornSlot(UID))
        if (const auto* row = LobbyTables().TbExternalDataFieldBackPack().GetOrDefault(*worn))
            fieldModule.SetDataFieldOnlyIncrease(FieldOf(row->LevelName), static_cast<float>(target));
    SendItemChange(EquipmentChange::ItemCountChange, UID, slot);
    return ErrorCode::Success;
}

// Puts a piece back to level 1 and returns the full upgrade cost: a level 4 piece gets back what 1
// to 4 costs. A piece below level 2 is refused, so callers test the level first.
ErrorCode EquipmentModule::DegradedEquipment(int UID) {
    const EquipmentStructInfo* found = data.EquipmentInfoDic.Find(UID);
    if (found == nullptr)
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    if (found->Level < 2)
        return ErrorCode::Equipment_Degraded_Level_Limit;
    EquipmentStructInfo item = *found;
    const BackpackType slot = EquipmentHelper::GetBackpackTypeByID(item.ID);
    const EquipmentUpMat refund = EquipmentHelper::GetUpgradeMaterial(slot, 1, item.Level);
    item.Level = 1;
    Store(item);
    CacheEquipment(ChangeReason::Normal, UID);
    playerModule.GoldCoin().Add(refund.GoldCoin, ChangeReason::Normal);
    // The refund takes the normal reward path, so the drawings are cached as gains and announced
    // too.
    for (const auto& [id, count] : refund.PropDic)
        AddEquipmentProp(id, count, PropQuality::White, 1, ChangeReason::Normal);
    SendItemChange(EquipmentChange::ItemCountChange, UID, slot);
    return ErrorCode::Success;
}

// Lowers a piece by its quality rule and pays out merge materials; the uid stays in the bag. The
// level reset comes first, so a levelled piece whose quality can't be broken down is still reset
// and refunded before the limit code is returned.
ErrorCode EquipmentModule::DisassembleEquipment(int UID) {
    const EquipmentStructInfo* found = data.EquipmentInfoDic.Find(UID);
    if (found == nullptr)
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    if (found->Level > 1)
        if (const ErrorCode code = DegradedEquipment(UID); code != ErrorCode::Success)
            return code;
    // Read again because the reset may have replaced the stored piece, and the old level must not
    // be written back.
    EquipmentStructInfo item = *data.EquipmentInfoDic.Find(UID);
    const auto* rule = EquipmentHelper::GetSynthesisCfg(item.Quality, false);
    if (rule == nullptr || !rule->Decompose)
        return ErrorCode::Equipment_Disassemble_Quality_Limit;
    const BackpackType slot = EquipmentHelper::GetBackpackTypeByID(item.ID);
    item.Quality = rule->DecQuality;
    Store(item);
    CacheEquipment(ChangeReason::Normal, UID);
    // The material is looked up by the lowered quality, not by the one the piece had before.
    const int material = EquipmentHelper::GetSynthesisMatID(slot, rule->DecQuality);
    if (material > 0)
        AddEquipmentProp(material, rule->DecMatCount, PropQuality::White, 1, ChangeReason::Normal);
    else
        engine::log::Error("slot {} has no merge material of quality {}; breaking down yields none",
                           static_cast<int>(slot), static_cast<int>(rule->DecQuality));
    SendItemChange(EquipmentChange::ItemCountChange, UID, slot);
    return ErrorCode::Success;
}

// Returns copies of the worn pieces and passes over a slot whose uid is not in the bag.
std::vector<EquipmentStructInfo> EquipmentModule::GetEquipmentInfo() const {
    std::vector<EquipmentStructInfo> worn;
    for (const auto& [slot, uid] : data.WearEquipmentDic)
        if (const EquipmentStructInfo* item = data.EquipmentInfoDic.Find(uid))
            worn.push_back(*item);
    return worn;
}

// Adds up the stats of the worn pieces and joins their active entries. An entry active on two
// pieces appears twice.
ModuleAttributeInfo EquipmentModule::GetEquipmenAttributeInfo() const {
    ModuleAttributeInfo info;
    float hp = 0.0f;
    float damage = 0.0f;
    for (const EquipmentStructInfo& item : GetEquipmentInfo()) {
        const EquipmentBaseAttribute stats =
            EquipmentHelper::GetOneAttribute(item.ID, item.Level, item.Quality);
        hp += stats.HP;
        damage += stats.DAMAGE;
        const std::vector<int> entries = EquipmentHelper::GetActiveEntry(item.UID, stats.Entry);
        info.EntryArr.insert(info.EntryArr.end(), entries.begin(), entries.end());
    }
    info.AttrDic = {{kAttributeEquipmentHp, hp}, {kAttributeEquipmentDamage, damage}};
    return info;
}

// Applies the tests of UpgradeEquipment to a single level without spending anything; false at the
// level limit.
bool EquipmentModule::IsCanUpgradeEquipment(int UID) const {
    const EquipmentStructInfo* item = data.EquipmentInfoDic.Find(UID);
    if (item == nullptr || EquipmentHelper::MeetLevel(item->Quality, item->Level + 1) != ErrorCode::Success)
        return false;
    const EquipmentUpMat cost = EquipmentHelper::GetUpgradeMaterial(
        EquipmentHelper::GetBackpackTypeByID(item->ID), item->Level, item->Level + 1);
    return EquipmentHelper::EnoughProp(cost.PropDic) && playerModule.GoldCoin().Enough(cost.GoldCoin);
}

// Reads the flags last built by RefreshSynInfoDic. A uid gained since then, or a cleared table,
// gives false.
bool EquipmentModule::IsSynable(int UID) const {
    const auto it = SynableDic.find(UID);
    return it != SynableDic.end() && it->second;
}

} // namespace GameModule
