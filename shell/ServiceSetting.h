#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace GameDefine {

// Keys and identifiers of the outside services, read from the assets. A value of the wrong form is
// logged (by name, never by value) and left empty, so its service runs without it.
struct ServiceSetting {
    static constexpr const char* Path = "Setting/ServiceSetting.json";

    std::string applicationId;
    std::string adSdkKey;
    std::vector<std::string> adUnits;
    std::string analyticsAppId;
    std::string attributionAppToken;
    // Attribution event name to its token.
    std::map<std::string, std::string> attributionEventTokens;
    std::string helpAppKey;
    std::string helpDomain;
    std::string helpAppId;

    // Reads `Path` under the assets root; false, with everything left empty, when it is missing or broken.
    static bool Load(const std::filesystem::path& assetsRoot);
    static const ServiceSetting& Get();
    // Replaces the loaded values (tests).
    static void Set(ServiceSetting setting);
};

} // namespace GameDefine
