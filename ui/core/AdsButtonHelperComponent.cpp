/*
 * Links an ad helper to the button on the same object: clicks go to the helper, and its callback
 * greys or restores the button. OnAwake finds the button, and the first OnEnable starts the
 * helper.
 */
#include "ui/core/AdsButtonHelperComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Settings.h"
#include "ui/core/ButtonExtension.h"

std::unique_ptr<engine::Component> AdsButtonHelperComponent::FromSettings(const nlohmann::json& settings) {
    const int type = engine::ui::ReadInt(settings, "adsShowType", 0);
    // The number comes from data, so an unknown kind is logged and gives no component.
    if (!GameConfig::Enum::IsMember(static_cast<AdsShowType>(type))) {
        engine::log::Error("AdsButtonHelper: no offer of kind {}", type);
        return nullptr;
    }
    return std::make_unique<AdsButtonHelperComponent>(static_cast<AdsShowType>(type));
}

AdsButtonHelperComponent::AdsButtonHelperComponent(AdsShowType showType) : type(showType) {
    helper = std::make_unique<AdsButtonHelper>(
        type, [this](bool enable) { ButtonExtension::SetButtonWithChildGray(button.Get(), enable); });
}

// Builds a new helper, because the callback holds the address of its own component; button and
// started begin afresh.
AdsButtonHelperComponent::AdsButtonHelperComponent(const AdsButtonHelperComponent& other)
    : AdsButtonHelperComponent(other.type) {}

void AdsButtonHelperComponent::OnAwake() {
    button = Owner()->GetComponent<engine::Button>();
    if (engine::Button* pressed = button.Get()) {
        // The listener holds a handle, so a click after this component is gone does nothing.
        engine::Handle<AdsButtonHelperComponent> self(this);
        pressed->OnClick().AddListener([self] {
            if (AdsButtonHelperComponent* ads = self.Get()) {
                ads->helper->OnClickAds();
            }
        });
    }
}

void AdsButtonHelperComponent::OnEnable() {
    if (!started) {
        started = true;
        helper->Start();
    }
}
