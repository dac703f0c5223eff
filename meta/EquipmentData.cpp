#include "meta/EquipmentData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace GameModule {

namespace {

using GameConfig::Enum::EnumName;

std::optional<int> IntOf(const RecordJson& value) {
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<int> IntOfText(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

std::optional<BackpackType> WearSlotNamed(std::string_view name) {
    for (int slot = static_cast<int>(BackpackType::Weapons); slot <= static_cast<int>(BackpackType::Shose);
         ++slot)
        if (EnumName(static_cast<BackpackType>(slot)) == name)
            return static_cast<BackpackType>(slot);
    return std::nullopt;
}

std::optional<EquipmentStructInfo> ItemOf(const RecordJson& json) {
    if (!json.is_object())
        return std::nullopt;
    EquipmentStructInfo info;
    int* const fields[] = {&info.UID, &info.ID, &info.Level};
    const char* const names[] = {"UID", "ID", "Level"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto it = json.find(names[i]);
        const std::optional<int> value = it == json.end() ? std::nullopt : IntOf(*it);
        if (!value)
            return std::nullopt;
        *fields[i] = *value;
    }
    const auto quality = json.find("Quality");
    const std::optional<int> value = quality == json.end() ? std::nullopt : IntOf(*quality);
    if (!value || !IsMember(static_cast<PropQuality>(*value)) || info.Level < 1)
        return std::nullopt;
    info.Quality = static_cast<PropQuality>(*value);
    return info;
}

// Each entry that cannot be read is left out and named in `bad`, so one bad entry never costs the others.
void ReadBag(const RecordJson& json, EquipmentBag& bag, BadFields& bad) {
    for (const auto& [key, value] : json.items()) {
        const std::optional<EquipmentStructInfo> info = ItemOf(value);
        if (!info || IntOfText(key) != info->UID || !bag.Insert(*info))
            bad.push_back("EquipmentInfoDic." + key);
    }
}

// A slot that wears a piece the bag lacks, or one already worn in another slot, is left empty.
void ReadWorn(const RecordJson& json, const EquipmentBag& bag, std::map<BackpackType, int>& worn,
              BadFields& bad) {
    for (const auto& [key, value] : json.items()) {
        const std::optional<BackpackType> slot = WearSlotNamed(key);
        const std::optional<int> uid = IntOf(value);
        const bool elsewhere = uid && std::any_of(worn.begin(), worn.end(),
                                                  [&](const auto& entry) { return entry.second == *uid; });
        if (!slot || !uid || !bag.Contains(*uid) || elsewhere)
            bad.push_back("WearEquipmentDic." + key);
        else
            worn[*slot] = *uid;
    }
}

void ReadProps(const RecordJson& json, PropCounts& props, BadFields& bad) {
    for (const auto& [key, value] : json.items()) {
        const std::optional<int> id = IntOfText(key);
        const std::optional<int> count = IntOf(value);
        if (!id || !count || *count < 0)
            bad.push_back("EquipmentPropDic." + key);
        else
            props.Set(*id, *count);
    }
}

} // namespace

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

RecordJson ToJson(const EquipmentData& data) {
    RecordJson bag = RecordJson::object();
    for (const EquipmentStructInfo& item : data.EquipmentInfoDic)
        bag[std::to_string(item.UID)] = {{"UID", item.UID},
                                         {"ID", item.ID},
                                         {"Level", item.Level},
                                         {"Quality", static_cast<int>(item.Quality)}};
    RecordJson worn = RecordJson::object();
    for (const auto& [slot, uid] : data.WearEquipmentDic)
        worn[std::string(EnumName(slot))] = uid;
    RecordJson props = RecordJson::object();
    for (const auto& [id, count] : data.EquipmentPropDic)
        props[std::to_string(id)] = count;
    return {{"UIDIndex", data.UIDIndex},
            {"EquipmentInfoDic", std::move(bag)},
            {"WearEquipmentDic", std::move(worn)},
            {"EquipmentPropDic", std::move(props)}};
}

bool FromJson(const RecordJson& json, EquipmentData& out, BadFields& bad) {
    if (!json.is_object())
        return false;
    EquipmentData read;
    if (const auto it = json.find("UIDIndex"); it != json.end()) {
        if (const std::optional<int> index = IntOf(*it))
            read.UIDIndex = *index;
        else
            bad.push_back("UIDIndex");
    }
    const auto member = [&](const char* key) -> const RecordJson* {
        const auto it = json.find(key);
        if (it == json.end())
            return nullptr;
        if (!it->is_object()) {
            bad.push_back(key);
            return nullptr;
        }
        return &*it;
    };
    if (const RecordJson* bag = member("EquipmentInfoDic"))
        ReadBag(*bag, read.EquipmentInfoDic, bad);
    if (const RecordJson* worn = member("WearEquipmentDic"))
        ReadWorn(*worn, read.EquipmentInfoDic, read.WearEquipmentDic, bad);
    if (const RecordJson* props = member("EquipmentPropDic"))
        ReadProps(*props, read.EquipmentPropDic, bad);
    out = std::move(read);
    return true;
}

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

int NewEquipmentUID(int ID, int& UIDIndex) {
    // Wraps rather than overflowing on a counter read from an odd save.
    UIDIndex = static_cast<int>(static_cast<unsigned>(UIDIndex) + 1u);
    return GetStableHashCode(std::to_string(UIDIndex) + "&&" + std::to_string(ID));
}

} // namespace GameModule
