#pragma once

#include "meta/DataFieldName.h"
#include "meta/DateTime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace GameModule {

// Saved records are JSON objects whose keys follow the fields' declaration order.
using RecordJson = nlohmann::ordered_json;

struct PlayerData {
    float Level = 1.0f;
    float Exp = 0.0f;
    float Enegry = 30.0f;
    float GoldCoin = 0.0f;
    float Diamonds = 0.0f;
    float ReviveCoin = 0.0f;
    float TalentPoint = 0.0f;
    DateTime LastOnlineTime;
    DateTime LastReplyEnegryTime;
    int Chapter = 1;
    int UnLockChapter = 1;
    int SurvivalTime = 0;
    int RewardChapter = 1;
    int RewardRank = 0;
    bool IsFirstLoginDay = false;
    double PlayTime = 0.0;
    double LastUpgradeTime = 0.0;

    // LastReplyEnegryTime is the moment the record is made.
    PlayerData(float level, int chapter, int enegry);
    bool operator==(const PlayerData&) const = default;
};

// The statistics by name; a saved record holds every name, in value order.
struct DataFieldData {
    std::vector<std::pair<DataFieldName, float>> FieldDic;
    bool operator==(const DataFieldData&) const = default;
};

struct CommonData {
    // Function ids in the order they were unlocked.
    std::vector<int> UnlockList;
    // Popup id to the number of times it was shown, in insertion order.
    std::vector<std::pair<int, int>> PopupViewShowTimes;
    bool operator==(const CommonData&) const = default;
};

RecordJson ToJson(const PlayerData& data);
RecordJson ToJson(const DataFieldData& data);
RecordJson ToJson(const CommonData& data);

// A field missing from the JSON keeps the value it has in `out` (records of older builds); a field
// of the wrong kind fails the read, and `out` may then be partly written.
bool FromJson(const RecordJson& json, PlayerData& out);
bool FromJson(const RecordJson& json, DataFieldData& out);
bool FromJson(const RecordJson& json, CommonData& out);

enum class RecordState { Loaded, Missing, Broken };

// Where the text of a record that could not be read is kept.
std::string BackupKey(std::string_view key);

// Reads the record under `key` of the settings store into `out`. A missing entry (or JSON null) is
// Missing; one that does not parse is logged, its text kept under BackupKey(key), and Broken.
RecordState ReadRecordText(std::string_view key, const std::function<bool(const RecordJson&)>& read);

template <typename T> RecordState ReadRecord(std::string_view key, T& out) {
    T parsed = out;
    const RecordState state =
        ReadRecordText(key, [&](const RecordJson& json) { return FromJson(json, parsed); });
    if (state == RecordState::Loaded)
        out = std::move(parsed);
    return state;
}

void WriteRecord(std::string_view key, const RecordJson& json);

} // namespace GameModule
