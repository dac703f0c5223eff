/*
 * Drives one ad button: it keeps the grey look current, answers clicks, and carries the outcome of
 * a reward video to the offer host. Start subscribes to ad status changes, OnClickAds passes this
 * object to the ad manager as the callback, and OnShowSuccess or OnFail handles the result. The
 * host is one static pointer shared by all helpers.
 */
#include "shell/AdsButtonHelper.h"

#include "engine/services/EventFile.h"
#include "shell/TAMgr.h"

#include <nlohmann/json.hpp>

namespace {

AdsOfferHost*& Host() {
    static AdsOfferHost* host = nullptr;
    return host;
}

} // namespace

AdsButtonHelper::AdsButtonHelper(AdsShowType type, std::function<void(bool)> setButtonWithChildGray)
    : adsShowType_(type), setButtonWithChildGray_(std::move(setButtonWithChildGray)) {}

void AdsButtonHelper::SetOfferHost(AdsOfferHost* host) {
    Host() = host;
}

void AdsButtonHelper::Start() {
    ChangeStatus();
    statusSubscription_ =
        engine::EventBus::Instance().Subscribe(AdManager::OnAdsStatusChange(), [this] { ChangeStatus(); });
}

bool AdsButtonHelper::Known() const {
    return GameConfig::Enum::IsMember(adsShowType_);
}

bool AdsButtonHelper::Enable() const {
    return AdManager::Instance().HasRewardVideo();
}

bool AdsButtonHelper::Visible() const {
    return Known() && Host() != nullptr && Host()->Available(adsShowType_);
}

void AdsButtonHelper::ChangeStatus() {
    // Only the ad's readiness is stored; the offer's availability is added just for the grey look.
    // OnClickAds can therefore tell a used-up offer from an ad that is not ready and show the
    // matching tip.
    adsButtonEnable_ = Enable();
    if (setButtonWithChildGray_) {
        setButtonWithChildGray_(adsButtonEnable_ && Visible());
    }
}

void AdsButtonHelper::OnClickAds() {
    // Visible is also false for an unknown type or a missing host, hence the null check inside.
    // Past this block the host is known to be set, so the next tip needs no check.
    if (!Visible()) {
        if (Host() != nullptr) {
            Host()->ShowMessageTip(GameConfig::Enum::MessageTip::ChancesLimit);
        }
        return;
    }
    if (!adsButtonEnable_) {
        Host()->ShowMessageTip(GameConfig::Enum::MessageTip::ADNotReady);
        return;
    }
    AdManager::Instance().ShowRewardVideo(*this);
    TAMgr::Instance().Track(TAMgr::TAType::Ad, {{"type", "ShowVideo"},
                                                {"postion", static_cast<int>(adsShowType_)},
                                                {"time", engine::LocalTimestamp()}});
}

void AdsButtonHelper::OnShowSuccess(const std::string& adUnitId) {
    // A type outside the enum grants nothing, but the finished ad is still tracked.
    if (Known() && Host() != nullptr) {
        Host()->Grant(adsShowType_);
    }
    TAMgr::Instance().Track(TAMgr::TAType::Ad, {{"type", "success"},
                                                {"adUnitId", adUnitId},
                                                {"postion", static_cast<int>(adsShowType_)},
                                                {"time", engine::LocalTimestamp()}});
}

void AdsButtonHelper::OnFail(const std::string& adUnitId) {
    if (Host() != nullptr) {
        Host()->ShowMessageTip(GameConfig::Enum::MessageTip::ADPlayFail);
    }
    TAMgr::Instance().Track(TAMgr::TAType::Ad, {{"type", "fail"},
                                                {"adUnitId", adUnitId},
                                                {"postion", static_cast<int>(adsShowType_)},
                                                {"time", engine::LocalTimestamp()}});
}
