#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "engine/services/AdService.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Whoever asks for an ad. A receiver destroyed while its ad shows is never called back.
class AdsCallBack {
public:
    virtual ~AdsCallBack() = default;
    virtual void OnShowSuccess(const std::string& id) = 0;
    virtual void OnFail(const std::string& id) = 0;

    engine::LifeToken AdsToken() const { return lifetime_.Token(); }

private:
    engine::Lifetime lifetime_;
};

// One ad unit: loads an ad, reloads it after each showing and retries failed loads with an
// exponential back-off. It keeps its own loading state and heeds only its own unit's notices.
class AdRequest {
public:
    explicit AdRequest(std::string adUnitId);

    bool HasRewardVideo() const;
    void LoadAd();
    void ShowRewardVideo(AdsCallBack& handle);

    const std::string& UnitId() const { return _adUnitId; }
    int RetryAttempt() const { return _retryAttempt; }
    bool IsLoading() const { return _isLoading; }
    // Seconds before the next load after `attempt` failures in a row: 2, 4, ... up to 64.
    static double RetryDelay(int attempt);

private:
    void OnNotice(const engine::AdNotice& notice);
    void DoSuccess();
    void DoFail();
    void Report(const char* type) const;

    std::string _adUnitId;
    int _retryAttempt = 0;
    AdsCallBack* _handle = nullptr;
    engine::LifeToken handleToken_;
    bool _isLoading = false;
    engine::Lifetime lifetime_;
};

// Starts the mediation service with the game's key and, once it is ready, keeps one request per
// configured unit; shows the first ready one on request.
class AdManager : public engine::Singleton<AdManager> {
public:
    // "AdManager.OnAdsStatusChange", no arguments: readiness may have changed.
    static engine::EventId OnAdsStatusChange();

    void Init() override;

    void Initialize();
    void OnSdkInitializedEvent();
    void LoadAdsByConfig();
    void StartQuestAds(const std::vector<std::string>& adsList);
    bool HasRewardVideo() const;
    // Nothing happens, and `handle` hears nothing, when no unit has an ad ready.
    void ShowRewardVideo(AdsCallBack& handle);

    // The requests in registration order.
    const std::vector<std::pair<std::string, std::unique_ptr<AdRequest>>>& Requests() const {
        return _id2AdRequests;
    }

private:
    friend class engine::Singleton<AdManager>;
    AdManager() = default;

    bool _mIsInit = false;
    std::vector<std::pair<std::string, std::unique_ptr<AdRequest>>> _id2AdRequests;
    engine::Lifetime lifetime_;
};
