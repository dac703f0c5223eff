#pragma once

#include "engine/core/Singleton.h"
#include "shell/AdjustApi.h"
#include "shell/HelpApi.h"

#include <memory>
#include <string>
#include <string_view>

namespace Varnel {

// A platform variant: how it names the device's user.
class PlatformApi {
public:
    virtual ~PlatformApi() = default;
    virtual std::string GetUID() = 0;
};

class AndroidPlatform : public PlatformApi {
public:
    std::string GetUID() override;
};

// The one facade over the outside platform services. Creating it starts attribution and then the
// support desk; Initialize installs the platform variant.
class PlatformManager : public engine::SingleClass<PlatformManager> {
public:
    void Initialize();

    // Application identifier, "|" and the device's unique identifier.
    static std::string GetDeviceID();
    // Application identifier, "|" and the variant's user id; empty, with an error, before Initialize.
    std::string GetDistinctId();
    void CopyToClipboard(std::string_view input);
    void Show(std::string_view entrance);

private:
    friend class engine::SingleClass<PlatformManager>;
    PlatformManager();

    std::unique_ptr<PlatformApi> m_apiWrap;
    std::unique_ptr<AdjustApi> adjust;
    std::unique_ptr<HelpApi> _help;
};

} // namespace Varnel
