/*
 * Records analytics calls as JSON entries appended to a file. The public methods pass through
 * Write, which adds the time and the remembered ids, so Identify and Login must precede the events
 * meant to carry their ids. The destructor writes the end event if the last EnableAutoTrack asked
 * for it.
 */
#include "engine/services/Analytics.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace engine {

FileAnalytics::FileAnalytics(std::filesystem::path file) : file_(file, "analytics") {
    std::error_code error;
    // Decided before this object appends any record. An empty path does not count as a first run.
    firstRun_ = !file.empty() && !std::filesystem::exists(file, error);
}

FileAnalytics::~FileAnalytics() {
    if (trackEnd_) {
        Write("auto", endAppId_, "app_end", EventProperties::object());
    }
}

void FileAnalytics::Identify(std::string_view appId, std::string_view distinctId) {
    distinctId_ = distinctId;
    Write("identify", appId, "", EventProperties::object());
}

void FileAnalytics::EnableAutoTrack(std::string_view appId, unsigned events) {
    if ((events & kAutoTrackAppInstall) != 0 && firstRun_) {
        // Keeps a second call from recording the install again.
        firstRun_ = false;
        Write("auto", appId, "app_install", EventProperties::object());
    }
    if ((events & kAutoTrackAppStart) != 0) {
        Write("auto", appId, "app_start", EventProperties::object());
    }
    // The latest call wins: leaving out the end flag cancels an earlier request.
    trackEnd_ = (events & kAutoTrackAppEnd) != 0;
    endAppId_ = appId;
}

void FileAnalytics::Login(std::string_view appId, std::string_view accountId) {
    accountId_ = accountId;
    Write("login", appId, "", EventProperties::object());
}

void FileAnalytics::Logout(std::string_view appId) {
    // Written before the account id is cleared, so the logout record still names the account.
    Write("logout", appId, "", EventProperties::object());
    accountId_.clear();
}

void FileAnalytics::Track(std::string_view appId, std::string_view event, const EventProperties& properties) {
    Write("track", appId, event, properties);
}

void FileAnalytics::Write(std::string_view kind, std::string_view appId, std::string_view event,
                          const EventProperties& properties) {
    EventProperties record = EventProperties::object();
    record["time"] = LocalTimestamp();
    record["kind"] = kind;
    record["app_id"] = appId;
    record["distinct_id"] = distinctId_;
    if (!accountId_.empty()) {
        record["account_id"] = accountId_;
    }
    if (!event.empty()) {
        record["event"] = event;
    }
    if (!properties.empty()) {
        record["properties"] = properties;
    }
    file_.Append(record);
}

} // namespace engine
