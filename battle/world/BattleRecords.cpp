/*
 * Turns the battle-resume record into JSON text and back, and keeps that text in the settings
 * store under one key. Save writes what ToJson produces. LoadStored passes the stored text through
 * FromJson, then applies its own test of version and resume map, so a record can parse well and
 * still be refused.
 */
#include "battle/world/BattleRecords.h"

#include "battle/world/SavedFields.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

#include <nlohmann/json.hpp>

namespace AttributeBridge {

void OutSideAttributeInfo::Save() {
    // Stamped before ToJson runs, which writes the field as it stands; a new record's 0 would be
    // refused by LoadStored.
    version = VER;
    engine::SettingsStore::Shared().SetString(KEY, ToJson());
}

std::string OutSideAttributeInfo::ToJson() const {
    nlohmann::ordered_json json;
    json["version"] = version;
    json["EchoInfo"] = {{"Type", static_cast<int>(EchoInfo.Type)},
                        {"Chapter", EchoInfo.Chapter},
                        {"ChallengeRank", EchoInfo.ChallengeRank}};
    json["ExtraEntryArr"] = ExtraEntryArr;
    // Null reads back as absent, while an empty map stays present and still counts as a battle to
    // resume.
    if (userData) {
        json["userData"] = *userData;
    } else {
        json["userData"] = nullptr;
    }
    return json.dump();
}

bool OutSideAttributeInfo::FromJson(const std::string& text, OutSideAttributeInfo& out) {
    nlohmann::json json;
    if (!SavedFields::ParseObject(text, json)) {
        return false;
    }
    // Filled in place of out, so a failure halfway leaves the caller's record whole.
    OutSideAttributeInfo read;
    if (!SavedFields::ReadInt(json, "version", read.version) ||
        !SavedFields::ReadIntList(json, "ExtraEntryArr", read.ExtraEntryArr)) {
        return false;
    }
    // Without this key the defaults stand: MainLine, chapter 1, rank 0.
    if (auto echo = json.find("EchoInfo"); echo != json.end()) {
        int type = 0;
        // A Type of 2 fails the whole record here, before the cast could yield a value BattleType
        // does not name.
        if (!echo->is_object() || !SavedFields::ReadInt(*echo, "Type", type) || type > 1 ||
            !SavedFields::ReadInt(*echo, "Chapter", read.EchoInfo.Chapter) ||
            !SavedFields::ReadInt(*echo, "ChallengeRank", read.EchoInfo.ChallengeRank)) {
            return false;
        }
        read.EchoInfo.Type = static_cast<BattleType>(type);
    }
    if (auto data = json.find("userData"); data != json.end() && !data->is_null()) {
        if (!data->is_object() || data->size() > SavedFields::MaxEntries) {
            return false;
        }
        std::map<std::string, std::string> map;
        for (auto it = data->begin(); it != data->end(); ++it) {
            // One value that is not a string rejects the record, not just its entry.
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
    // Readable but not resumable, so it is dropped without an error in the log.
    if (stored.version != VER || !stored.userData) {
        return OutSideAttributeInfo{};
    }
    return stored;
}

} // namespace AttributeBridge
