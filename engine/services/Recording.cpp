/*
 * Stores the arguments of service calls in public fields, so a test can run code and then read
 * back what arrived. Ids and configs hold the latest call's value, while events, tokens, links and
 * entrances pile up in call order.
 */
#include "engine/services/Recording.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

void RecordingAnalytics::Identify(std::string_view, std::string_view id) {
    distinctId = id;
}

void RecordingAnalytics::EnableAutoTrack(std::string_view, unsigned value) {
    autoTrack = value;
}

void RecordingAnalytics::Login(std::string_view, std::string_view id) {
    accountId = id;
}

void RecordingAnalytics::Logout(std::string_view) {
    // Only the account goes; distinctId stays as Identify left it.
    accountId.clear();
}

void RecordingAnalytics::Track(std::string_view appId, std::string_view event,
                               const EventProperties& properties) {
    events.push_back({std::string(appId), std::string(event), properties});
}

std::vector<RecordingAnalytics::Event> RecordingAnalytics::Named(std::string_view name) const {
    std::vector<Event> named;
    for (const Event& event : events) {
        if (event.name == name) {
            // Copied, so the result stays valid when later events make the list reallocate.
            named.push_back(event);
        }
    }
    return named;
}

void RecordingAttribution::Start(const AttributionConfig& value) {
    ++starts;
    config = value;
}

void RecordingAttribution::AddSessionCallbackParameter(std::string_view key, std::string_view value) {
    session[std::string(key)] = value;
}

void RecordingAttribution::TrackEvent(std::string_view eventToken, const AttributionParameters&) {
    // Kept even before Start, unlike in FileAttribution, and without the parameters.
    tokens.emplace_back(eventToken);
}

void RecordingAttribution::AppWillOpenUrl(std::string_view url) {
    openedUrls.emplace_back(url);
}

void RecordingSupportDesk::Start(const SupportDeskConfig& value) {
    ++starts;
    config = value;
}

void RecordingSupportDesk::Show(std::string_view entrance) {
    shown.emplace_back(entrance);
}

void ScriptedAdService::Initialize(std::string_view sdkKey, std::function<void()> done) {
    key = sdkKey;
    // Stored but not run: the test calls onInitialized when it wants initialization to complete.
    onInitialized = std::move(done);
}

bool ScriptedAdService::IsReady(std::string_view unitId) {
    // Checked before the lookup, so with the flag set even a ready unit throws.
    if (failReadiness) {
        throw std::runtime_error("readiness unavailable");
    }
    return ready.contains(unitId);
}

} // namespace engine
