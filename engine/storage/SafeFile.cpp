/*
 * Saves and loads whole files so that a crash or a damaged file need not lose the content. Saving
 * writes and syncs a temporary, copies the current file to the backup, then renames the temporary
 * over the file. Loading tries the file, then the backup, and the kind of failure decides what
 * follows: a missing or damaged file leads on to the backup, while Io stops the read. The
 * temporary's name is fixed for each target, so two saves of one file must not overlap.
 */
#include "engine/storage/SafeFile.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine::storage {
namespace {

namespace fs = std::filesystem;

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    // The suffix is appended to the full name, so a.json gives a.json.tmp in the same folder,
    // where a rename stays within one directory.
    fs::path result = file;
    result += suffix;
    return result;
}

std::string LastError() {
    return std::error_code(errno, std::generic_category()).message();
}

Result<void> WriteAndSync(const fs::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return Fail("cannot create " + path.string() + ": " + LastError(), ErrorKind::Io);
    }
    // The mode given to open counts only for a new file; a temporary left from an earlier run
    // keeps its old mode until this call.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        // A write may take only part: if 4 of 10 bytes go out, the next call starts at offset 4
        // with 6 left.
        ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        // A step of zero counts as a failure, or the loop might never end.
        ok = step > 0;
        written += ok ? static_cast<std::size_t>(step) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    std::string error;
    // Worded before close, which can change errno.
    if (!ok) {
        error = "cannot write " + path.string() + ": " + LastError();
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + path.string() + ": " + LastError();
    }
    if (!error.empty()) {
        return Fail(std::move(error), ErrorKind::Io);
    }
    return {};
}

// The rename is only durable once the folder itself is on disk.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void KeepBackup(const fs::path& file) {
    std::error_code error;
    // Nothing to copy on a first save, nor after a damaged file was set aside: the backup that was
    // read in its place then stays as it is.
    if (!fs::exists(file, error)) {
        return;
    }
    // A failed backup is logged and does not stop the save.
    if (Result<void> kept = CopyDurably(file, BackupPath(file)); !kept) {
        log::Warning("Cannot keep the backup {}: {}", BackupPath(file).string(), kept.Message());
    }
}

// The whole file; a file larger than the bound counts as damaged (Invalid).
Result<std::string> ReadWhole(const fs::path& file, std::size_t maxBytes) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        return Fail("cannot read " + file.string() + ": " + error.message(), ErrorKind::Io);
    }
    // Checked before the string is sized, so the bound also limits the memory taken.
    if (size > maxBytes) {
        return Fail(file.string() + " holds " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(maxBytes) + " allowed");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        return Fail("cannot open " + file.string() + ": " + LastError(), ErrorKind::Io);
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return Fail("cannot read " + file.string(), ErrorKind::Io);
    }
    return bytes;
}

void SetAside(const fs::path& file) {
    fs::path aside = DamagedPath(file);
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) {
        log::Error("{} is damaged and could not be set aside: {}", file.string(), error.message());
    } else {
        log::Error("{} is damaged; kept as {}", file.string(), aside.string());
    }
}

Result<void> ReadOne(const fs::path& file, std::size_t maxBytes, const Parser& parse,
                     const Reporter& report) {
    std::error_code error;
    // Absent is told apart from unreachable: a plain no gives Missing, while an error during the
    // check gives Io below.
    if (!fs::exists(file, error) && !error) {
        return Fail(file.string() + " does not exist", ErrorKind::Missing);
    }
    Result<std::string> bytes =
        error ? Fail("cannot reach " + file.string() + ": " + error.message(), ErrorKind::Io)
              : ReadWhole(file, maxBytes);
    Result<void> taken = bytes ? parse(*bytes) : bytes.Failure();
    if (taken) {
        return taken;
    }
    // Missing has returned by now, so an absent file is not reported.
    report(taken.Message());
    if (taken.Kind() == ErrorKind::Io) {
        log::Error("{} cannot be read and is left where it is; nothing is written over it", file.string());
    } else {
        SetAside(file);
    }
    return taken;
}

} // namespace

fs::path BackupPath(const fs::path& file) {
    return WithSuffix(file, ".bak");
}

fs::path DamagedPath(const fs::path& file) {
    return WithSuffix(file, ".damaged");
}

Result<void> CopyDurably(const fs::path& from, const fs::path& to) {
    fs::path staging = WithSuffix(to, ".tmp");
    std::ifstream in(from, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        return Fail("cannot read " + from.string(), ErrorKind::Io);
    }
    if (Result<void> written = WriteAndSync(staging, bytes); !written) {
        return written;
    }
    std::error_code renamed;
    fs::rename(staging, to, renamed);
    if (renamed) {
        return Fail(renamed.message(), ErrorKind::Io);
    }
    return {};
}

Result<void> WriteAtomically(const fs::path& file, std::string_view bytes) {
    fs::path staging = WithSuffix(file, ".tmp");
    if (Result<void> written = WriteAndSync(staging, bytes); !written) {
        std::error_code ignored;
        fs::remove(staging, ignored);
        return written;
    }
    // A copy, not a rename, so the file keeps its name until it is replaced. It comes after the
    // new bytes are synced, so a failed write leaves the backup alone.
    KeepBackup(file);
    std::error_code renamed;
    fs::rename(staging, file, renamed);
    if (renamed) {
        // Built before renamed is reused by the removal below, which would overwrite the reason.
        Error replaced = Fail("cannot replace " + file.string() + ": " + renamed.message(), ErrorKind::Io);
        fs::remove(staging, renamed);
        return replaced;
    }
    SyncFolder(file.parent_path());
    return {};
}

Result<ReadCopy> ReadWithBackup(const fs::path& file, std::size_t maxBytes, const Parser& parse,
                                const Reporter& report) {
    Result<void> main = ReadOne(file, maxBytes, parse, report);
    if (main) {
        return ReadCopy::File;
    }
    if (main.Kind() == ErrorKind::Io) {
        return main.Failure();
    }
    fs::path backup = BackupPath(file);
    Result<void> fallback = ReadOne(backup, maxBytes, parse, report);
    if (fallback) {
        log::Warning("Read the backup {} in place of {}", backup.string(), file.string());
        return ReadCopy::Backup;
    }
    if (fallback.Kind() == ErrorKind::Missing && main.Kind() == ErrorKind::Missing) {
        return Fail("neither " + file.string() + " nor its backup exists", ErrorKind::Missing);
    }
    if (fallback.Kind() == ErrorKind::Io) {
        return fallback.Failure();
    }
    // At least one copy was damaged and the other damaged or missing, so a missing file with a
    // damaged backup gives Invalid, not Missing.
    return Fail(file.string() + " has no good copy", ErrorKind::Invalid);
}

} // namespace engine::storage
