#pragma once

#include "meta/LobbyConfig.h"
#include "meta/Records.h"

#include "config/lobby/ItemTables.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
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

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("UID", self.UID);
        visit("ID", self.ID);
        visit("Level", self.Level, engine::saved::AtLeast(1));
        visit("Quality", self.Quality);
    }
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

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("UIDIndex", self.UIDIndex);
        visit("EquipmentInfoDic", self.EquipmentInfoDic);
        visit("WearEquipmentDic", self.WearEquipmentDic);
        visit("EquipmentPropDic", self.EquipmentPropDic);
    }
};

// Entry by entry: one that cannot be read (a wrong kind, a piece saved under another uid, a negative
// count, a slot wearing a piece the bag lacks or one already worn in another slot) is left out and
// named in `bad`, so nothing is worn twice and one bad entry never costs the others. False only when
// `json` is no object.
bool FromJson(const RecordJson& json, EquipmentData& out, BadFields& bad);

} // namespace GameModule

// The bag is saved by uid, each piece under its own uid.
template <> struct engine::saved::SavedMap<GameModule::EquipmentBag> {
    using Key = int;
    using Value = GameModule::EquipmentStructInfo;
    template <typename F> static void Each(const GameModule::EquipmentBag& bag, F&& f) {
        for (const Value& item : bag)
            f(item.UID, item);
    }
    static bool Insert(GameModule::EquipmentBag& bag, int uid, const Value& item) {
        return uid == item.UID && bag.Insert(item);
    }
};

// Counts by item id; a count below zero is no count.
template <> struct engine::saved::SavedMap<GameModule::PropCounts> {
    using Key = int;
    using Value = int;
    template <typename F> static void Each(const GameModule::PropCounts& props, F&& f) {
        for (const auto& [id, count] : props)
            f(id, count);
    }
    static bool Insert(GameModule::PropCounts& props, int id, int count) {
        if (count < 0 || props.Find(id) != nullptr)
            return false;
        props.Set(id, count);
        return true;
    }
};

// Wear slots are saved by name; names of other backpack kinds are no slot.
template <> struct engine::saved::SavedKey<GameModule::BackpackType> {
    static std::string Write(GameModule::BackpackType slot);
    static std::optional<GameModule::BackpackType> Read(std::string_view name);
};

namespace GameModule {

// The text hash the uids are made from, over the text's code units (the texts are ASCII).
int GetStableHashCode(std::string_view text);
// Advances the counter (kept even when the uid is refused) and hashes "counter&&id".
int NewEquipmentUID(int ID, int& UIDIndex);

} // namespace GameModule
