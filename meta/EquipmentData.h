#pragma once

#include "meta/LobbyConfig.h"
#include "meta/Records.h"

#include "config/lobby/ItemTables.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace GameModule {

using BackpackType = GameConfig::Enum::BackpackType;
using PropType = GameConfig::Enum::PropType;

// One owned piece; never changed in place, a change stores a new value under the same UID.
struct EquipmentStructInfo {
    int UID = 0;
    int ID = 0;
    int Level = 1;
    PropQuality Quality = PropQuality::White;
    bool operator==(const EquipmentStructInfo&) const = default;
};

// The owned pieces by uid, in the order they were added.
class EquipmentBag {
public:
    const EquipmentStructInfo* Find(int uid) const;
    bool Contains(int uid) const { return Find(uid) != nullptr; }
    // False, and nothing stored, when the uid is taken.
    bool Insert(const EquipmentStructInfo& info);
    // Replaces the stored value of info.UID; false when it is not owned.
    bool Replace(const EquipmentStructInfo& info);
    bool Erase(int uid);
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    bool operator==(const EquipmentBag&) const = default;

private:
    std::vector<EquipmentStructInfo> items;
};

// Item id to owned count of props that are neither currency nor equipment, in the order first
// obtained; an entry stays when its count falls to 0.
class PropCounts {
public:
    // Null when the id was never obtained.
    const int* Find(int id) const;
    int Count(int id) const;
    // Adds to the count; returns whether the entry already existed.
    bool Add(int id, int count);
    void Set(int id, int count);
    auto begin() const { return counts.begin(); }
    auto end() const { return counts.end(); }
    bool operator==(const PropCounts&) const = default;

private:
    std::vector<std::pair<int, int>> counts;
};

struct EquipmentData {
    int UIDIndex = 0;
    EquipmentBag EquipmentInfoDic;
    // Wear slot to the uid worn there; a slot without a key is empty.
    std::map<BackpackType, int> WearEquipmentDic;
    PropCounts EquipmentPropDic;
    bool operator==(const EquipmentData&) const = default;
};

RecordJson ToJson(const EquipmentData& data);
// Entry by entry: one that cannot be read (a wrong kind or range, a slot wearing a piece the bag lacks
// or one already worn in another slot) is left out and named in `bad`, so nothing is worn twice and
// one bad entry never costs the others. False only when `json` is no object.
bool FromJson(const RecordJson& json, EquipmentData& out, BadFields& bad);

// The text hash the uids are made from, over the text's code units (the texts are ASCII).
int GetStableHashCode(std::string_view text);
// Advances the counter (kept even when the uid is refused) and hashes "counter&&id".
int NewEquipmentUID(int ID, int& UIDIndex);

} // namespace GameModule
