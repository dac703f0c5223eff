/*
 * Turns a press on the owner's button into a reward event, after either a rewarded video or a
 * payment in props. FromSettings stores plain values and paths, and OnAwake later resolves them to
 * scene objects, since lookups need an owner. For ads, OnClick hands the component to AdManager as
 * the callback, and the outcome comes back through OnShowSuccess or OnFail, of which just the
 * first raises the event. For props, OnClick pays at once and raises the event if the payment went
 * through.
 */
#include "ui/core/RewardButtons.h"

#include "engine/assets/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/EventFile.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Settings.h"
#include "meta/ModuleCenter.h"
#include "shell/TAMgr.h"
#include "ui/core/ButtonExtension.h"

#include <string>

std::unique_ptr<engine::Component> AdsButton::FromSettings(const nlohmann::json& settings) {
    auto button = std::make_unique<AdsButton>();
    button->adPosition = engine::ui::ReadString(settings, "adPosition", button->adPosition);
    return button;
}

// A filled btn means the listener is already attached, so a repeated awake adds no second one and
// a press cannot start two ads.
void AdsButton::OnAwake() {
    if (Owner() == nullptr || btn) {
        return;
    }
    btn = Owner()->GetComponent<engine::Button>();
    if (engine::Button* button = btn.Get()) {
        // The listener holds a handle instead of a raw this, so a press that arrives after the
        // component is gone finds null and does nothing.
        engine::Handle<AdsButton> self(this);
        button->OnClick().AddListener([self] {
            if (AdsButton* ads = self.Get()) {
                ads->OnClick();
            }
        });
        // Availability is read once here and not refreshed, which is why OnClick asks again before
        // showing.
        ButtonExtension::SetButtonWithChildGray(button, AdManager::Instance().HasRewardVideo());
    }
}

void AdsButton::OnClick() {
    if (AdManager::Instance().HasRewardVideo()) {
        AdManager::Instance().ShowRewardVideo(*this);
    } else {
        GameModule::ModuleCenter::Instance().ShowMessageTip(GameModule::MessageTip::ADNotReady);
    }
}

void AdsButton::OnShowSuccess(const std::string& adUnitId) {
    rewardEvent.Invoke();
    Report("success", adUnitId);
}

void AdsButton::OnFail(const std::string& adUnitId) {
    GameModule::ModuleCenter::Instance().ShowMessageTip(GameModule::MessageTip::ADPlayFail);
    Report("fail", adUnitId);
}

void AdsButton::Report(const char* type, const std::string& adUnitId) const {
    // The keys are sent exactly as spelled here; renaming one would split the recorded data
    // between two names.
    TAMgr::Instance().Track(TAMgr::TAType::Ad, {{"type", type},
                                                {"adUnitId", adUnitId},
                                                {"postion", adPosition},
                                                {"time", engine::LocalTimestamp()}});
}

// Copies settings but leaves out handles and reward listeners. A copied btn would make OnAwake
// return early, and the copy would never listen to its own button. Reward actions have to be added
// again on the copy.
PropBtton::PropBtton(const PropBtton& other)
    : ComponentOf(other), prize(other.prize), defaultProp(other.defaultProp),
      prizeColorEnough(other.prizeColorEnough), prizeColorNotEnough(other.prizeColorNotEnough),
      prizeTextPath(other.prizeTextPath), propIconPath(other.propIconPath) {}

std::unique_ptr<engine::Component> PropBtton::FromSettings(const nlohmann::json& settings) {
    auto button = std::make_unique<PropBtton>();
    button->prize = engine::ui::ReadInt(settings, "prize", 0);
    button->defaultProp = engine::ui::ReadInt(settings, "defaultProp", 0);
    button->prizeTextPath = engine::ui::ReadString(settings, "prizeText");
    button->propIconPath = engine::ui::ReadString(settings, "propIcon");
    // The member's current value serves as the fallback, so the default colours are defined in one
    // place, the header.
    button->prizeColorEnough = engine::ui::ReadColor(settings, "prizeColorEnough", button->prizeColorEnough);
    button->prizeColorNotEnough =
        engine::ui::ReadColor(settings, "prizeColorNotEnough", button->prizeColorNotEnough);
    return button;
}

void PropBtton::OnAwake() {
    if (Owner() == nullptr || btn) {
        return;
    }
    btn = Owner()->GetComponent<engine::Button>();
    // Text and icon are optional: an empty path skips the lookup and leaves the handle empty.
    if (engine::SceneObject* text = prizeTextPath.empty() ? nullptr : Owner()->Find(prizeTextPath)) {
        prizeText = text->GetComponent<engine::Text>();
    }
    if (engine::SceneObject* icon = propIconPath.empty() ? nullptr : Owner()->Find(propIconPath)) {
        propIcon = icon->GetComponent<engine::UiImage>();
    }
    if (engine::Button* button = btn.Get()) {
        engine::Handle<PropBtton> self(this);
        button->OnClick().AddListener([self] {
            if (PropBtton* prop = self.Get()) {
                prop->OnClick();
            }
        });
    }
    // Runs after the lookups so the configured price is drawn. An earlier SetPropPerice call just
    // stores its numbers, which this line then shows.
    SetPropPerice(prize, defaultProp);
}

// Stores both numbers first because Enough reads them. For example, (5, 12) shows "x5", coloured
// by whether 5 of prop 12 are held, with the sprite named "12".
void PropBtton::SetPropPerice(int newPrize, int prop) {
    prize = newPrize;
    defaultProp = prop;
    if (engine::Text* text = prizeText.Get()) {
        text->SetText("x" + std::to_string(prize));
        text->SetColor(Enough() ? prizeColorEnough : prizeColorNotEnough);
    }
    if (engine::UiImage* icon = propIcon.Get()) {
        icon->SetSprite(
            engine::Assets::Instance().LoadSprite("SpriteAtlas/Icons/Equip", std::to_string(prop)));
    }
}

bool PropBtton::Enough() const {
    return GameModule::ModuleCenter::Instance().EnoughProp(defaultProp, prize);
}

void PropBtton::OnClick() {
    auto& hub = GameModule::ModuleCenter::Instance();
    if (!Enough()) {
        hub.ShowPropNotEnoughTip(defaultProp);
        return;
    }
    // The balance may have changed since the price was drawn, so the press checks again, and the
    // reward still waits for CostProp to report success.
    if (hub.CostProp(defaultProp, prize, GameModule::ChangeReason::ShopCost)) {
        rewardEvent.Invoke();
    }
}
