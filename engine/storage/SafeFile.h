#pragma once

#include "engine/core/Result.h"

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
// is readable by the user only. On failure the old file is untouched.
Result<void> WriteAtomically(const std::filesystem::path& file, std::string_view bytes);

// Copies `from` to `to` through a temporary synced to disk, so a torn copy never replaces a good one.
Result<void> CopyDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Checks and takes in a file's content; a failure means the content is damaged.
using Parser = std::function<Result<void>(std::string_view bytes)>;
using Reporter = std::function<void(std::string_view error)>;

// The copy a read took.
enum class ReadCopy {
    File,
    Backup, // the file was missing or damaged
};

// Reads `file`, or its backup when the file is missing. A file that does not parse is damaged: it is
// reported, set aside and the backup tried next. A file that cannot be read for another reason is
// reported and left alone, and no older copy is read in its place: it may hold the newest data.
// Fails Missing when neither copy exists, Invalid when no copy was good (what was damaged is set
// aside), Io when a copy exists but cannot be read (it is left where it is).
Result<ReadCopy> ReadWithBackup(const std::filesystem::path& file, std::size_t maxBytes, const Parser& parse,
                                const Reporter& report);

} // namespace engine::storage
