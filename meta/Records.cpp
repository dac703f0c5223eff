#include "meta/Records.h"

#include "meta/ModuleLinks.h"

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace GameModule {

namespace {

// The value as a T, or nullopt when it is of another kind or out of T's range.
template <typename T> std::optional<T> NumberOf(const RecordJson& value) {
    if constexpr (std::is_integral_v<T>) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return std::nullopt;
            return static_cast<T>(number);
        }
        if (!value.is_number_integer())
            return std::nullopt;
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(number);
    } else {
        if (!value.is_number())
            return std::nullopt;
        const auto number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(number);
    }
}

std::optional<bool> BoolOf(const RecordJson& value) {
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
}

std::optional<DateTime> DateOf(const RecordJson& value) {
    return value.is_string() ? DateTime::Parse(value.get_ref<const std::string&>()) : std::nullopt;
}

// An absent key leaves `out` as it is; a value `convert` refuses fails the read.
template <typename T, typename Convert>
bool ReadField(const RecordJson& json, const char* key, T& out, Convert convert) {
    const auto it = json.find(key);
    if (it == json.end())
        return true;
    const std::optional<T> value = convert(*it);
    if (value)
        out = *value;
    return value.has_value();
}

template <typename T> bool ReadNumber(const RecordJson& json, const char* key, T& out) {
    return ReadField(json, key, out, NumberOf<T>);
}

bool ReadBool(const RecordJson& json, const char* key, bool& out) {
    return ReadField(json, key, out, BoolOf);
}

bool ReadDate(const RecordJson& json, const char* key, DateTime& out) {
    return ReadField(json, key, out, DateOf);
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

PlayerData::PlayerData(float level, int chapter, int enegry)
    : Level(level), Enegry(static_cast<float>(enegry)), LastReplyEnegryTime(Now()), Chapter(chapter) {}

RecordJson ToJson(const PlayerData& data) {
    RecordJson json = RecordJson::object();
    json["Level"] = data.Level;
    json["Exp"] = data.Exp;
    json["Enegry"] = data.Enegry;
    json["GoldCoin"] = data.GoldCoin;
    json["Diamonds"] = data.Diamonds;
    json["ReviveCoin"] = data.ReviveCoin;
    json["TalentPoint"] = data.TalentPoint;
    json["LastOnlineTime"] = data.LastOnlineTime.ToIso();
    json["LastReplyEnegryTime"] = data.LastReplyEnegryTime.ToIso();
    json["Chapter"] = data.Chapter;
    json["UnLockChapter"] = data.UnLockChapter;
    json["SurvivalTime"] = data.SurvivalTime;
    json["RewardChapter"] = data.RewardChapter;
    json["RewardRank"] = data.RewardRank;
    json["IsFirstLoginDay"] = data.IsFirstLoginDay;
    json["PlayTime"] = data.PlayTime;
    json["LastUpgradeTime"] = data.LastUpgradeTime;
    return json;
}

bool FromJson(const RecordJson& json, PlayerData& out) {
    return json.is_object() && ReadNumber(json, "Level", out.Level) && ReadNumber(json, "Exp", out.Exp) &&
           ReadNumber(json, "Enegry", out.Enegry) && ReadNumber(json, "GoldCoin", out.GoldCoin) &&
           ReadNumber(json, "Diamonds", out.Diamonds) && ReadNumber(json, "ReviveCoin", out.ReviveCoin) &&
           ReadNumber(json, "TalentPoint", out.TalentPoint) &&
           ReadDate(json, "LastOnlineTime", out.LastOnlineTime) &&
           ReadDate(json, "LastReplyEnegryTime", out.LastReplyEnegryTime) &&
           ReadNumber(json, "Chapter", out.Chapter) && ReadNumber(json, "UnLockChapter", out.UnLockChapter) &&
           ReadNumber(json, "SurvivalTime", out.SurvivalTime) &&
           ReadNumber(json, "RewardChapter", out.RewardChapter) &&
           ReadNumber(json, "RewardRank", out.RewardRank) &&
           ReadBool(json, "IsFirstLoginDay", out.IsFirstLoginDay) &&
           ReadNumber(json, "PlayTime", out.PlayTime) &&
           ReadNumber(json, "LastUpgradeTime", out.LastUpgradeTime);
}

RecordJson ToJson(const DataFieldData& data) {
    RecordJson fields = RecordJson::object();
    for (const auto& [name, value] : data.FieldDic)
        fields[std::string(DataFieldNameText(name))] = value;
    RecordJson json = RecordJson::object();
    json["FieldDic"] = std::move(fields);
    return json;
}

bool FromJson(const RecordJson& json, DataFieldData& out) {
    if (!json.is_object())
        return false;
    const auto it = json.find("FieldDic");
    if (it == json.end())
        return true;
    if (!it->is_object())
        return false;
    out.FieldDic.clear();
    for (const auto& [key, value] : it->items()) {
        const auto name = DataFieldNameFromText(key);
        if (!name) {
            engine::log::Warning("statistics record: unknown name '{}' skipped", key);
            continue;
        }
        const auto number = NumberOf<float>(value);
        if (!number)
            return false;
        out.FieldDic.emplace_back(*name, *number);
    }
    return true;
}

RecordJson ToJson(const CommonData& data) {
    RecordJson times = RecordJson::object();
    for (const auto& [id, count] : data.PopupViewShowTimes)
        times[std::to_string(id)] = count;
    RecordJson json = RecordJson::object();
    json["UnlockList"] = data.UnlockList;
    json["PopupViewShowTimes"] = std::move(times);
    return json;
}

bool FromJson(const RecordJson& json, CommonData& out) {
    if (!json.is_object())
        return false;
    if (const auto list = json.find("UnlockList"); list != json.end()) {
        if (!list->is_array())
            return false;
        out.UnlockList.clear();
        for (const auto& entry : *list) {
            const auto function = NumberOf<int>(entry);
            if (!function)
                return false;
            out.UnlockList.push_back(*function);
        }
    }
    if (const auto times = json.find("PopupViewShowTimes"); times != json.end()) {
        if (!times->is_object())
            return false;
        out.PopupViewShowTimes.clear();
        for (const auto& [key, value] : times->items()) {
            const auto id = ParseInt(key);
            const auto count = NumberOf<int>(value);
            if (!id || !count)
                return false;
            out.PopupViewShowTimes.emplace_back(*id, *count);
        }
    }
    return true;
}

std::string BackupKey(std::string_view key) {
    return std::string(key) + "_Backup";
}

RecordState ReadRecordText(std::string_view key, const std::function<bool(const RecordJson&)>& read) {
    engine::SettingsStore& store = Store();
    // The store has no query for presence; a value no writer produces stands for "absent".
    static constexpr std::string_view kAbsent = "\x01"
                                                "absent";
    const std::string text = store.GetString(key, kAbsent);
    if (text == kAbsent)
        return RecordState::Missing;
    const RecordJson json = RecordJson::parse(text, nullptr, false);
    if (json.is_null() && !json.is_discarded())
        return RecordState::Missing;
    if (!json.is_discarded() && read(json))
        return RecordState::Loaded;
    engine::log::Error(
        "saved record '{}' cannot be read; its text is kept under '{}' and the default is used", key,
        BackupKey(key));
    store.SetString(BackupKey(key), text);
    return RecordState::Broken;
}

void WriteRecord(std::string_view key, const RecordJson& json) {
    Store().SetString(key, json.dump());
}

} // namespace GameModule
