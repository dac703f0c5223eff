/*
 * Hands a message first to the live Capture objects and then, when it reaches the current level,
 * to one spdlog logger. That logger writes to stderr and, between a successful OpenFile and
 * CloseFile, to a rotating file as well. The list of captures has its own mutex and each capture
 * guards its records with another; Write takes the first, then the second.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine::log {
namespace {

std::atomic<Level> g_level{Level::Info};
std::shared_ptr<spdlog::sinks::sink> g_fileSink;
std::mutex g_capturesMutex;
std::vector<Capture*> g_captures;

// Never destroyed, and kept out of spdlog's registry (which is torn down at exit): a worker thread or
// a static made before the first message may still write while the process exits.
spdlog::logger& Logger() {
    static spdlog::logger* logger = [] {
        auto* created =
            new spdlog::logger("quvarde", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        created->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        // Lets everything through at the logger itself, because Write already filters with
        // g_level.
        created->set_level(spdlog::level::trace);
        return created;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpdlog(Level level) {
    switch (level) {
    case Level::Debug:
        return spdlog::level::debug;
    case Level::Info:
        return spdlog::level::info;
    case Level::Warning:
        return spdlog::level::warn;
    case Level::Error:
        return spdlog::level::err;
    }
    return spdlog::level::err;
}

} // namespace

void Write(Level level, std::string_view message) {
    {
        std::lock_guard lock(g_capturesMutex);
        // Captures come before the level check, so a Debug message is recorded even while g_level
        // is Info and the logger skips it.
        for (Capture* capture : g_captures) {
            capture->Add(level, message);
        }
    }
    if (level >= g_level.load()) {
        Logger().log(ToSpdlog(level), "{}", message);
    }
}

bool OpenFile(const std::filesystem::path& file, std::size_t maxBytes, std::size_t keptFiles) {
    // The previous file is dropped before the new one is tried, so after a failure messages go to
    // stderr only.
    CloseFile();
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxBytes, keptFiles);
    } catch (const spdlog::spdlog_ex& error) {
        Error("cannot write the log file {}: {}", file.string(), error.what());
        return false;
    }
    // The pattern set in Logger covers only the sinks present at that time, so a file sink added
    // later needs its own, here with the date.
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    Logger().sinks().push_back(sink);
    // A log read after a crash needs what came just before it.
    Logger().flush_on(spdlog::level::info);
    g_fileSink = std::move(sink);
    return true;
}

void CloseFile() {
    if (!g_fileSink) {
        return;
    }
    // Debug messages do not trigger flush_on, so some may still be buffered when the sink is
    // removed.
    Logger().flush();
    auto& sinks = Logger().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), g_fileSink), sinks.end());
    g_fileSink.reset();
}

void SetLevel(Level level) {
    g_level = level;
}

Level GetLevel() {
    return g_level;
}

Capture::Capture() {
    std::lock_guard lock(g_capturesMutex);
    g_captures.push_back(this);
}

// Write holds g_capturesMutex during its whole walk, so the destructor waits here and the records
// outlive a message being added.
Capture::~Capture() {
    std::lock_guard lock(g_capturesMutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

void Capture::Add(Level level, std::string_view message) {
    std::lock_guard lock(mutex_);
    records_.push_back({level, std::string(message)});
}

std::vector<Record> Capture::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

int Capture::Count(Level level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.level == level && r.message.find(text) != std::string::npos;
    }));
}

bool Capture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(records_.begin(), records_.end(),
                       [&](const Record& r) { return r.message.find(text) != std::string::npos; });
}

void Capture::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

} // namespace engine::log
