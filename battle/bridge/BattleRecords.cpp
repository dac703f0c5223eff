/*
 * Turns two battle records, one for resuming a battle and one for its settlement, into JSON text
 * and back, and keeps each in the settings store under its KEY. Save goes through ToJson and
 * LoadStored through FromJson, so a field name must be the same on both sides. FromJson reads into
 * a local record and moves it to the caller only when all checks have passed, so a failed read
 * leaves the caller's object as it was. The helpers in the unnamed namespace handle the parts that
 * both records or several fields share.
 */
#include "battle/bridge/BattleRecords.h"

#include "battle/bridge/SavedFields.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

#include <nlohmann/json.hpp>

namespace AttributeBridge {

namespace {

nlohmann::ordered_json EchoJson(const BattleEchoInfo& echo) {
    return {{"Type", static_cast<int>(echo.Type)},
            {"Chapter", echo.Chapter},
            {"ChallengeRank", echo.ChallengeRank}};
}

// A record without EchoInfo is accepted and keeps the values already in out. A failure can leave
// out half filled; both callers pass a local record that they then drop.
bool ReadEcho(const nlohmann::json& json, BattleEchoInfo& out) {
    auto echo = json.find("EchoInfo");
    if (echo == json.end()) {
        return true;
    }
    int type = static_cast<int>(out.Type);
    // The upper bound is tested before the cast below, so a stored 2 fails the read instead of
    // becoming a BattleType.
    if (!echo->is_object() || !SavedFields::ReadInt(*echo, "Type", type) || type > 1 ||
        !SavedFields::ReadInt(*echo, "Chapter", out.Chapter) ||
        !SavedFields::ReadInt(*echo, "ChallengeRank", out.ChallengeRank)) {
        return false;
    }
    out.Type = static_cast<BattleType>(type);
    return true;
}

// An absent list is written as null and an empty one as [], and ReadProps keeps them apart.
nlohmann::ordered_json PropsJson(const std::optional<std::vector<SettlePropInfo>>& props) {
    if (!props) {
        return nullptr;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SettlePropInfo& prop : *props) {
        list.push_back({{"PropID", prop.PropID},
                        {"PropCount", prop.PropCount},
                        {"Quality", static_cast<int>(prop.Quality)}});
    }
    return list;
}

// A missing or null list succeeds and leaves out untouched. One bad entry fails the whole list,
// and out is assigned only after the loop.
bool ReadProps(const nlohmann::json& json, std::string_view name,
               std::optional<std::vector<SettlePropInfo>>& out) {
    auto list = json.find(name);
    if (list == json.end() || list->is_null()) {
        return true;
    }
    if (!list->is_array() || list->size() > SavedFields::MaxEntries) {
        return false;
    }
    std::vector<SettlePropInfo> props;
    for (const auto& item : *list) {
        SettlePropInfo prop;
        int quality = 0;
        // The order matters: quality must have been read before it is checked as an enum member.
        if (!item.is_object() || !SavedFields::ReadInt(item, "PropID", prop.PropID) ||
            !SavedFields::ReadInt(item, "PropCount", prop.PropCount) ||
            !SavedFields::ReadInt(item, "Quality", quality) ||
            !GameConfig::Enum::IsMember(static_cast<GameConfig::Enum::PropQuality>(quality))) {
            return false;
        }
        prop.Quality = static_cast<GameConfig::Enum::PropQuality>(quality);
        props.push_back(prop);
    }
    out = std::move(props);
    return true;
}

} // namespace

// The left side is taken by value, so neither operand changes. Values under the same id add up,
// and an id new to the left side starts from 0: {1: 2} + {1: 0.5, 3: 1} gives {1: 2.5, 3: 1}.
// Entries are appended with their duplicates.
ModuleAttributeInfo operator+(ModuleAttributeInfo a, const ModuleAttributeInfo& b) {
    for (const auto& [id, value] : b.AttrDic) {
        a.AttrDic[id] += value;
    }
    a.EntryArr.insert(a.EntryArr.end(), b.EntryArr.begin(), b.EntryArr.end());
    return a;
}

void OutSideAttributeInfo::Save() {
    // LoadStored discards a record whose version differs from VER, so the stamp must come before
    // the text is made. ToJson on its own writes whatever version the object holds.
    version = VER;
    engine::SettingsStore::Shared().SetString(KEY, ToJson());
}

std::string OutSideAttributeInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["version"] = version;
    json["EchoInfo"] = EchoJson(EchoInfo);
    json["MaxTime"] = MaxTime;
    json["ExtraEntryArr"] = ExtraEntryArr;
    json["ModuleAttr"] = {{"AttrDic", SavedFields::WriteFloatMap(ModuleAttr.AttrDic)},
                          {"EntryArr", ModuleAttr.EntryArr}};
    json["WeaponsID"] = WeaponsID;
    // A record saved without userData is written as null, and LoadStored will not resume from it.
    if (userData) {
        json["userData"] = *userData;
    } else {
        json["userData"] = nullptr;
    }
    return json.dump();
}

bool OutSideAttributeInfo::FromJson(const std::string& text, OutSideAttributeInfo& out) {
    const engine::Result<nlohmann::json> parsed = SavedFields::ParseObject(text);
    if (!parsed) {
        return false;
    }
    const nlohmann::json& json = *parsed;
    OutSideAttributeInfo read;
    if (!SavedFields::ReadInt(json, "version", read.version) || !ReadEcho(json, read.EchoInfo) ||
        !SavedFields::ReadInt(json, "MaxTime", read.MaxTime, -1) ||
        !SavedFields::ReadIntList(json, "ExtraEntryArr", read.ExtraEntryArr) ||
        !SavedFields::ReadInt(json, "WeaponsID", read.WeaponsID)) {
        return false;
    }
    // A missing or null ModuleAttr keeps the defaults, but any other value that is not an object
    // fails the record.
    if (auto attr = json.find("ModuleAttr"); attr != json.end() && !attr->is_null()) {
        if (!attr->is_object() || !SavedFields::ReadFloatMap(*attr, "AttrDic", read.ModuleAttr.AttrDic) ||
            !SavedFields::ReadIntList(*attr, "EntryArr", read.ModuleAttr.EntryArr)) {
            return false;
        }
    }
    if (auto data = json.find("userData"); data != json.end() && !data->is_null()) {
        if (!data->is_object() || data->size() > SavedFields::MaxEntries) {
            return false;
        }
        std::map<std::string, std::string> map;
        for (auto it = data->begin(); it != data->end(); ++it) {
            // The map holds strings only, so a single number or nested object refuses the whole
            // record rather than being skipped.
            if (!it.value().is_string()) {
                return false;
            }
            map[it.key()] = it.value().get<std::string>();
        }
        read.userData = std::move(map);
    }
    out = std::move(read);
    return true;
}

// Nothing stored, unreadable text and an unusable record all give a default record; only
// unreadable text is logged.
OutSideAttributeInfo OutSideAttributeInfo::LoadStored() {
    const std::string text = engine::SettingsStore::Shared().GetString(KEY);
    OutSideAttributeInfo stored;
    if (text.empty()) {
        return stored;
    }
    if (!FromJson(text, stored)) {
        engine::log::Error("battle resume record cannot be read; starting a fresh battle");
        return OutSideAttributeInfo{};
    }
    // Text that parses well is still not resumable when it carries another version or no userData.
    if (stored.version != VER || !stored.userData) {
        return OutSideAttributeInfo{};
    }
    return stored;
}

// Removes the stored text only; no record in memory changes.
void OutSideAttributeInfo::Clear() {
    engine::SettingsStore::Shared().Remove(KEY);
}

// A null PropList or PickItems is written as an empty map, so the difference between null and
// empty is lost, unlike with RewardList and PassList.
std::string SettleInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["EchoInfo"] = EchoJson(EchoInfo);
    json["SurvivalTime"] = SurvivalTime;
    json["Pass"] = Pass;
    json["PropList"] = SavedFields::WriteIntMap(PropList ? *PropList : std::map<int, int>{});
    json["RewardList"] = PropsJson(RewardList);
    json["PassList"] = PropsJson(PassList);
    json["Dirty"] = Dirty;
    json["MonsterKills"] = MonsterKills;
    json["BossKills"] = BossKills;
    json["TaData"] = {
        {"ReviveTime", TaData.ReviveTime},
        {"ActiveSkill", TaData.ActiveSkill},
        {"PassiveSkill", TaData.PassiveSkill},
        {"PickItems", SavedFields::WriteIntMap(TaData.PickItems ? *TaData.PickItems : std::map<int, int>{})}};
    return json.dump();
}

bool SettleInfo::FromJson(const std::string& text, SettleInfo& out) {
    const engine::Result<nlohmann::json> parsed = SavedFields::ParseObject(text);
    if (!parsed) {
        return false;
    }
    const nlohmann::json& json = *parsed;
    SettleInfo read;
    std::map<int, int> props;
    if (!ReadEcho(json, read.EchoInfo) || !SavedFields::ReadInt(json, "SurvivalTime", read.SurvivalTime) ||
        !SavedFields::ReadBool(json, "Pass", read.Pass) ||
        !SavedFields::ReadIntMap(json, "PropList", props) ||
        !ReadProps(json, "RewardList", read.RewardList) || !ReadProps(json, "PassList", read.PassList) ||
        !SavedFields::ReadBool(json, "Dirty", read.Dirty) ||
        !SavedFields::ReadInt(json, "MonsterKills", read.MonsterKills) ||
        !SavedFields::ReadInt(json, "BossKills", read.BossKills)) {
        return false;
    }
    // The pointer is set even when no props were read, so a record that was read successfully has
    // a PropList to dereference.
    read.PropList = std::make_shared<std::map<int, int>>(std::move(props));
    std::map<int, int> picked;
    // Without TaData its lists keep their defaults, and PickItems still becomes an empty map below
    // rather than null.
    if (auto ta = json.find("TaData"); ta != json.end() && !ta->is_null()) {
        if (!ta->is_object() || !SavedFields::ReadIntList(*ta, "ReviveTime", read.TaData.ReviveTime) ||
            !SavedFields::ReadIntList(*ta, "ActiveSkill", read.TaData.ActiveSkill) ||
            !SavedFields::ReadIntList(*ta, "PassiveSkill", read.TaData.PassiveSkill) ||
            !SavedFields::ReadIntMap(*ta, "PickItems", picked)) {
            return false;
        }
    }
    read.TaData.PickItems = std::make_shared<std::map<int, int>>(std::move(picked));
    out = std::move(read);
    return true;
}

// Unlike the resume record, this one is stored without a version, so LoadStored has only the field
// checks to go by.
void SettleInfo::Save() const {
    engine::SettingsStore::Shared().SetString(KEY, ToJson());
}

// Nothing stored and unreadable text both return nullopt; the log entry is the only difference.
// The stored text stays in place either way, and also after a successful read.
std::optional<SettleInfo> SettleInfo::LoadStored() {
    const std::string text = engine::SettingsStore::Shared().GetString(KEY);
    if (text.empty()) {
        return std::nullopt;
    }
    SettleInfo stored;
    if (!FromJson(text, stored)) {
        engine::log::Error("battle settlement record cannot be read; it is not applied");
        return std::nullopt;
    }
    return stored;
}

} // namespace AttributeBridge
