#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Messages are written whole; nothing in them is interpreted as a format.
void Write(Level level, std::string_view message);
void SetLevel(Level level);
Level GetLevel();

// Also writes every message to `file`, which rotates at `maxBytes`, keeping `keptFiles` older ones
// beside it ("name.1.log", ...). False, with a logged error, when the file cannot be opened.
[[nodiscard]] bool OpenFile(const std::filesystem::path& file, std::size_t maxBytes, std::size_t keptFiles);
// Stops writing to the file opened last.
void CloseFile();

template <typename... Args> void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args> void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

struct Record {
    Level level;
    std::string message;
};

// Records every message written while it is alive; tests read what was logged through it.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> Records() const;
    // Number of records at `level` whose message contains `text`.
    int Count(Level level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    friend void Write(Level, std::string_view);
    void Add(Level level, std::string_view message);

    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

} // namespace engine::log
