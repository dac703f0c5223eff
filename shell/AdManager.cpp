/*
 * Runs rewarded ads from SDK start to the caller's callback. Initialize starts the ad service
 * once; its ready callback creates one AdRequest per configured unit and asks it to load. From
 * then on notices drive each request: they clear the loading flag, schedule retries, announce a
 * status change and settle the pending callback. A show goes to the first ready unit, which
 * remembers the caller for the reward or display failure notice.
 */
#include "shell/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/services/EventFile.h"
#include "engine/services/Services.h"
#include "shell/ServiceSetting.h"
#include "shell/TAMgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <exception>

AdRequest::AdRequest(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {
    engine::Services::Ads().Listen(lifetime_.Token(),
                                   [this](const engine::AdNotice& notice) { OnNotice(notice); });
}

bool AdRequest::HasRewardVideo() const {
    try {
        return engine::Services::Ads().IsReady(_adUnitId);
    } catch (const std::exception& error) {
        engine::log::Error("ad readiness of {} raised an exception: {}", _adUnitId, error.what());
        // An exception counts as not ready, so LoadAd goes on to request a load and a show reports
        // failure.
        return false;
    }
}

void AdRequest::LoadAd() {
    if (_isLoading || HasRewardVideo()) {
        return;
    }
    // Set before the request, so that a notice arriving during Load finds the flag raised and can
    // clear it.
    _isLoading = true;
    engine::Services::Ads().Load(_adUnitId);
}

void AdRequest::ShowRewardVideo(AdsCallBack& handle) {
    if (!HasRewardVideo()) {
        engine::log::Warning("Reward based video ad is not ready yet");
        handle.OnFail(_adUnitId);
        return;
    }
    _handle = &handle;
    // Kept beside the raw pointer so that DoSuccess and DoFail can tell whether the receiver still
    // exists before touching it.
    handleToken_ = handle.AdsToken();
    try {
        engine::Services::Ads().Show(_adUnitId);
    } catch (const std::exception& error) {
        engine::log::Error("showing ad {} failed: {}", _adUnitId, error.what());
    }
}

double AdRequest::RetryDelay(int attempt) {
    // The exponent stops at 6: attempt 3 waits 8 seconds, attempts 6 and 7 both wait 64.
    return std::pow(2.0, std::min(6, attempt));
}

void AdRequest::OnNotice(const engine::AdNotice& notice) {
    using Kind = engine::AdNoticeKind;
    if (notice.unitId != _adUnitId || notice.kind == Kind::Clicked || notice.kind == Kind::RevenuePaid) {
        return;
    }
    // State changes come first, so that listeners of the status event below read the updated
    // loading flag and attempt count.
    switch (notice.kind) {
    case Kind::Loaded:
        _isLoading = false;
        _retryAttempt = 0;
        break;
    case Kind::LoadFailed:
        // Must be cleared before the retry fires, or LoadAd would return at once.
        _isLoading = false;
        ++_retryAttempt;
        engine::Timers::Once(
            RetryDelay(_retryAttempt), [this] { LoadAd(); }, lifetime_.Token());
        break;
    default:
        break;
    }
    engine::EventBus::Instance().Send(AdManager::OnAdsStatusChange());
    switch (notice.kind) {
    case Kind::Loaded:
        Report("loadSuccess");
        break;
    case Kind::LoadFailed:
        Report("loadFail");
        break;
    case Kind::DisplayFailed:
        DoFail();
        // The failed ad is used up; without a new load this unit would stay empty for the run.
        LoadAd();
        break;
    case Kind::Hidden:
        LoadAd();
        break;
    case Kind::RewardReceived:
        DoSuccess();
        break;
    default:
        break;
    }
}

void AdRequest::DoSuccess() {
    // Takes the pointer out before the call, so a repeated notice calls nobody and the callback
    // may start another show without its new handle being wiped.
    AdsCallBack* handle = std::exchange(_handle, nullptr);
    if (handle != nullptr && handleToken_.Alive()) {
        handle->OnShowSuccess(_adUnitId);
    }
}

void AdRequest::DoFail() {
    AdsCallBack* handle = std::exchange(_handle, nullptr);
    if (handle != nullptr && handleToken_.Alive()) {
        handle->OnFail(_adUnitId);
    }
}

void AdRequest::Report(const char* type) const {
    TAMgr::Instance().Track(TAMgr::TAType::Ad,
                            {{"type", type}, {"id", _adUnitId}, {"time", engine::LocalTimestamp()}});
}

engine::EventId AdManager::OnAdsStatusChange() {
    static const engine::EventId id = engine::EventBus::Intern("AdManager.OnAdsStatusChange");
    return id;
}

void AdManager::Init() {
    Initialize();
}

void AdManager::Initialize() {
    if (_mIsInit) {
        return;
    }
    _mIsInit = true;
    engine::Services::Ads().Initialize(GameDefine::ServiceSetting::Get().adSdkKey,
                                       [this, alive = lifetime_.Token()] {
                                           if (alive.Alive()) {
                                               OnSdkInitializedEvent();
                                           }
                                       });
}

void AdManager::OnSdkInitializedEvent() {
    LoadAdsByConfig();
}

void AdManager::LoadAdsByConfig() {
    StartQuestAds(GameDefine::ServiceSetting::Get().adUnits);
}

void AdManager::StartQuestAds(const std::vector<std::string>& adsList) {
    for (const std::string& id : adsList) {
        // A unit listed twice, or a second call, reuses the existing request.
        auto found = std::find_if(_id2AdRequests.begin(), _id2AdRequests.end(),
                                  [&](const auto& entry) { return entry.first == id; });
        if (found == _id2AdRequests.end()) {
            // The unique_ptr keeps the request's address fixed when the vector grows, which the
            // captured this in its handlers relies on.
            _id2AdRequests.emplace_back(id, std::make_unique<AdRequest>(id));
            found = std::prev(_id2AdRequests.end());
        }
        found->second->LoadAd();
    }
}

bool AdManager::HasRewardVideo() const {
    return std::any_of(_id2AdRequests.begin(), _id2AdRequests.end(),
                       [](const auto& entry) { return entry.second->HasRewardVideo(); });
}

void AdManager::ShowRewardVideo(AdsCallBack& handle) {
    for (const auto& [id, request] : _id2AdRequests) {
        if (request->HasRewardVideo()) {
            request->ShowRewardVideo(handle);
            return;
        }
    }
}
