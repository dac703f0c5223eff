#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Local date and time as "YYYY-MM-DD hh:mm:ss", the form event records carry.
std::string LocalTimestamp();

// Appends one JSON object per line to a file and echoes each to the debug log. An empty path keeps
// the records in the log only; a file that cannot be written is reported once and then only logged.
// The file is readable by the user alone, and bounded: a line that would take it past `maxBytes`
// first moves it aside to "<name>.1" (replacing the one before), so at most twice the cap is kept.
class EventFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 2u << 20;

    EventFile(std::filesystem::path path, std::string_view tag, std::uintmax_t maxBytes = kDefaultMaxBytes);

    void Append(const nlohmann::ordered_json& record);

private:
    [[nodiscard]] bool AppendOwnerOnly(std::string_view bytes) const;

    std::filesystem::path path_;
    std::string tag_;
    std::uintmax_t maxBytes_;
    bool failed_ = false;
};

} // namespace engine
