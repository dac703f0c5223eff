/*
 * Starts and opens the support desk through the engine's service. The key and domain are read from
 * the service settings at construction, the application id only when Initialize runs.
 */
#include "shell/HelpApi.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "shell/ServiceSetting.h"

namespace Varnel {

HelpApi::HelpApi()
    : appKey(GameDefine::ServiceSetting::Get().helpAppKey),
      domain(GameDefine::ServiceSetting::Get().helpDomain) {}

void HelpApi::Initialize() {
    engine::SupportDeskConfig config;
    config.appKey = appKey;
    config.domain = domain;
    config.appId = GameDefine::ServiceSetting::Get().helpAppId;
    config.language = "en";
    // Both callbacks only log; no game state depends on them.
    config.onReady = [] { engine::log::Debug("support desk ready"); };
    config.onFormSubmitted = [] { engine::log::Debug("OnSpecificFormSubmittedCallback"); };
    engine::Services::SupportDesk().Start(config);
}

void HelpApi::Show(std::string_view entrance) {
    engine::Services::SupportDesk().Show(entrance);
}

} // namespace Varnel
