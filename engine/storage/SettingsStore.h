#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Orders names by their UTF-16 code units, as the settings file is ordered, though they are held
// as UTF-8. Malformed UTF-8 counts as U+FFFD and is then told apart by its bytes.
struct OrdinalLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const;
};

// Named text values kept in one file: "QVD", a 7-bit varint count, then name and value strings
// (varint byte length and UTF-8 bytes) in ordinal order of the names.
class SettingsStore {
public:
    static constexpr std::string_view FileName = "QuvardeSetting.dat";
    // Nothing this size is a settings file; the limit keeps a stray file from filling memory.
    static constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;

    // The store over FileName in the data folder, loaded at first use.
    static SettingsStore& Shared();

    // A free-standing store with no file behind it.
    SettingsStore() = default;
    explicit SettingsStore(std::filesystem::path file);

    int GetInt(std::string_view name, int defaultValue = 0) const;
    void SetInt(std::string_view name, int value);
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
    void SetString(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    void RemoveAll();
    std::size_t Count() const { return entries_.size(); }

    // Writes the whole file atomically, the previous one kept as its backup, and waits for it. Refused
    // while the file cannot be read (see Unreadable), so that what it holds is never written over.
    Result<void> Save() const;
    // The same without waiting: the bytes are made now, written and synced on the shared file writer
    // in the order asked; `done` is told the outcome in a later late frame (or at a Flush).
    void SaveInBackground(std::function<void(const Result<void>& saved)> done = {}) const;
    // A missing file leaves the store as it is. A damaged file is set aside and its backup read; a
    // file that cannot be read for another reason (permission, I/O) is left alone and nothing read.
    Result<void> Load();
    Result<void> Reload();
    // The last load found the file damaged or missing and read its backup.
    bool ReadFromBackup() const { return fromBackup_; }
    // The last load could not read the file for a reason other than damage.
    bool Unreadable() const { return unreadable_; }

    // Count and entries without the header. A failed read leaves the store unchanged.
    Result<void> WriteEntries(std::ostream& stream) const;
    Result<void> ReadEntries(std::istream& stream);

    const std::filesystem::path& File() const { return file_; }

private:
    // The file's bytes, unless the store cannot be saved.
    Result<std::string> FileBytes() const;

    std::filesystem::path file_;
    std::map<std::string, std::string, OrdinalLess> entries_;
    bool fromBackup_ = false;
    bool unreadable_ = false;
};

} // namespace engine
