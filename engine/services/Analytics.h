#pragma once

#include "engine/services/EventFile.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Event properties keep the order their sender gave them.
using EventProperties = nlohmann::ordered_json;

// Automatic events an analytics service can send on its own.
enum AutoTrack : unsigned {
    kAutoTrackAppStart = 1u << 0,
    kAutoTrackAppEnd = 1u << 1,
    kAutoTrackAppCrash = 1u << 2,
    kAutoTrackAppInstall = 1u << 3,
    kAutoTrackAll = kAutoTrackAppStart | kAutoTrackAppEnd | kAutoTrackAppCrash | kAutoTrackAppInstall,
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Identify(std::string_view appId, std::string_view distinctId) = 0;
    virtual void EnableAutoTrack(std::string_view appId, unsigned events) = 0;
    virtual void Login(std::string_view appId, std::string_view accountId) = 0;
    virtual void Logout(std::string_view appId) = 0;
    virtual void Track(std::string_view appId, std::string_view event, const EventProperties& properties) = 0;
};

// Writes every call as a JSON line. Install counts as the first run that finds no file yet; the
// end event is written when the service goes away with the application.
class FileAnalytics : public AnalyticsService {
public:
    explicit FileAnalytics(std::filesystem::path file);
    ~FileAnalytics() override;

    void Identify(std::string_view appId, std::string_view distinctId) override;
    void EnableAutoTrack(std::string_view appId, unsigned events) override;
    void Login(std::string_view appId, std::string_view accountId) override;
    void Logout(std::string_view appId) override;
    void Track(std::string_view appId, std::string_view event, const EventProperties& properties) override;

private:
    void Write(std::string_view kind, std::string_view appId, std::string_view event,
               const EventProperties& properties);

    EventFile file_;
    bool firstRun_;
    bool trackEnd_ = false;
    std::string endAppId_;
    std::string distinctId_;
    std::string accountId_;
};

} // namespace engine
