/*
 * Sends the game's events to analytics under the configured application id. Init identifies the
 * device and subscribes to the login event; each login then attaches the account to both
 * attribution and analytics. PlatformManager must be initialized before Init, or the device is
 * identified with an empty id.
 */
#include "shell/TAMgr.h"

#include "engine/services/Services.h"
#include "engine/storage/Preferences.h"
#include "shell/AdjustApi.h"
#include "shell/GameEvents.h"
#include "shell/PlatformManager.h"
#include "shell/ServiceSetting.h"

#include <array>

std::string_view TAMgr::Name(TAType type) {
    // The order must match TAType, whose number is the index: Shop is 13 and picks the fourteenth
    // name. A number outside the list gives an empty name.
    static constexpr std::array<std::string_view, 15> names{
        "DrawCard", "Retention", "Challenge", "SelectSkill", "Settlement", "Ad",   "Task", "Function",
        "Guide",    "Prop",      "Talent",    "Patrol",      "Equipment",  "Shop", "User",
    };
    auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : std::string_view();
}

const std::string& TAMgr::APPID() {
    return GameDefine::ServiceSetting::Get().analyticsAppId;
}

void TAMgr::Init() {
    engine::AnalyticsService& analytics = engine::Services::Analytics();
    analytics.Identify(APPID(), Varnel::PlatformManager::Instance().GetDistinctId());
    analytics.EnableAutoTrack(APPID(), engine::kAutoTrackAll);
    loginSubscription_ = engine::EventBus::Instance().Subscribe(EvensDefine::Get().OnLoginSuccess,
                                                                [this] { OnLoginSuccess(); });
}

void TAMgr::Release() {
    loginSubscription_.Reset();
    Singleton::Release();
}

void TAMgr::OnLoginSuccess() {
    // Without a stored UID the account sent is "0".
    std::string account = std::to_string(engine::Preferences::Shared().GetInt("UID", 0));
    Varnel::AdjustApi::AddSessionCallbackParameter(Varnel::AdjustApi::KEY_ACCOUNT_ID, account);
    engine::Services::Analytics().Login(APPID(), account);
}

void TAMgr::Track(TAType tAType, const engine::EventProperties& Values) {
    Track(Name(tAType), Values);
}

void TAMgr::Track(std::string_view key, const engine::EventProperties& Values) {
    engine::Services::Analytics().Track(APPID(), key, Values);
}
