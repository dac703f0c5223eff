#pragma once

#include "engine/core/Lifetime.h"

#include <map>
#include <string>
#include <string_view>

namespace Varnel {

// The attribution service's wrapper.
class AdjustApi {
public:
    static constexpr const char* KEY_DISTINCT_ID = "ta_distinct_id";
    static constexpr const char* KEY_ACCOUNT_ID = "ta_account_id";

    // Starts the service with the app token, production environment, log level "info", sending in
    // the background, event buffering and deferred deep links.
    void Initialize();
    void DeferredDeeplinkCallback(const std::string& deeplinkURL);
    const std::string& GetDeeplingUrl() const { return _deeplinkURL; }

    static void TrackRichEvent(std::string_view eventToken,
                               const std::map<std::string, std::string>& evDictionary);
    static void AddSessionCallbackParameter(std::string_view key, std::string_view value);

private:
    std::string _deeplinkURL;
    engine::Lifetime lifetime_;
};

} // namespace Varnel
