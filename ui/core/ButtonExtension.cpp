#include "ui/core/ButtonExtension.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace ButtonExtension {

void SetButtonWithChildGray(engine::Button* button, bool enable) {
    if (button == nullptr || button->Owner() == nullptr) {
        return;
    }
    std::vector<engine::Graphic*> graphics;
    button->Owner()->GetComponentsInChildren(graphics, true);
    for (engine::Graphic* graphic : graphics) {
        graphic->SetMaterial(enable ? nullptr : engine::Material::Grey());
    }
}

} // namespace ButtonExtension
