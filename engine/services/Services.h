#pragma once

#include "engine/services/AdService.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Clipboard.h"
#include "engine/services/CountdownAds.h"
#include "engine/services/CrashReport.h"
#include "engine/services/DeviceId.h"
#include "engine/services/Haptics.h"
#include "engine/services/SupportDesk.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

// The outside services the game reaches. Until the application installs its backends each one is a
// harmless local stand-in that keeps nothing on disk; tests install recording backends.
class Services {
public:
    static DeviceIdService& DeviceId();
    static ClipboardService& Clipboard();
    static AnalyticsService& Analytics();
    static AttributionService& Attribution();
    static SupportDeskService& SupportDesk();
    static CrashReportService& CrashReport();
    static HapticsService& Haptics();
    static AdService& Ads();

    static void Install(std::unique_ptr<DeviceIdService> service);
    static void Install(std::unique_ptr<ClipboardService> service);
    static void Install(std::unique_ptr<AnalyticsService> service);
    static void Install(std::unique_ptr<AttributionService> service);
    static void Install(std::unique_ptr<SupportDeskService> service);
    static void Install(std::unique_ptr<CrashReportService> service);
    static void Install(std::unique_ptr<HapticsService> service);
    static void Install(std::unique_ptr<AdService> service);

    // Back to the stand-ins; the installed backends are destroyed. The application calls it before
    // it exits, so backends that write on the way out do so while logging still works.
    static void Reset();
};

struct LocalServiceOptions {
    std::filesystem::path dataFolder;
    // Headless runs: how every shown ad ends. Unset, the player watches or closes it.
    std::optional<AdOutcome> scriptedAd;
};

// File names the local backends keep in the data folder.
inline constexpr const char* kDeviceIdFile = "device_id.txt";
inline constexpr const char* kAnalyticsFile = "analytics.jsonl";
inline constexpr const char* kAttributionFile = "attribution.jsonl";
inline constexpr const char* kCrashReportFile = "crash_reports.jsonl";

// The backends that work on this machine, keeping their files in the data folder. The ad countdown
// runs from the frame loop and is drawn over everything while it shows.
void InstallLocalServices(const LocalServiceOptions& options);

} // namespace engine
