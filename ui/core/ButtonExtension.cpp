/*
 * Switches a button between normal and grey by setting the material of its graphics, optionally
 * together with its clicks and press effect.
 */
#include "ui/core/ButtonExtension.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "ui/core/ButtonEffect.h"

namespace ButtonExtension {

const engine::Material* GetGrayMat() {
    return engine::Material::Grey();
}

void SetButtonWithChildGray(engine::Button* button, bool enable) {
    if (button == nullptr || button->Owner() == nullptr) {
        return;
    }
    std::vector<engine::Graphic*> graphics;
    button->Owner()->GetComponentsInChildren(graphics, true);
    for (engine::Graphic* graphic : graphics) {
        // Enabling sets a null material; one assigned earlier is not remembered.
        graphic->SetMaterial(enable ? nullptr : GetGrayMat());
    }
}

void SetButtonInteractable(engine::Button* button, bool interactable) {
    if (button == nullptr || button->Owner() == nullptr) {
        return;
    }
    button->SetInteractable(interactable);
    SetButtonWithChildGray(button, interactable);
    // The effect is optional. Disabling it also resets the scale, so a button switched off
    // mid-press does not stay shrunk.
    if (auto* effect = button->Owner()->GetComponent<ButtonEffect>()) {
        effect->SetEnabled(interactable);
    }
}

} // namespace ButtonExtension
