#include "engine/services/EventFile.h"

#include "engine/core/Log.h"

#include <fmt/chrono.h>

#include <chrono>
#include <ctime>
#include <fstream>

namespace engine {

std::string LocalTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::localtime(now));
}

EventFile::EventFile(std::filesystem::path path, std::string_view tag) : path_(std::move(path)), tag_(tag) {}

void EventFile::Append(const nlohmann::ordered_json& record) {
    // Replacement keeps a stray invalid byte in a property from losing the whole record.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    log::Write(log::Level::Debug, fmt::format("[{}] {}", tag_, line));
    if (path_.empty() || failed_) {
        return;
    }
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out) {
        failed_ = true;
        log::Error("[{}] cannot write {}; events go to the log only", tag_, path_.string());
    }
}

} // namespace engine
