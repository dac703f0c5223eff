/*
 * Serialises a record to one line of JSON, logs it and, if a path is set and no append has failed,
 * adds it to the file. Append first moves the file aside when the line would overfill it. The
 * first failed append sets failed_, after which this object leaves the file alone.
 */
#include "engine/services/EventFile.h"

#include "engine/core/Log.h"

#include <fmt/chrono.h>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

namespace engine {

std::string LocalTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::localtime(now));
}

EventFile::EventFile(std::filesystem::path path, std::string_view tag, std::uintmax_t maxBytes)
    : path_(std::move(path)), tag_(tag), maxBytes_(maxBytes) {}

void EventFile::Append(const nlohmann::ordered_json& record) {
    // Replacement keeps a stray invalid byte in a property from losing the whole record.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log::Write(log::Level::Debug, fmt::format("[{}] {}", tag_, line));
    if (path_.empty() || failed_) {
        return;
    }
    line += '\n';
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    // With a cap of 100, a 90-byte file takes a 10-byte line but is moved aside for one of 11. An
    // empty file is never moved, and a missing one sets error.
    if (!error && size > 0 && size + line.size() > maxBytes_) {
        std::filesystem::path older = path_;
        older += ".1";
        std::filesystem::rename(path_, older, error);
    }
    if (!AppendOwnerOnly(line)) {
        failed_ = true;
        log::Error("[{}] cannot write {}; events go to the log only", tag_, path_.string());
    }
}

bool EventFile::AppendOwnerOnly(std::string_view bytes) const {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    // A file left by an older version may be readable by others.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped. An
        // interrupted call is retried; a result of zero counts as failure, which keeps the loop
        // from spinning.
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) {
            continue;
        }
        ok = step > 0;
        written += ok ? static_cast<std::size_t>(step) : 0;
    }
    // The close comes first in the condition so that the descriptor is released even when ok is
    // false.
    return ::close(fd) == 0 && ok;
}

} // namespace engine
