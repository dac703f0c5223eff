#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Local date and time as "YYYY-MM-DD hh:mm:ss", the form event records carry.
std::string LocalTimestamp();

// Appends one JSON object per line to a file and echoes each to the debug log. An empty path keeps
// the records in the log only; a file that cannot be written is reported once and then only logged.
class EventFile {
public:
    EventFile(std::filesystem::path path, std::string_view tag);

    void Append(const nlohmann::ordered_json& record);

private:
    std::filesystem::path path_;
    std::string tag_;
    bool failed_ = false;
};

} // namespace engine
