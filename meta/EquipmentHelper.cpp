/*
 * Answers questions about owned equipment by joining the live bag, the worn slots and the prop
 * counts with the config tables. It keeps no state but the shared Module pointer; while that is
 * null, the accessors hand out empty containers and the queries simply find nothing. Lookups build
 * on each other, from uid to piece to item row, and a failed one passes on null or a neutral
 * value. Upgrade and merge checks combine these lookups with the cost and rule tables.
 */
#include "meta/EquipmentHelper.h"

#include "meta/EquipmentModule.h"
#include "meta/LobbyTables.h"

#include "config/battle/SkillTables.h"
#include "config/lobby/EquipmentLookup.h"
#include "config/lobby/EquipmentTables.h"
#include "config/lobby/FirstRow.h"
#include "config/lobby/ItemTables.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "shell/LocalizationMgr.h"

#include <algorithm>
#include <array>

namespace GameModule {

// Each use here tests it for null first; new code has to do the same or go through Bag, Worn and
// Props.
EquipmentModule* EquipmentHelper::Module = nullptr;

namespace {

using GameConfig::Enum::TextSheet;

constexpr std::string_view kColorEnd = "</color>";

std::string ColorStart(std::string_view color) {
    return "<color=#" + std::string(color) + ">";
}

std::string ColorTag(std::string_view color, std::string_view text) {
    return ColorStart(color) + std::string(text) + std::string(kColorEnd);
}

// The live bag, or an empty one before the module starts.
const EquipmentBag& Bag() {
    // Static because the caller receives a reference, which has to outlive this call.
    static const EquipmentBag none;
    return EquipmentHelper::Module ? EquipmentHelper::Module->GetEquipmentInfoDic() : none;
}

const std::map<BackpackType, int>& Worn() {
    static const std::map<BackpackType, int> none;
    return EquipmentHelper::Module ? EquipmentHelper::Module->GetWearEquipmentDic() : none;
}

const PropCounts& Props() {
    static const PropCounts none;
    return EquipmentHelper::Module ? EquipmentHelper::Module->GetPropInfoDic() : none;
}

PropType PropTypeOf(int ID) {
    // The plain table lookup logs nothing, unlike GetItemConfigByID; an id without a row counts as
    // an ordinary prop.
    const auto* row = LobbyTables().TbExternalPropItem().GetOrDefault(ID);
    return row == nullptr ? PropType::Prop : row->PropType;
}

// Sort key values of one piece, most significant first; larger sorts earlier.
std::vector<std::int64_t> SortKey(const EquipmentStructInfo& item, const std::vector<SortType>& keys) {
    // Vectors compare element by element, so the order of `keys` is the order of precedence and a
    // later key only decides ties.
    std::vector<std::int64_t> key;
    for (const SortType type : keys) {
        switch (type) {
        case SortType::EquipmetnS:
            key.push_back(static_cast<std::int64_t>(PropTypeOf(item.ID)));
            break;
        case SortType::Quality:
            key.push_back(static_cast<std::int64_t>(item.Quality));
            break;
        case SortType::Level:
            key.push_back(item.Level);
            break;
        case SortType::BackPackType:
            // Negated because larger keys sort earlier: slot 0 gives 0 and slot 2 gives -2, so
            // lower slots come first.
            key.push_back(-static_cast<std::int64_t>(EquipmentHelper::GetBackpackTypeByID(item.ID)));
            break;
        case SortType::ID:
            key.push_back(item.ID);
            break;
        case SortType::Synthesisable:
            key.push_back(EquipmentHelper::Module && EquipmentHelper::Module->IsSynable(item.UID) ? 1 : 0);
            break;
        }
    }
    return key;
}

} // namespace

ErrorCode EquipmentHelper::CheckExist(int UID) {
    return Bag().Contains(UID) ? ErrorCode::Success : ErrorCode::Equipment_InfoDic_Has_Not_UID;
}

// Logs an error for a uid that is not owned, so CheckExist is the one to call where that is an
// expected answer. The pointer leads into the bag and lasts only until the bag changes.
const EquipmentStructInfo* EquipmentHelper::GetItem(int UID) {
    const EquipmentStructInfo* item = Bag().Find(UID);
    if (item == nullptr)
        engine::log::Error("equipment uid {} is not owned", UID);
    return item;
}

const GameConfig::External::PropItem* EquipmentHelper::GetItemConfigByID(int ID) {
    const auto* row = LobbyTables().TbExternalPropItem().GetOrDefault(ID);
    if (row == nullptr)
        engine::log::Error("item {} has no item row", ID);
    return row;
}

const GameConfig::External::PropItem* EquipmentHelper::GetItemConfigByUID(int UID) {
    const EquipmentStructInfo* item = GetItem(UID);
    return item == nullptr ? nullptr : GetItemConfigByID(item->ID);
}

BackpackType EquipmentHelper::GetBackpackTypeByID(int ID) {
    const auto* row = GetItemConfigByID(ID);
    return row == nullptr ? BackpackType::NotIn : row->BackpackType;
}

BackpackType EquipmentHelper::GetBackpackTypeByUID(int UID) {
    const auto* row = GetItemConfigByUID(UID);
    return row == nullptr ? BackpackType::NotIn : row->BackpackType;
}

// Uses the quiet lookup, so that asking about an unknown id is just false and logs no error.
bool EquipmentHelper::IsEquipmentID(int ID) {
    const auto* row = LobbyTables().TbExternalPropItem().GetOrDefault(ID);
    return row != nullptr && GameConfig::IsEquipmentType(row->PropType);
}

const GameConfig::Equipment::QualityShowInfo* EquipmentHelper::GetQualityShowInfo(PropQuality quality) {
    return GameConfig::GetQualityShow(LobbyTables(), quality);
}

int EquipmentHelper::GetIconID(int ID, PropQuality quality) {
    return GameConfig::GetEquipmentIcon(LobbyTables(), ID, quality);
}

// The number is the enum value itself, so renumbering the backpack types changes the marker ids.
std::string EquipmentHelper::GetMarkerID(BackpackType type) {
    return "Marker" + std::to_string(static_cast<int>(type));
}

std::string EquipmentHelper::GetColorStr(PropQuality quality, bool super) {
    const auto* show = GetQualityShowInfo(quality);
    if (show == nullptr)
        return {};
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    // The S prefix and the quality name are separate texts, each translated on its own and then
    // joined inside one colour tag.
    return ColorTag(show->TextColor, texts.GetText(super ? "S级" : "", TextSheet::Common) +
                                         texts.GetText(show->Name, TextSheet::Common));
}

std::string EquipmentHelper::GetColorStr(PropQuality quality, std::string_view context) {
    const auto* show = GetQualityShowInfo(quality);
    // Without a colour row the text itself is still returned, only uncoloured; the overload above
    // has no text of its own and returns an empty string.
    return show == nullptr ? std::string(context) : ColorTag(show->TextColor, context);
}

std::string EquipmentHelper::GetShowEntryStr(bool active, std::string_view entryDesc) {
    const std::string inner = ColorStart(active ? "05FF00" : "383A3F");
    const std::string end(kColorEnd);
    // The description receives start, end, start, end, so it can highlight two spans inside the
    // outer colour. An inactive entry uses the same grey for both, so its spans do not stand out.
    return ColorStart(active ? "FFFFFF" : "383A3F") +
           LocalizationMgr::Instance().GetTextFormat(entryDesc, TextSheet::Common, inner, end, inner, end) +
           end;
}

const GameConfig::Struct::EquipmentAttributeConfig*
EquipmentHelper::GetAttributeConfig(PropType propType, BackpackType backpackType, PropQuality quality) {
    // The rows are searched for all three key parts together, and the first match wins.
    const auto* row = GameConfig::FirstRow(LobbyTables().TbEquipmentAttribute(), [&](const auto& attribute) {
        return attribute.Key.PropType == propType && attribute.Key.BackpackType == backpackType &&
               attribute.Key.Quality == quality;
    });
    return row == nullptr ? nullptr : &row->Config;
}

EquipmentBaseAttribute EquipmentHelper::GetOneAttribute(int ID, int level, PropQuality quality) {
    EquipmentBaseAttribute attribute;
    const auto* item = GetItemConfigByID(ID);
    const auto* config =
        item == nullptr ? nullptr : GetAttributeConfig(item->PropType, item->BackpackType, quality);
    if (config == nullptr)
        return attribute;
    // The upgrade part is multiplied by the level itself, not by the levels gained: a base of 100
    // with 10 per level gives 110 at level 1 and 130 at level 3.
    const auto levels = static_cast<float>(level);
    attribute.HP = config->BaseHP + config->UpgradeHP * levels;
    attribute.DAMAGE = config->BaseDamage + config->UpgradeDamage * levels;
    const auto* info = LobbyTables().TbEquipmentItemInfo().GetOrDefault(ID);
    const auto* group =
        info == nullptr ? nullptr : LobbyTables().TbEquipmentSkill().GetOrDefault(info->EntryGroupID);
    // Takes over the whole entry group whatever the quality; GetActiveEntry picks out the ones a
    // piece has unlocked.
    if (group != nullptr)
        attribute.Entry = group->EntryArray;
    return attribute;
}

std::vector<int>
EquipmentHelper::GetActiveEntry(int UID, const std::vector<GameConfig::Struct::EquipmentEntryInfo>& info) {
    std::vector<int> active;
    const EquipmentStructInfo* item = GetItem(UID);
    if (item == nullptr)
        return active;
    for (const auto& entry : info)
        if (entry.Quality <= item->Quality)
            active.push_back(entry.Entry);
    return active;
}

int EquipmentHelper::GetUpperLevel(PropQuality quality) {
    return GameConfig::GetUpperLevel(LobbyTables(), quality);
}

int EquipmentHelper::GetUpperLevel(int UID) {
    const EquipmentStructInfo* item = GetItem(UID);
    return item == nullptr ? 0 : GetUpperLevel(item->Quality);
}

ErrorCode EquipmentHelper::MeetLevel(PropQuality quality, int targetLevel) {
    // Reaching the limit itself is allowed: with a limit of 20, a target of 20 succeeds and 21
    // does not.
    return GetUpperLevel(quality) < targetLevel ? ErrorCode::Equipment_Upgrade_Beyond_Limit
                                                : ErrorCode::Success;
}

EquipmentUpMat EquipmentHelper::GetUpgradeMaterial(BackpackType type, int level, int targetLevel) {
    EquipmentUpMat cost;
    // The type's number is the index into DrawingArray. A negative one turns into a huge value and
    // is caught by the same size check as one that is too large.
    const auto slot = static_cast<std::size_t>(type);
    // Row `step` holds the price from that level to the next, so going from 3 to 5 adds rows 3 and
    // 4. A target at or below `level` costs nothing.
    for (int step = level; step < targetLevel; ++step) {
        const auto* row = LobbyTables().TbEquipmentUpgradeMaterial().GetOrDefault(step);
        if (row == nullptr || slot >= row->DrawingArray.size()) {
            engine::log::Error("level {} has no upgrade cost for slot {}", step, static_cast<int>(type));
            continue;
        }
        cost.GoldCoin += row->GoldCoin;
        const auto& drawing = row->DrawingArray[slot];
        // A new id starts at 0, so steps that need the same drawing add up under one entry.
        cost.PropDic[drawing.PropID] += drawing.Count;
    }
    return cost;
}

int EquipmentHelper::GetUpgradeableLevel(BackpackType type, PropQuality quality, int level, float goldCoin) {
    const int cap = GetUpperLevel(quality);
    // Past this check k starts below the cap, so counting up by one is sure to meet the equality
    // test that ends the loop.
    if (level >= cap)
        return level;
    EquipmentUpMat sum;
    // Adds one level's cost at a time to a running sum and returns the last level that was still
    // covered. From level 3 at 100 gold a step with 250 gold, the sums 100 and 200 pass, 300 does
    // not, and the result is 5, given enough drawings and a higher cap.
    for (int k = level;;) {
        const EquipmentUpMat step = GetUpgradeMaterial(type, k, k + 1);
        sum.GoldCoin += step.GoldCoin;
        for (const auto& [id, count] : step.PropDic)
            sum.PropDic[id] += count;
        if (sum.GoldCoin > goldCoin || !EnoughProp(sum.PropDic))
            return k;
        if (++k == cap)
            return k;
    }
}

bool EquipmentHelper::EnoughProp(const std::map<int, int>& propDic) {
    // An empty map needs nothing and is therefore true.
    return std::all_of(propDic.begin(), propDic.end(),
                       [](const auto& entry) { return EnoughProp(entry.first, entry.second); });
}

bool EquipmentHelper::EnoughProp(int propID, int propCount) {
    const int* owned = Props().Find(propID);
    // An entry has to exist: a prop never obtained fails even for a count of 0, while one spent
    // down to 0 passes.
    return owned != nullptr && *owned >= propCount;
}

int EquipmentHelper::GetPropCount(int propID) {
    return Props().Count(propID);
}

std::vector<int> EquipmentHelper::GetIDArrayByBackpackType(BackpackType type) {
    std::vector<int> ids;
    for (const auto& [id, count] : Props()) {
        const auto* row = LobbyTables().TbExternalPropItem().GetOrDefault(id);
        // Entries stay in the list after their count falls to 0, so the count has to be tested as
        // well.
        if (count > 0 && row != nullptr && row->BackpackType == type)
            ids.push_back(id);
    }
    return ids;
}

bool EquipmentHelper::EquipmentItemIsWear(int UID) {
    const auto& worn = Worn();
    return std::any_of(worn.begin(), worn.end(), [UID](const auto& entry) { return entry.second == UID; });
}

int EquipmentHelper::GetEquipmentItemCount(bool withoutWear) {
    // Relies on every worn uid being in the bag and worn in one slot only, as loading ensures.
    // Otherwise the unsigned subtraction would be off, or wrap below zero.
    return static_cast<int>(Bag().size() - (withoutWear ? Worn().size() : 0));
}

std::vector<int> EquipmentHelper::GetEquipmentItemArray(bool withoutWear) {
    std::vector<int> uids;
    for (const EquipmentStructInfo& item : Bag())
        if (!withoutWear || !EquipmentItemIsWear(item.UID))
            uids.push_back(item.UID);
    return uids;
}

bool EquipmentHelper::ShowWearTag(BackpackType type, PropQuality quality) {
    const auto& worn = Worn();
    const auto slot = worn.find(type);
    // An empty slot makes any piece worth the tag. Against a worn piece the quality must be
    // strictly higher; an equal one gets no tag.
    if (slot == worn.end())
        return true;
    const EquipmentStructInfo* item = GetItem(slot->second);
    return item == nullptr || item->Quality < quality;
}

std::vector<int> EquipmentHelper::SortEquipmentItem(std::vector<int> arr, bool appoint, SortType type) {
    std::vector<SortType> keys(std::begin(DefaultSortList), std::end(DefaultSortList));
    if (appoint) {
        // Brings `type` to the front and moves the ones before it back by one, so the rest keep
        // their order: A, B, C with C chosen becomes C, A, B.
        const auto found = std::find(keys.begin(), keys.end(), type);
        if (found == keys.end())
            keys.insert(keys.begin(), type);
        else
            std::rotate(keys.begin(), found, found + 1);
    }
    return SortEquipmentItem(std::move(arr), keys);
}

std::vector<int> EquipmentHelper::SortEquipmentItem(std::vector<int> arr,
                                                    const std::vector<SortType>& SortList) {
    // The keys are built once for each piece, before sorting, because building one takes table
    // lookups and perhaps a merge check that the comparison would otherwise repeat.
    std::vector<std::pair<std::vector<std::int64_t>, int>> keyed;
    for (const int uid : arr) {
        const EquipmentStructInfo* item = GetItem(uid);
        // A uid that is not owned gets an empty key. That is smaller than any filled one, so such
        // uids end up last but are not lost.
        keyed.emplace_back(item == nullptr ? std::vector<std::int64_t>{} : SortKey(*item, SortList), uid);
    }
    // Stable, so pieces with equal keys keep the order in which the caller passed them.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        arr[i] = keyed[i].second;
    return arr;
}

int EquipmentHelper::GetInSideWeaponsID() {
    const auto& worn = Worn();
    const auto weapon = worn.find(BackpackType::Weapons);
    const EquipmentStructInfo* item = weapon == worn.end() ? nullptr : GetItem(weapon->second);
    if (item != nullptr)
        if (const std::optional<std::int32_t> id = GameConfig::BattleWeaponId(item->ID, item->Quality))
            return *id;
    // Reached with no weapon worn, with a worn uid that is not owned, or with a piece that has no
    // battle weapon; the first row of the table then serves as the default.
    const auto rows = LobbyTables().InWeapon().DataList();
    if (rows.empty())
        return engine::Refuse(0, "the weapon table is empty: the hero has no default weapon");
    return rows.front()->ID;
}

std::vector<BackpackType> EquipmentHelper::GetLeastEquipmentType(const std::vector<PropQuality>& quality) {
    constexpr std::size_t kSlots = 6;
    std::array<int, kSlots> counts{};
    // Counts the pieces of the wanted qualities for each slot and returns all slots that share the
    // lowest count. Counts of 2, 0, 1, 0, 3, 1 give slots 1 and 3; if nothing matches, all six tie
    // at 0 and are returned.
    for (const EquipmentStructInfo& item : Bag()) {
        if (std::find(quality.begin(), quality.end(), item.Quality) == quality.end())
            continue;
        const auto slot = static_cast<std::size_t>(GetBackpackTypeByID(item.ID));
        // Types numbered outside the six slots, negative ones included, are not counted.
        if (slot < kSlots)
            ++counts[slot];
    }
    const int least = *std::min_element(counts.begin(), counts.end());
    std::vector<BackpackType> slots;
    for (std::size_t slot = 0; slot < kSlots; ++slot)
        if (counts[slot] == least)
            slots.push_back(static_cast<BackpackType>(slot));
    return slots;
}

bool EquipmentHelper::DecomposableByUID(int UID) {
    const EquipmentStructInfo* item = GetItem(UID);
    return item != nullptr && DecomposableByUID(item->Quality, item->Level);
}

bool EquipmentHelper::DecomposableByUID(PropQuality quality, int level) {
    // An upgraded piece can be decomposed whatever its quality; the quality's rule only decides
    // for level 1, and a missing rule means no.
    if (level > 1)
        return true;
    const auto* rule = GetSynthesisCfg(quality, false);
    return rule != nullptr && rule->Decompose;
}

// `isBase` asks for the rule under which a piece of this quality is merged, as Synthesisable does;
// without it comes the rule of the quality itself, which the decompose check reads.
const GameConfig::Equipment::Synthesis* EquipmentHelper::GetSynthesisCfg(PropQuality quality, bool isBase) {
    return isBase ? GameConfig::GetMergeRule(LobbyTables(), quality)
                  : GameConfig::GetQualityRule(LobbyTables(), quality);
}

bool EquipmentHelper::IsSynthesisQuality(int UID) {
    const EquipmentStructInfo* item = GetItem(UID);
    return item != nullptr && item->Quality == PropQuality::Red;
}

int EquipmentHelper::GetSynthesisMatID(BackpackType type, PropQuality quality) {
    return GameConfig::GetMaterialItem(LobbyTables(), type, quality);
}

BackpackType EquipmentHelper::GetMatBackpack(int ID) {
    return GameConfig::GetMaterialPosition(LobbyTables(), ID);
}

bool EquipmentHelper::SimilarEquipment(int baseUID, int UID, const GameConfig::Equipment::Synthesis& synCfg) {
    const EquipmentStructInfo* base = GetItem(baseUID);
    const EquipmentStructInfo* item = GetItem(UID);
    // A piece is never its own material, and the quality that counts is the one the rule demands,
    // not that of the base.
    if (base == nullptr || item == nullptr || baseUID == UID || item->Quality != synCfg.MatQuality)
        return false;
    // A Similar rule wants the very same item id; any other rule accepts each piece of the same
    // backpack type.
    return synCfg.Similar ? item->ID == base->ID
                          : GetBackpackTypeByID(item->ID) == GetBackpackTypeByID(base->ID);
}

bool EquipmentHelper::Synthesisable(int UID) {
    const EquipmentStructInfo* base = GetItem(UID);
    const auto* rule = base == nullptr ? nullptr : GetSynthesisCfg(base->Quality, true);
    if (rule == nullptr)
        return false;
    int found = 0;
    // Searches the whole bag, worn pieces included, and stops as soon as enough materials are
    // found.
    for (const EquipmentStructInfo& item : Bag())
        if (SimilarEquipment(UID, item.UID, *rule) && ++found >= rule->MatCount)
            return true;
    // Only a rule without Similar lets material props fill the gap. With MatCount 3 and one
    // fitting piece found, two props of the matching slot and quality are enough.
    if (rule->Similar)
        return false;
    const int material = GetSynthesisMatID(GetBackpackTypeByID(base->ID), rule->MatQuality);
    return GetPropCount(material) >= rule->MatCount - found;
}

bool EquipmentHelper::AnySynthesisable(bool oneClick) {
    const EquipmentBag& bag = Bag();
    return std::any_of(bag.begin(), bag.end(), [oneClick](const EquipmentStructInfo& item) {
        // One-click merging considers only bases up to Blue. The quality is tested first, which
        // spares the bag search for the others.
        return (!oneClick || item.Quality <= PropQuality::Blue) && Synthesisable(item.UID);
    });
}

std::vector<std::size_t>
EquipmentHelper::GetSynSimilarMatIndex(std::size_t index, const std::vector<EquipmentStructInfo>& list) {
    std::vector<std::size_t> found;
    if (index >= list.size())
        return found;
    const auto* rule = GetSynthesisCfg(list[index].Quality, true);
    if (rule == nullptr || !rule->Similar)
        return found;
    // Works on the caller's list instead of the bag and looks only behind `index`, so an entry is
    // not matched with itself or with earlier ones.
    for (std::size_t i = index + 1; i < list.size() && static_cast<int>(found.size()) < rule->MatCount; ++i)
        if (list[i].ID == list[index].ID)
            found.push_back(i);
    // All or nothing: the caller gets exactly MatCount indexes or none, and no partial set to
    // handle.
    if (static_cast<int>(found.size()) < rule->MatCount)
        found.clear();
    return found;
}

} // namespace GameModule
