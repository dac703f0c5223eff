/*
 * Forwards the game's attribution calls to the engine's attribution service and remembers the last
 * deferred deep link. Initialize starts the service with a callback; a link arriving there goes to
 * DeferredDeeplinkCallback, which stores it for GetDeeplingUrl and hands it back to the service.
 * The tracking calls are static and need no instance.
 */
#include "shell/AdjustApi.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "shell/ServiceSetting.h"

namespace Varnel {

void AdjustApi::Initialize() {
    engine::AttributionConfig config;
    config.appToken = GameDefine::ServiceSetting::Get().attributionAppToken;
    config.production = true;
    config.logLevel = "info";
    config.sendInBackground = true;
    config.eventBuffering = true;
    config.launchDeferredDeeplink = true;
    // The token is asked before `this` is used, so a link that arrives after this object is
    // destroyed is dropped.
    config.onDeferredDeeplink = [this, alive = lifetime_.Token()](const std::string& link) {
        if (alive.Alive()) {
            DeferredDeeplinkCallback(link);
        }
    };
    engine::Services::Attribution().Start(config);
}

void AdjustApi::DeferredDeeplinkCallback(const std::string& deeplinkURL) {
    engine::log::Write(engine::log::Level::Debug, "Deeplink URL: " + deeplinkURL);
    // An empty link is logged but leaves the stored one in place.
    if (deeplinkURL.empty()) {
        return;
    }
    _deeplinkURL = deeplinkURL;
    engine::Services::Attribution().AppWillOpenUrl(deeplinkURL);
}

void AdjustApi::TrackRichEvent(std::string_view eventToken,
                               const std::map<std::string, std::string>& evDictionary) {
    engine::Services::Attribution().TrackEvent(eventToken, evDictionary);
}

void AdjustApi::AddSessionCallbackParameter(std::string_view key, std::string_view value) {
    engine::Services::Attribution().AddSessionCallbackParameter(key, value);
}

} // namespace Varnel
