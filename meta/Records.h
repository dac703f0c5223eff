#pragma once

#include "meta/DataFieldName.h"
#include "meta/DateTime.h"

#include "engine/storage/SavedRecord.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class SettingsStore;
}

// A moment is saved as its ISO text.
template <> struct engine::saved::SavedValue<GameModule::DateTime> {
    static Json Write(const GameModule::DateTime& time) { return time.ToIso(); }
    static std::optional<GameModule::DateTime> Read(const Json& value) {
        return value.is_string() ? GameModule::DateTime::Parse(value.get_ref<const std::string&>())
                                 : std::nullopt;
    }
};

namespace GameModule {

// An enumeration that keys a saved map is saved by its member names; a name this build does not
// know reads as no key.
template <typename E, const auto& Members> struct SavedKeyByName {
    static std::string Write(E key) { return std::string(GameConfig::Enum::EnumName(key)); }
    static std::optional<E> Read(std::string_view text) {
        const auto found =
            std::ranges::find(Members, text, [](E member) { return GameConfig::Enum::EnumName(member); });
        return found != std::end(Members) ? std::optional(*found) : std::nullopt;
    }
};

} // namespace GameModule

template <>
struct engine::saved::SavedKey<GameModule::DataFieldName>
    : GameModule::SavedKeyByName<GameModule::DataFieldName, GameConfig::Enum::kDataFieldNameMembers> {};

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

    // The saved fields, in saved order.
    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        using engine::saved::AtLeast;
        visit("Level", self.Level, AtLeast(1.0f));
        visit("Exp", self.Exp, AtLeast(0.0f));
        visit("Enegry", self.Enegry, AtLeast(0.0f));
        visit("GoldCoin", self.GoldCoin, AtLeast(0.0f));
        visit("Diamonds", self.Diamonds, AtLeast(0.0f));
        visit("ReviveCoin", self.ReviveCoin, AtLeast(0.0f));
        visit("TalentPoint", self.TalentPoint, AtLeast(0.0f));
        visit("LastOnlineTime", self.LastOnlineTime);
        visit("LastReplyEnegryTime", self.LastReplyEnegryTime);
        visit("Chapter", self.Chapter, AtLeast(1));
        visit("UnLockChapter", self.UnLockChapter, AtLeast(1));
        visit("SurvivalTime", self.SurvivalTime, AtLeast(0));
        visit("RewardChapter", self.RewardChapter);
        visit("RewardRank", self.RewardRank);
        visit("IsFirstLoginDay", self.IsFirstLoginDay);
        visit("PlayTime", self.PlayTime, AtLeast(0.0));
        visit("LastUpgradeTime", self.LastUpgradeTime);
    }
};

// The statistics by name; a saved record holds every name, in value order. Doubles, so that
// counters stay exact one by one far past what a float can count.
struct DataFieldData {
    std::vector<std::pair<DataFieldName, double>> FieldDic;
    bool operator==(const DataFieldData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("FieldDic", self.FieldDic);
    }
};

struct CommonData {
    // Function ids in the order they were unlocked.
    std::vector<int> UnlockList;
    // Popup id to the number of times it was shown, in insertion order.
    std::vector<std::pair<int, int>> PopupViewShowTimes;
    bool operator==(const CommonData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("UnlockList", self.UnlockList);
        visit("PopupViewShowTimes", self.PopupViewShowTimes);
    }
};

// Names of the fields of a record that could not be read.
using BadFields = std::vector<std::string>;

// A record's saved text, keys in field order.
template <engine::saved::Record R> RecordJson ToJson(const R& data) {
    return engine::saved::Write(data);
}

// Field by field: a field missing from the JSON keeps the value it has in `out` (records of older
// builds); a field of the wrong kind or out of range keeps it too and is named in `bad`, so one bad
// field never costs the good ones; an entry of a list or map that does not read whole is left out
// and named. False only when `json` is no object.
template <engine::saved::Record R> bool FromJson(const RecordJson& json, R& out, BadFields& bad) {
    return engine::saved::Read(json, out, bad);
}

// Mended: read, with the fields that could not be read at their defaults.
enum class RecordState { Loaded, Mended, Missing, Broken };

// How many broken texts of one record are kept, newest first.
inline constexpr int kKeptAsideTexts = 3;
// Where the `nth` newest text of a record that could not be read whole is kept (1 is the newest).
std::string BackupKey(std::string_view key, int nth = 1);

// Reads a record's JSON into the caller's record; false when the JSON is no record at all.
using RecordReader = std::function<bool(const RecordJson& json, BadFields& bad)>;

// Reads the record under `key` of `store` (the modules' store when null). A missing entry (or JSON
// null) is Missing; text that is no record is Broken. A record with bad fields is Mended, each
// named in a warning. Every text not read whole is kept aside.
RecordState ReadRecordText(std::string_view key, const RecordReader& read,
                           engine::SettingsStore* store = nullptr);

// Whether the record under `key` of `store` reads whole (a missing one does), without keeping
// anything aside; one that does not is logged.
bool RecordReadsWhole(const engine::SettingsStore& store, std::string_view key, const RecordReader& read);

template <typename T> RecordReader ReaderFor(T& out) {
    return [&out](const RecordJson& json, BadFields& bad) { return FromJson(json, out, bad); };
}

template <typename T> RecordState ReadRecord(std::string_view key, T& out) {
    T parsed = out;
    const RecordState state = ReadRecordText(key, ReaderFor(parsed));
    if (state == RecordState::Loaded || state == RecordState::Mended)
        out = std::move(parsed);
    return state;
}

// Writes the record's text; a record holding a number that is not finite is refused with a logged
// error (JSON has no such number, so it would read back as no record), and the last good text stays.
void WriteRecord(std::string_view key, const RecordJson& json);

} // namespace GameModule
