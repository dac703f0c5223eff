/*
 * Holds the one process-wide set of service backends and gives out references to them. The getters
 * go through Reach, which fills an empty slot with a local default; Install replaces what a slot
 * holds, and Reset empties them all, so the next getter starts afresh. InstallLocalServices fills
 * every slot and adds the ad overlay. A reference from a getter dies with its backend, so it must
 * not be held across Install or Reset.
 */
#include "engine/services/Services.h"

#include "engine/services/AdOverlay.h"

namespace engine {
namespace {

struct Installed {
    std::unique_ptr<DeviceIdService> deviceId;
    std::unique_ptr<ClipboardService> clipboard;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AttributionService> attribution;
    std::unique_ptr<SupportDeskService> supportDesk;
    std::unique_ptr<CrashReportService> crashReport;
    std::unique_ptr<HapticsService> haptics;
    std::unique_ptr<AdService> ads;
    // Declared last so it goes before the ad service it draws.
    std::unique_ptr<AdOverlay> adOverlay;
};

Installed& Current() {
    // Built on the first call, so it is ready whenever a service is first reached, even during
    // static initialization.
    static Installed installed;
    return installed;
}

// Creates the stand-in on first use, so a service never has to be installed to be reached.
template <typename Service, typename StandIn, typename... Args>
Service& Reach(std::unique_ptr<Service>& slot, Args&&... args) {
    // The arguments matter only when the slot is empty; a backend already there is returned as it
    // is.
    if (!slot) {
        slot = std::make_unique<StandIn>(std::forward<Args>(args)...);
    }
    return *slot;
}

} // namespace

DeviceIdService& Services::DeviceId() {
    // With an empty path the id lives only in this object, so after a Reset the next call makes a
    // different one.
    return Reach<DeviceIdService, FileDeviceId>(Current().deviceId, std::filesystem::path());
}

ClipboardService& Services::Clipboard() {
    return Reach<ClipboardService, SdlClipboard>(Current().clipboard);
}

AnalyticsService& Services::Analytics() {
    return Reach<AnalyticsService, FileAnalytics>(Current().analytics, std::filesystem::path());
}

AttributionService& Services::Attribution() {
    return Reach<AttributionService, FileAttribution>(Current().attribution, std::filesystem::path());
}

SupportDeskService& Services::SupportDesk() {
    return Reach<SupportDeskService, LogSupportDesk>(Current().supportDesk);
}

CrashReportService& Services::CrashReport() {
    return Reach<CrashReportService, FileCrashReport>(Current().crashReport, std::filesystem::path());
}

HapticsService& Services::Haptics() {
    return Reach<HapticsService, LogHaptics>(Current().haptics);
}

AdService& Services::Ads() {
    // This default is not attached to the frame loop, so its loads and notices wait until
    // something calls Advance.
    return Reach<AdService, CountdownAdService>(Current().ads, CountdownAdService::Settings{});
}

void Services::Install(std::unique_ptr<DeviceIdService> service) {
    Current().deviceId = std::move(service);
}
void Services::Install(std::unique_ptr<ClipboardService> service) {
    Current().clipboard = std::move(service);
}
void Services::Install(std::unique_ptr<AnalyticsService> service) {
    Current().analytics = std::move(service);
}
void Services::Install(std::unique_ptr<AttributionService> service) {
    Current().attribution = std::move(service);
}
void Services::Install(std::unique_ptr<SupportDeskService> service) {
    Current().supportDesk = std::move(service);
}
void Services::Install(std::unique_ptr<CrashReportService> service) {
    Current().crashReport = std::move(service);
}
void Services::Install(std::unique_ptr<HapticsService> service) {
    Current().haptics = std::move(service);
}
void Services::Install(std::unique_ptr<AdService> service) {
    // The overlay was built on the ad service about to be destroyed, so it has to go first.
    Current().adOverlay.reset();
    Current().ads = std::move(service);
}

void Services::Reset() {
    // Needed despite the declaration order in Installed: the assignment below replaces members
    // from first to last, which would destroy the ad service before its overlay.
    Current().adOverlay.reset();
    Current() = Installed{};
}

void InstallLocalServices(const LocalServiceOptions& options) {
    // Without a data folder nothing is kept on disk.
    auto in = [&](const char* name) {
        // With a folder "data" the id file becomes data/device_id.txt. Joining an empty folder
        // would give the bare file name, a path in the working directory, so an empty path is
        // returned instead.
        return options.dataFolder.empty() ? std::filesystem::path() : options.dataFolder / name;
    };
    Services::Install(std::make_unique<FileDeviceId>(in(kDeviceIdFile)));
    Services::Install(std::make_unique<SdlClipboard>());
    Services::Install(std::make_unique<FileAnalytics>(in(kAnalyticsFile)));
    Services::Install(std::make_unique<FileAttribution>(in(kAttributionFile)));
    Services::Install(std::make_unique<LogSupportDesk>());
    Services::Install(std::make_unique<FileCrashReport>(in(kCrashReportFile)));
    Services::Install(std::make_unique<LogHaptics>());
    CountdownAdService::Settings settings;
    settings.scripted = options.scriptedAd;
    auto ads = std::make_unique<CountdownAdService>(settings);
    ads->AttachToFrameLoop();
    auto overlay = std::make_unique<AdOverlay>(*ads);
    overlay->AttachToFrameLoop();
    Services::Install(std::move(ads));
    // Stored after Install, which clears the overlay slot. Moving the unique_ptr does not move the
    // service itself, so what the overlay and the frame hook refer to stays in place.
    Current().adOverlay = std::move(overlay);
}

} // namespace engine
