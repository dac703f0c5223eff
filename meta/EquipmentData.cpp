/*
 * Holds the owned equipment: a bag of pieces and a list of prop counts, both plain vectors that
 * keep insertion order and are searched from the front. Loading reads the record and then drops
 * the wear slots that contradict the bag. New uids come from hashing a running counter together
 * with the item id.
 */
#include "meta/EquipmentData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace GameModule {

// The pointer leads into the vector, so an Insert or Erase can leave it dangling; use it before
// changing the bag.
const EquipmentStructInfo* EquipmentBag::Find(int uid) const {
    const auto it =
        std::find_if(items.begin(), items.end(), [uid](const auto& item) { return item.UID == uid; });
    return it == items.end() ? nullptr : &*it;
}

bool EquipmentBag::Insert(const EquipmentStructInfo& info) {
    if (Contains(info.UID))
        return false;
    items.push_back(info);
    return true;
}

bool EquipmentBag::Replace(const EquipmentStructInfo& info) {
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.UID == info.UID; });
    if (it == items.end())
        return false;
    *it = info;
    return true;
}

bool EquipmentBag::Erase(int uid) {
    const auto it =
        std::find_if(items.begin(), items.end(), [uid](const auto& item) { return item.UID == uid; });
    if (it == items.end())
        return false;
    items.erase(it);
    return true;
}

const int* PropCounts::Find(int id) const {
    const auto it =
        std::find_if(counts.begin(), counts.end(), [id](const auto& entry) { return entry.first == id; });
    return it == counts.end() ? nullptr : &it->second;
}

int PropCounts::Count(int id) const {
    const int* count = Find(id);
    return count == nullptr ? 0 : *count;
}

// A negative `count` takes away. After Set the old pointer is only compared with null, not read.
bool PropCounts::Add(int id, int count) {
    const int* existing = Find(id);
    Set(id, (existing == nullptr ? 0 : *existing) + count);
    return existing != nullptr;
}

void PropCounts::Set(int id, int count) {
    const auto it =
        std::find_if(counts.begin(), counts.end(), [id](const auto& entry) { return entry.first == id; });
    if (it == counts.end())
        counts.emplace_back(id, count);
    else
        it->second = count;
}

bool FromJson(const RecordJson& json, EquipmentData& out, BadFields& bad) {
    if (!engine::saved::Read(json, out, bad))
        return false;
    std::vector<int> worn;
    for (auto slot = out.WearEquipmentDic.begin(); slot != out.WearEquipmentDic.end();) {
        const int uid = slot->second;
        // The bag is already filled at this point. Slots come in enum order, so when two of them
        // name the same uid the earlier one keeps it.
        if (out.EquipmentInfoDic.Contains(uid) && std::ranges::find(worn, uid) == worn.end()) {
            worn.push_back(uid);
            ++slot;
            continue;
        }
        // The key is copied into the message before the erase, which invalidates the iterator.
        bad.push_back("WearEquipmentDic." + engine::saved::SavedKey<BackpackType>::Write(slot->first));
        slot = out.WearEquipmentDic.erase(slot);
    }
    return true;
}

// Two hashes run side by side, one over the even positions and one over the odd, and are joined at
// the end. The arithmetic is unsigned so that overflow wraps; the result may be negative.
int GetStableHashCode(std::string_view text) {
    std::uint32_t hash1 = 5381;
    std::uint32_t hash2 = 5381;
    for (std::size_t i = 0; i < text.size() && text[i] != '\0'; i += 2) {
        hash1 = (hash1 * 33u) ^ static_cast<unsigned char>(text[i]);
        if (i + 1 == text.size() || text[i + 1] == '\0')
            break;
        hash2 = (hash2 * 33u) ^ static_cast<unsigned char>(text[i + 1]);
    }
    return static_cast<int>(hash1 + hash2 * 1566083941u);
}

// With the counter at 0 and ID 1001, the counter becomes 1 and the text hashed is "1&&1001".
// Different texts can share a hash, so the uid may already be taken.
int NewEquipmentUID(int ID, int& UIDIndex) {
    // Wraps rather than overflowing on a counter read from an odd save.
    UIDIndex = static_cast<int>(static_cast<unsigned>(UIDIndex) + 1u);
    return GetStableHashCode(std::to_string(UIDIndex) + "&&" + std::to_string(ID));
}

} // namespace GameModule

std::string engine::saved::SavedKey<GameModule::BackpackType>::Write(GameModule::BackpackType slot) {
    return std::string(GameConfig::Enum::EnumName(slot));
}

std::optional<GameModule::BackpackType>
engine::saved::SavedKey<GameModule::BackpackType>::Read(std::string_view name) {
    using GameModule::BackpackType;
    // Relies on the wear slots being consecutive enum values; a slot added outside this range
    // would be written but not read back.
    for (int slot = static_cast<int>(BackpackType::Weapons); slot <= static_cast<int>(BackpackType::Shose);
         ++slot)
        if (GameConfig::Enum::EnumName(static_cast<BackpackType>(slot)) == name)
            return static_cast<BackpackType>(slot);
    return std::nullopt;
}
