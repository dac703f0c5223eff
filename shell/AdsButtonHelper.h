#pragma once

#include "engine/events/EventBus.h"
#include "shell/AdManager.h"
#include "shell/SharedEnums.h"

#include <functional>
#include <string>

using AdsShowType = GameConfig::Enum::AdsShowType;

// What an ad button needs of the player modules: whether its offer is still available, the grant
// after a finished ad, and the module hub's message tips. The module hub provides it.
class AdsOfferHost {
public:
    virtual ~AdsOfferHost() = default;
    virtual bool Available(AdsShowType type) = 0;
    virtual void Grant(AdsShowType type) = 0;
    virtual void ShowMessageTip(GameConfig::Enum::MessageTip tip) = 0;
};

// Ties one lobby offer to the ads: the button looks grey while the offer is used up or no ad is
// ready (it stays clickable), and a finished ad grants the offer.
class AdsButtonHelper : public AdsCallBack {
public:
    // `setButtonWithChildGray(enable)` greys the button and its children when `enable` is false.
    AdsButtonHelper(AdsShowType type, std::function<void(bool)> setButtonWithChildGray);

    // The scene object starts: look now, and again on every ad status change until destroyed.
    void Start();
    bool Enable() const;
    bool Visible() const;
    void ChangeStatus();
    // The button's click.
    void OnClickAds();
    void OnShowSuccess(const std::string& adUnitId) override;
    void OnFail(const std::string& adUnitId) override;

    bool AdsButtonEnable() const { return adsButtonEnable_; }

    // Null leaves every offer unavailable.
    static void SetOfferHost(AdsOfferHost* host);

private:
    bool Known() const;

    AdsShowType adsShowType_;
    bool adsButtonEnable_ = false;
    std::function<void(bool)> setButtonWithChildGray_;
    engine::Subscription statusSubscription_;
};
