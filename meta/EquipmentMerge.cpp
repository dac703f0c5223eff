// The merges of EquipmentModule: one base with chosen materials, and the merge-all cascade of
// identical low-quality pieces.
#include "meta/DataFieldModule.h"
#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"

#include "shell/TAMgr.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace GameModule {

namespace {

using GameConfig::Enum::EnumName;

// Steps one quality up by number, so Blue (2) gives Purple (3). Nothing here stops at the top
// value, so callers must: the single merge refuses a Red base, and the cascade raises nothing
// above Blue.
PropQuality Raised(PropQuality quality) {
    return static_cast<PropQuality>(static_cast<int>(quality) + 1);
}

} // namespace

// Checks the pieces, the base quality and the material count before anything is spent, then uses
// up the chosen pieces and raises the base by one quality. The base keeps its uid and level.
ErrorCode EquipmentModule::SyntheticEquipment(int baseUID, const std::vector<int>& UIDs, int matID,
                                              int matCount) {
    const EquipmentStructInfo* base = data.EquipmentInfoDic.Find(baseUID);
    if (base == nullptr || std::any_of(UIDs.begin(), UIDs.end(),
                                       [this](int uid) { return !data.EquipmentInfoDic.Contains(uid); }))
        return ErrorCode::Equipment_InfoDic_Has_Not_UID;
    // A set drops repeats, so the list 7, 7 has one distinct uid against two entries and is
    // refused. Otherwise the second consume of 7 would fail after the first had erased it. The
    // base may not pay for itself either.
    const std::set<int> distinct(UIDs.begin(), UIDs.end());
    if (base->Quality == PropQuality::Red || distinct.size() != UIDs.size() || distinct.contains(baseUID))
        return ErrorCode::Equipment_Synthetic_Refused;
    if (matCount > 0 && data.EquipmentPropDic.Count(matID) < matCount)
        return ErrorCode::Equipment_Synthetic_Material_Limit;
    if (matID > 0 && matCount > 0)
        data.EquipmentPropDic.Set(matID, data.EquipmentPropDic.Count(matID) - matCount);
    std::string cost;
    for (const int uid : UIDs) {
        // The reset pays back the gold and drawings spent on the material, which would be lost
        // once the piece is erased.
        if (data.EquipmentInfoDic.Find(uid)->Level > 1)
            if (const ErrorCode code = DegradedEquipment(uid); code != ErrorCode::Success)
                return code;
        // A worn material hands its slot to an unworn base. This has to come before
        // ConsumeEquipment, which takes off whatever slot still points to the consumed uid. If the
        // base is already worn, the material's slot is simply emptied there.
        const std::optional<BackpackType> slot = WornSlot(uid);
        if (slot && !WornSlot(baseUID))
            data.WearEquipmentDic[*slot] = baseUID;
        const EquipmentStructInfo& material = *data.EquipmentInfoDic.Find(uid);
        cost += "id:" + std::to_string(material.ID) + " quality:" + std::string(EnumName(material.Quality)) +
                " lv:" + std::to_string(material.Level);
    }
    if (const ErrorCode code = ConsumeEquipment(UIDs); code != ErrorCode::Success)
        return code;
    EquipmentStructInfo merged = *data.EquipmentInfoDic.Find(baseUID);
    engine::EventProperties properties;
    properties["type"] = "SyntheticEquipment";
    properties["mainid"] = merged.ID;
    properties["Quality"] = static_cast<int>(merged.Quality);
    properties["lv"] = merged.Level;
    properties["cost"] = cost;
    Track(std::move(properties));
    // Raised only after the event properties are filled, so tracking reports the quality from
    // before the merge.
    merged.Quality = Raised(merged.Quality);
    Store(merged);
    fieldModule.AddDataField(DataFieldName::EquipmentSynthetic, 1.0f);
    RaiseQualityStats(merged);
    if (merged.Quality == PropQuality::Purple)
        fieldModule.AddDataField(DataFieldName::ExcellentEquipmentGet, 1.0f);
    SynHighestQuality = merged.Quality;
    SendItemChange(EquipmentChange::ItemCountChange, 0, EquipmentHelper::GetBackpackTypeByID(merged.ID));
    return ErrorCode::Success;
}

// Plans three stages on copies, then resets, consumes and raises the real pieces. A Green made
// from Whites in the first stage can serve in the second as a base or as a material.
ErrorCode EquipmentModule::SyntheticEquipmentOneClick() {
    // Stage lists of White, Green, Blue and Purple pieces; a stage's results join the next list.
    std::array<std::vector<EquipmentStructInfo>, 4> stages;
    for (const EquipmentStructInfo& item : data.EquipmentInfoDic)
        if (item.Quality <= PropQuality::Blue)
            stages[static_cast<std::size_t>(item.Quality)].push_back(item);
    std::vector<int> results;
    std::vector<int> materials;
    std::vector<int> involved;
    int merges = 0;
    for (std::size_t stage = 0; stage < 3; ++stage) {
        const std::vector<EquipmentStructInfo>& list = stages[stage];
        std::vector<std::size_t> bases;
        std::vector<std::size_t> used;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (std::find(used.begin(), used.end(), i) != used.end())
                continue;
            const std::vector<std::size_t> matched = EquipmentHelper::GetSynSimilarMatIndex(i, list);
            if (matched.empty())
                continue;
            bases.push_back(i);
            used.insert(used.end(), matched.begin(), matched.end());
            involved.push_back(list[i].UID);
            for (const std::size_t m : matched) {
                involved.push_back(list[m].UID);
                // Repeating the hand-over at each stage lets a slot follow the chain: from a White
                // material to its base and, if that base is used up one stage later, on to the
                // next base.
                const std::optional<BackpackType> slot = WornSlot(list[m].UID);
                if (slot && !WornSlot(list[i].UID))
                    data.WearEquipmentDic[*slot] = list[i].UID;
            }
        }
        for (const std::size_t b : bases) {
            // The bag still holds the old quality here; only this copy in the next list is raised,
            // which is what the next stage matches against.
            EquipmentStructInfo raised = list[b];
            raised.Quality = Raised(raised.Quality);
            stages[stage + 1].push_back(raised);
            results.push_back(raised.UID);
            ++merges;
        }
        for (const std::size_t m : used)
            materials.push_back(list[m].UID);
    }
    for (const int uid : materials) {
        if (data.EquipmentInfoDic.Find(uid)->Level > 1)
            if (const ErrorCode code = DegradedEquipment(uid); code != ErrorCode::Success)
                return code;
        // DegradedEquipment has just listed the uid as a changed piece. It is about to be erased,
        // so it must leave that list.
        RemoveCachedEquipment(ChangeReason::Normal, uid);
    }
    // Copies up to five involved pieces, latest stage first. They are copied before
    // ConsumeEquipment because the materials can't be found afterwards.
    std::reverse(involved.begin(), involved.end());
    SynMatList.clear();
    for (std::size_t i = 0; i < involved.size() && SynMatList.size() < 5; ++i)
        SynMatList.push_back(*data.EquipmentInfoDic.Find(involved[i]));
    if (const ErrorCode code = ConsumeEquipment(materials); code != ErrorCode::Success)
        return code;
    SynHighestQuality = PropQuality::Green;
    std::reverse(results.begin(), results.end());
    // A uid that was the base in two stages stands here twice and is raised once each time, White
    // (0) to Green (1) to Blue (2). One that ended as a material has left the bag, so it is
    // skipped before the lookup.
    for (const int uid : results) {
        if (std::find(materials.begin(), materials.end(), uid) != materials.end())
            continue;
        EquipmentStructInfo merged = *data.EquipmentInfoDic.Find(uid);
        merged.Quality = Raised(merged.Quality);
        Store(merged);
        CacheEquipment(ChangeReason::Normal, uid);
        SynHighestQuality = std::max(SynHighestQuality, merged.Quality);
        RaiseQualityStats(merged);
    }
    SetDirty();
    fieldModule.AddDataField(DataFieldName::EquipmentSynthetic, static_cast<float>(merges));
    // Owned Purple pieces are not sorted into the stages, so the last list holds just the ones
    // made here.
    fieldModule.AddDataField(DataFieldName::ExcellentEquipmentGet, static_cast<float>(stages[3].size()));
    SendItemChange(EquipmentChange::ItemCountChange, 0, BackpackType::Weapons);
    return ErrorCode::Success;
}

// Rebuilds both merge lookups from the current bag: one entry per single unit of material, so a
// count of 3 gives three entries, and one mergeable flag per owned piece. They are snapshots and
// need another refresh after the bag changes.
void EquipmentModule::RefreshSynInfoDic() {
    OneMatInfoDic.clear();
    // A running number keeps every unit's id distinct whatever the counts; the entry leads back to the item.
    int tempUID = 0;
    for (const int id : EquipmentHelper::GetIDArrayByBackpackType(BackpackType::Material))
        for (int unit = 0; unit < data.EquipmentPropDic.Count(id); ++unit) {
            ++tempUID;
            OneMatInfoDic.emplace(tempUID, OneMatInfo{tempUID, id});
        }
    SynableDic.clear();
    for (const EquipmentStructInfo& item : data.EquipmentInfoDic)
        SynableDic.emplace(item.UID, EquipmentHelper::Synthesisable(item.UID));
}

void EquipmentModule::ClearSynInfoDic() {
    OneMatInfoDic.clear();
    SynableDic.clear();
}

} // namespace GameModule
