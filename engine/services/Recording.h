/*
 * Provides in-memory versions of the service interfaces whose state is public, so tests set inputs
 * and read results on the object itself. Calls only change those fields; ad notices go out when
 * the test calls Send. Services::Install takes ownership, so a test that installs one must keep
 * its own pointer to read from, valid until that backend is replaced or Reset is called.
 */
#pragma once

#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Clipboard.h"
#include "engine/services/DeviceId.h"
#include "engine/services/Haptics.h"
#include "engine/services/SupportDesk.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

// Backends that remember what they were asked, for tests.
namespace engine {

// Returns the string it was given, even one that FileDeviceId::IsWellFormed would reject.
class FixedDeviceId : public DeviceIdService {
public:
    explicit FixedDeviceId(std::string id) : id(std::move(id)) {}
    std::string UniqueIdentifier() override { return id; }
    std::string id;
};

class MemoryClipboard : public ClipboardService {
public:
    void SetText(std::string_view value) override { text = value; }
    std::string GetText() override { return text; }
    std::string text;
};

class RecordingAnalytics : public AnalyticsService {
public:
    // Owns its strings, because the string_view arguments of Track need not outlive the call.
    struct Event {
        std::string appId;
        std::string name;
        EventProperties properties;
    };
    void Identify(std::string_view appId, std::string_view id) override;
    void EnableAutoTrack(std::string_view appId, unsigned events) override;
    void Login(std::string_view appId, std::string_view id) override;
    void Logout(std::string_view appId) override;
    void Track(std::string_view appId, std::string_view event, const EventProperties& properties) override;

    // Events named `name`, in the order they were tracked.
    std::vector<Event> Named(std::string_view name) const;

    std::string distinctId;
    std::string accountId;
    // Replaced by each EnableAutoTrack call, not merged: 1 followed by 2 leaves 2, not 3.
    unsigned autoTrack = 0;
    std::vector<Event> events;
};

class RecordingAttribution : public AttributionService {
public:
    void Start(const AttributionConfig& value) override;
    void AddSessionCallbackParameter(std::string_view key, std::string_view value) override;
    void TrackEvent(std::string_view eventToken, const AttributionParameters& parameters) override;
    void AppWillOpenUrl(std::string_view url) override;

    // Shows a repeated Start, which config cannot, since each call overwrites it.
    int starts = 0;
    AttributionConfig config;
    AttributionParameters session;
    std::vector<std::string> tokens;
    std::vector<std::string> openedUrls;
};

class RecordingSupportDesk : public SupportDeskService {
public:
    void Start(const SupportDeskConfig& value) override;
    void Show(std::string_view entrance) override;

    int starts = 0;
    SupportDeskConfig config;
    std::vector<std::string> shown;
};

class RecordingHaptics : public HapticsService {
public:
    void SetEnabled(bool value) override { enabled = value; }
    // Recorded whether or not haptics are enabled, unlike LogHaptics, so a test must check enabled
    // separately.
    void Play(HapticImpact impact) override { pulses.push_back(impact); }
    bool enabled = false;
    std::vector<HapticImpact> pulses;
};

// The test decides which units are ready and sends the notices itself.
class ScriptedAdService : public AdService {
public:
    void Initialize(std::string_view sdkKey, std::function<void()> onInitialized) override;
    bool IsReady(std::string_view unitId) override;
    void Load(std::string_view unitId) override { loads.emplace_back(unitId); }
    void Show(std::string_view unitId) override { shows.emplace_back(unitId); }

    // Delivers a notice to every listener, as the service would.
    void Send(AdNoticeKind kind, std::string_view unitId) { Notify({kind, std::string(unitId)}); }

    std::string key;
    std::function<void()> onInitialized;
    // Filled and emptied by the test; Load and Show do not touch it. The transparent std::less<>
    // lets IsReady look up a string_view without building a string.
    std::set<std::string, std::less<>> ready;
    bool failReadiness = false;
    std::vector<std::string> loads;
    std::vector<std::string> shows;
};

} // namespace engine
