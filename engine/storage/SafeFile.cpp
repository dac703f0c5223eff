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
    fs::path result = file;
    result += suffix;
    return result;
}

std::string LastError() {
    return std::error_code(errno, std::generic_category()).message();
}

bool WriteAndSync(const fs::path& path, std::string_view bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + LastError();
        return false;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        ok = step > 0;
        written += ok ? static_cast<std::size_t>(step) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        error = "cannot write " + path.string() + ": " + LastError();
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot close " + path.string() + ": " + LastError();
        ok = false;
    }
    return ok;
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
    if (!fs::exists(file, error)) {
        return;
    }
    std::string problem;
    if (!CopyDurably(file, BackupPath(file), problem)) {
        log::Warning("Cannot keep the backup {}: {}", BackupPath(file).string(), problem);
    }
}

enum class Outcome { Missing, Taken, Damaged, Unreadable };

// Empty when the bytes were read; else why not, with the outcome that failure stands for.
std::string ReadWhole(const fs::path& file, std::size_t maxBytes, std::string& bytes, Outcome& failure) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    failure = Outcome::Unreadable;
    if (error) {
        return "cannot read " + file.string() + ": " + error.message();
    }
    if (size > maxBytes) {
        failure = Outcome::Damaged;
        return file.string() + " holds " + std::to_string(size) + " bytes, more than the " +
               std::to_string(maxBytes) + " allowed";
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        return "cannot open " + file.string() + ": " + LastError();
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return "cannot read " + file.string();
    }
    return {};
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

Outcome ReadOne(const fs::path& file, std::size_t maxBytes, const Parser& parse, const Reporter& report) {
    std::error_code error;
    if (!fs::exists(file, error) && !error) {
        return Outcome::Missing;
    }
    std::string bytes;
    Outcome failure = Outcome::Unreadable;
    std::string problem = error ? "cannot reach " + file.string() + ": " + error.message()
                                : ReadWhole(file, maxBytes, bytes, failure);
    if (problem.empty()) {
        problem = parse(bytes);
        failure = Outcome::Damaged;
    }
    if (problem.empty()) {
        return Outcome::Taken;
    }
    report(problem);
    if (failure == Outcome::Damaged) {
        SetAside(file);
    } else {
        log::Error("{} cannot be read and is left where it is; nothing is written over it", file.string());
    }
    return failure;
}

} // namespace

fs::path BackupPath(const fs::path& file) {
    return WithSuffix(file, ".bak");
}

fs::path DamagedPath(const fs::path& file) {
    return WithSuffix(file, ".damaged");
}

bool CopyDurably(const fs::path& from, const fs::path& to, std::string& error) {
    fs::path staging = WithSuffix(to, ".tmp");
    std::ifstream in(from, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.is_open() || in.bad()) {
        error = "cannot read " + from.string();
        return false;
    }
    if (!WriteAndSync(staging, bytes, error)) {
        return false;
    }
    std::error_code renamed;
    fs::rename(staging, to, renamed);
    if (renamed) {
        error = renamed.message();
        return false;
    }
    return true;
}

bool WriteAtomically(const fs::path& file, std::string_view bytes, std::string& error) {
    fs::path staging = WithSuffix(file, ".tmp");
    if (!WriteAndSync(staging, bytes, error)) {
        std::error_code ignored;
        fs::remove(staging, ignored);
        return false;
    }
    KeepBackup(file);
    std::error_code renamed;
    fs::rename(staging, file, renamed);
    if (renamed) {
        error = "cannot replace " + file.string() + ": " + renamed.message();
        fs::remove(staging, renamed);
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

ReadResult ReadWithBackup(const fs::path& file, std::size_t maxBytes, const Parser& parse,
                          const Reporter& report) {
    Outcome main = ReadOne(file, maxBytes, parse, report);
    if (main == Outcome::Taken) {
        return ReadResult::Taken;
    }
    if (main == Outcome::Unreadable) {
        return ReadResult::Unreadable;
    }
    fs::path backup = BackupPath(file);
    Outcome fallback = ReadOne(backup, maxBytes, parse, report);
    switch (fallback) {
    case Outcome::Taken:
        log::Warning("Read the backup {} in place of {}", backup.string(), file.string());
        return ReadResult::FromBackup;
    case Outcome::Unreadable:
        return ReadResult::Unreadable;
    case Outcome::Missing:
        return main == Outcome::Missing ? ReadResult::Nothing : ReadResult::Damaged;
    case Outcome::Damaged:
        break;
    }
    return ReadResult::Damaged;
}

} // namespace engine::storage
