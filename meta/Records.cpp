/*
 * Reads a record from the JSON text stored under its key, writes it back, and sets aside text that
 * does not read whole. ReadRecordText fetches the text, ReadText parses it and runs the caller's
 * reader, and the outcome decides whether KeepAside copies the text to the backup keys.
 * RecordReadsWhole makes the same check but writes nothing to the store.
 */
#include "meta/Records.h"

#include "meta/ModuleLinks.h"

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace GameModule {

namespace {

// Only a float can hold infinity or NaN, so integers, texts, booleans and null pass. Arrays and
// objects are searched to any depth, and an empty one passes.
bool AllFinite(const RecordJson& json) {
    if (json.is_number_float())
        return std::isfinite(json.get<double>());
    if (json.is_structured())
        return std::ranges::all_of(json, [](const RecordJson& value) { return AllFinite(value); });
    return true;
}

// The store has no query for presence; a value no writer produces stands for "absent".
constexpr std::string_view kAbsent = "\x01"
                                     "absent";

// Moves the kept texts one place older and puts `text` first, unless it is the newest already.
void KeepAside(engine::SettingsStore& store, std::string_view key, const std::string& text) {
    // Without this, reading the same broken text again and again would fill every place with
    // copies of it and push the older texts out.
    if (store.GetString(BackupKey(key), kAbsent) == text)
        return;
    // Goes from the oldest place down, so each text is copied before its place is overwritten:
    // with three places, 2 moves to 3, then 1 to 2, and the former 3 is lost.
    for (int nth = kKeptAsideTexts; nth > 1; --nth) {
        const std::string newer = store.GetString(BackupKey(key, nth - 1), kAbsent);
        // An empty place is skipped, or the marker itself would be stored as a kept text.
        if (newer != kAbsent)
            store.SetString(BackupKey(key, nth), newer);
    }
    store.SetString(BackupKey(key), text);
}

} // namespace

PlayerData::PlayerData(float level, int chapter, int enegry)
    : Level(level), Enegry(static_cast<float>(enegry)), LastReplyEnegryTime(Now()), Chapter(chapter) {}

std::string BackupKey(std::string_view key, int nth) {
    std::string backup = std::string(key) + "_Backup";
    // The newest place has no number: key "A" gives "A_Backup", then "A_Backup2" and "A_Backup3".
    return nth > 1 ? backup + std::to_string(nth) : backup;
}

namespace {

enum class TextState { Whole, Missing, Broken, Mended };

TextState ReadText(const std::string& text, const RecordReader& read, BadFields& bad) {
    const engine::Result<RecordJson> json = engine::ParseOrderedJson(text);
    if (!json) {
        // The parser's message travels in the list of fields, so that ReadRecordText can put it in
        // its error line.
        bad.push_back(json.Message());
        return TextState::Broken;
    }
    // Tested before the reader runs, because a null is no object and would otherwise count as
    // Broken.
    if (json->is_null())
        return TextState::Missing;
    if (!read(*json, bad))
        return TextState::Broken;
    return bad.empty() ? TextState::Whole : TextState::Mended;
}

} // namespace

RecordState ReadRecordText(std::string_view key, const RecordReader& read, engine::SettingsStore* from) {
    engine::SettingsStore& store = from ? *from : Store();
    const std::string text = store.GetString(key, kAbsent);
    if (text == kAbsent)
        return RecordState::Missing;
    BadFields bad;
    switch (ReadText(text, read, bad)) {
    case TextState::Whole:
        return RecordState::Loaded;
    case TextState::Missing:
        return RecordState::Missing;
    case TextState::Mended:
        for (const std::string& field : bad)
            engine::log::Warning("saved record '{}': field '{}' cannot be read and takes its default", key,
                                 field);
        engine::log::Warning("saved record '{}': its text is kept under '{}'", key, BackupKey(key));
        KeepAside(store, key, text);
        return RecordState::Mended;
    case TextState::Broken:
        break;
    }
    engine::log::Error(
        "saved record '{}' cannot be read{}; its text is kept under '{}' and the default is used", key,
        bad.empty() ? std::string() : " (" + bad.front() + ")", BackupKey(key));
    KeepAside(store, key, text);
    return RecordState::Broken;
}

bool RecordReadsWhole(const engine::SettingsStore& store, std::string_view key, const RecordReader& read) {
    const std::string text = store.GetString(key, kAbsent);
    BadFields bad;
    // A stored null passes too, since ReadText calls it Missing and names no field.
    if (text == kAbsent || (ReadText(text, read, bad) != TextState::Broken && bad.empty()))
        return true;
    engine::log::Warning("record '{}' does not read back whole", key);
    return false;
}

void WriteRecord(std::string_view key, const RecordJson& json) {
    // The check has to come before dump, which writes such a number as null without reporting an
    // error.
    if (!AllFinite(json)) {
        engine::log::Error("saved record '{}' holds a number that is not finite; the last good one stays",
                           key);
        return;
    }
    Store().SetString(key, json.dump());
}

} // namespace GameModule
