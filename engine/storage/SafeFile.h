#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine::storage {

// The copy of the previous content that every save keeps beside the file.
std::filesystem::path BackupPath(const std::filesystem::path& file);
// Where a file that failed to read is moved, so that nothing is deleted.
std::filesystem::path DamagedPath(const std::filesystem::path& file);

// Replaces `file` with `bytes` through a temporary file that is flushed to disk and renamed over it,
// so a crash at any moment leaves a whole file, old or new; the old one becomes the backup. The file
// is readable by the user only. On failure `error` says why and the old file is untouched.
[[nodiscard]] bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes,
                                   std::string& error);

// Copies `from` to `to` through a temporary synced to disk, so a torn copy never replaces a good one.
[[nodiscard]] bool CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to,
                               std::string& error);

// Checks and takes in a file's content; returns an error text, empty when the content was accepted.
using Parser = std::function<std::string(std::string_view bytes)>;
using Reporter = std::function<void(std::string_view error)>;

enum class ReadResult {
    Taken,      // the file was read
    FromBackup, // the file was missing or damaged and its backup was read
    Nothing,    // neither the file nor its backup exists
    Damaged,    // no good copy: what was damaged is set aside
    Unreadable, // a copy exists but cannot be read (permission, I/O); it is left where it is
};

// Reads `file`, or its backup when the file is missing. A file that does not parse is damaged: it is
// reported, set aside and the backup tried next. A file that cannot be read for another reason is
// reported and left alone, and no older copy is read in its place: it may hold the newest data.
[[nodiscard]] ReadResult ReadWithBackup(const std::filesystem::path& file, std::size_t maxBytes,
                                        const Parser& parse, const Reporter& report);

} // namespace engine::storage
