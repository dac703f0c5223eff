/*
 * Holds the preferences as one JSON object in memory and saves the whole of it at each change. The
 * constructor fills it through ReadWithBackup, the getters look up with Find and check kind and
 * range, and the setters go through Put, which tries the new value against the file limit before
 * Write saves. There is no lock here, so calls from several threads need ordering by the caller.
 */
#include "engine/storage/Preferences.h"

#include "engine/core/DataFolder.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/storage/SafeFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {

Preferences& Preferences::Shared() {
    static Preferences preferences(DataFolder::Path() / FileName);
    // Read afresh in place, so references already handed out stay good.
    if (std::filesystem::path file = DataFolder::Path() / FileName; file != preferences.file_) {
        // Assignment takes over the path, the values and writable_ together, so a file that could
        // not be read in one folder does not block saving in the next.
        preferences = Preferences(std::move(file));
    }
    return preferences;
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    const Result<storage::ReadCopy> loaded = storage::ReadWithBackup(
        file_, MaxFileBytes,
        [this](std::string_view bytes) -> Result<void> {
            Result<nlohmann::json> read = ParseJson(bytes);
            if (!read) {
                return read.Failure();
            }
            if (!read->is_object()) {
                return Fail("not a JSON object");
            }
            // Reached only after both checks, so a refused main file leaves the empty object for
            // the backup to fill.
            values_ = std::move(read).Value();
            return {};
        },
        [this](std::string_view error) {
            log::Error("Cannot load preferences {}: {}", file_.string(), error);
        });
    // A missing file logs nothing here, as on a first run. Only an Io failure turns saving off,
    // since the file left there may still be good.
    if (!loaded && loaded.Kind() == ErrorKind::Io) {
        writable_ = false;
        log::Error("Preferences start empty and are not saved this run");
    } else if (!loaded && loaded.Kind() == ErrorKind::Invalid) {
        log::Error("Preferences start empty");
    }
}

const nlohmann::json* Preferences::Find(std::string_view key) const {
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &*found;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_number_integer()) {
        return defaultValue;
    }
    // The parser stores non-negative integers as unsigned, so they are compared as such:
    // 3000000000 is above the int limit of 2147483647 and gives the default.
    if (value->is_number_unsigned()) {
        auto number = value->get<std::uint64_t>();
        return number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : defaultValue;
    }
    auto number = value->get<std::int64_t>();
    bool fits = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(number) : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const nlohmann::json* value = Find(key);
    // An integer such as 2 counts as missing too. SetFloat stores a double, which is saved as 2.0
    // and so reads back as a float.
    if (value == nullptr || !value->is_number_float()) {
        return defaultValue;
    }
    // Narrowing a double beyond the float range is undefined, so such a value counts as missing.
    auto number = value->get<double>();
    bool fits = std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
    return fits ? static_cast<float>(number) : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const nlohmann::json* value = Find(key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, static_cast<double>(value));
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
    if (value.size() > MaxValueBytes) {
        log::Error("Preference {} refused: {} bytes, more than the {} allowed", key, value.size(),
                   MaxValueBytes);
        return false;
    }
    return Put(key, std::string(value));
}

void Preferences::DeleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) {
        values_.erase(found);
        Write();
    }
}

bool Preferences::Put(std::string_view key, nlohmann::json value) {
    // The size is known only with the value in place, so a copy is kept to put back.
    nlohmann::json before = values_;
    values_[std::string(key)] = std::move(value);
    // Same dump arguments as Write, so the size measured is the size saved: 1048576 bytes pass and
    // one more is refused, as on loading. Bytes that are not valid UTF-8 are replaced, where the
    // default handler would throw.
    if (values_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() > MaxFileBytes) {
        log::Error("Preference {} refused: the file could not be read back with it", key);
        values_ = std::move(before);
        return false;
    }
    return Write();
}

// A failed write keeps the value for this run.
bool Preferences::Write() const {
    const Result<void> written =
        writable_ ? storage::WriteAtomically(
                        file_, values_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                  : Fail(file_.string() + " could not be read, so it is not written over", ErrorKind::Io);
    if (!written) {
        log::Error("Cannot save preferences: {}", written.Message());
    }
    return written.Ok();
}

} // namespace engine
