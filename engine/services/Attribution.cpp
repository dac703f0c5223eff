/*
 * Turns attribution calls into JSON records and hands each to one EventFile. Start writes a record
 * of its own and lets events through from then on; session parameters gather in memory and are
 * copied into each event tracked after them. Opened links go to the debug log alone.
 */
#include "engine/services/Attribution.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

FileAttribution::FileAttribution(std::filesystem::path file) : file_(std::move(file), "attribution") {}

void FileAttribution::Start(const AttributionConfig& config) {
    started_ = true;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["time"] = LocalTimestamp();
    record["kind"] = "start";
    record["environment"] = config.production ? "production" : "sandbox";
    record["log_level"] = config.logLevel;
    file_.Append(record);
}

void FileAttribution::AddSessionCallbackParameter(std::string_view key, std::string_view value) {
    // A repeated key overwrites its value in place, so keys stay unique and keep the order in
    // which they were first added.
    for (auto& [name, kept] : session_) {
        if (name == key) {
            kept = value;
            return;
        }
    }
    session_.emplace_back(key, value);
}

void FileAttribution::TrackEvent(std::string_view eventToken, const AttributionParameters& parameters) {
    if (!started_) {
        log::Warning("attribution event {} before the service started; dropped", eventToken);
        return;
    }
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["time"] = LocalTimestamp();
    record["kind"] = "event";
    record["token"] = eventToken;
    nlohmann::ordered_json session = nlohmann::ordered_json::object();
    for (const auto& [key, value] : session_) {
        session[key] = value;
    }
    // Written even when there are no session parameters, as an empty object, while "parameters" is
    // left out when empty.
    record["session"] = session;
    if (!parameters.empty()) {
        record["parameters"] = parameters;
    }
    file_.Append(record);
}

void FileAttribution::AppWillOpenUrl(std::string_view url) {
    log::Debug("attribution: opened link {}", url);
}

} // namespace engine
