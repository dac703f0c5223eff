#pragma once

#include "engine/services/EventFile.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AttributionConfig {
    std::string appToken;
    bool production = true;
    std::string logLevel = "info";
    bool sendInBackground = true;
    bool eventBuffering = true;
    bool launchDeferredDeeplink = true;
    std::function<void(const std::string&)> onDeferredDeeplink;
};

using AttributionParameters = std::map<std::string, std::string>;

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    // Attached to every later event of the run.
    virtual void AddSessionCallbackParameter(std::string_view key, std::string_view value) = 0;
    virtual void TrackEvent(std::string_view eventToken, const AttributionParameters& parameters) = 0;
    virtual void AppWillOpenUrl(std::string_view url) = 0;
};

// Writes every event, with the run's session parameters, as a JSON line. No deep link ever arrives
// on a desktop, so the deferred-link handler is kept but never called.
class FileAttribution : public AttributionService {
public:
    explicit FileAttribution(std::filesystem::path file);

    void Start(const AttributionConfig& config) override;
    void AddSessionCallbackParameter(std::string_view key, std::string_view value) override;
    void TrackEvent(std::string_view eventToken, const AttributionParameters& parameters) override;
    void AppWillOpenUrl(std::string_view url) override;

private:
    EventFile file_;
    bool started_ = false;
    std::vector<std::pair<std::string, std::string>> session_;
};

} // namespace engine
