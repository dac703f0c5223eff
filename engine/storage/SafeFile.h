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

// Checks and takes in a file's content; returns an error text, empty when the content was accepted.
using Parser = std::function<std::string(std::string_view bytes)>;
using Reporter = std::function<void(std::string_view error)>;

// Reads `file`, or its backup when the file is missing. A file that cannot be read or parsed is
// reported, set aside and the backup tried next. True when a good copy was taken in, or none exists.
[[nodiscard]] bool ReadWithBackup(const std::filesystem::path& file, std::size_t maxBytes,
                                  const Parser& parse, const Reporter& report);

} // namespace engine::storage
