/*
 * Shrinks a button while it is pressed and plays a sound on click. OnAwake records the resting
 * scale that release and disabling return to.
 */
#include "ui/core/ButtonEffect.h"

#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"

std::unique_ptr<engine::Component> ButtonEffect::FromSettings(const nlohmann::json&) {
    return std::make_unique<ButtonEffect>();
}

void ButtonEffect::OnAwake() {
    // A second run could record a shrunken scale and would add a second click listener.
    if (awake || Owner() == nullptr) {
        return;
    }
    awake = true;
    scale = Owner()->LocalScale();
    if (auto* button = Owner()->GetComponent<engine::Button>()) {
        engine::Handle<ButtonEffect> self(this);
        button->OnClick().AddListener([self] {
            if (ButtonEffect* effect = self.Get(); effect != nullptr && effect->enabled) {
                engine::Audio::Instance().PlaySound(kClickSound);
            }
        });
    }
}

void ButtonEffect::SetEnabled(bool on) {
    if (enabled == on) {
        return;
    }
    enabled = on;
    if (!on) {
        OnDisable();
    }
}

void ButtonEffect::StopPress() {
    engine::TweenManager::Instance().Kill(this);
}

void ButtonEffect::OnDisable() {
    // Ending the press tween too, so it cannot shrink the button again after the reset.
    StopPress();
    // Before OnAwake the stored scale is only the default, so it must not be applied.
    if (Owner() != nullptr && awake) {
        Owner()->SetLocalScale(scale);
    }
}

void ButtonEffect::TweenTo(glm::vec3 to) {
    if (!enabled || Owner() == nullptr) {
        return;
    }
    // Ends the previous tween, found by its target, so press and release do not both drive the
    // scale.
    StopPress();
    engine::tween::Scale(*Owner(), to, kPressTime).SetTarget(this);
}

void ButtonEffect::OnPointerDown(const engine::PointerEventData&) {
    // Starts from the resting scale, not the current one, so quick repeated presses do not shrink
    // it further.
    TweenTo(scale * kPressedScale);
}

void ButtonEffect::OnPointerUp(const engine::PointerEventData&) {
    TweenTo(scale);
}
