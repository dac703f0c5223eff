/*
 * Binds type names used in object templates to the factories that build components from JSON
 * settings. It keeps no state: one function hands name and factory pairs to the registry it is
 * given. Entries pass a class's own FromSettings where its signature fits, and a small lambda
 * where it does not.
 */
#include "engine/ui/Register.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

// The names are part of the template format, so renaming one here breaks templates that still use
// the old name.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register("RectTransform", RectTransform::FromSettings);
    registry.Register("Canvas", Canvas::FromSettings);
    registry.Register("CanvasScaler", CanvasScaler::FromSettings);
    registry.Register("CanvasGroup", CanvasGroup::FromSettings);
    // There is nothing to configure, so the settings are ignored and a default-built component is
    // returned.
    registry.Register("GraphicRaycaster",
                      [](const nlohmann::json&) { return std::make_unique<GraphicRaycaster>(); });
    registry.Register("Image", UiImage::FromSettings);
    registry.Register("Text", Text::FromSettings);
    registry.Register("Button", Button::FromSettings);
    registry.Register("Toggle", Toggle::FromSettings);
    registry.Register("ToggleGroup", ToggleGroup::FromSettings);
    registry.Register("InputField", InputField::FromSettings);
    registry.Register("Mask", Mask::FromSettings);
    // One class serves both layout names. The lambda fixes the axis, which a template chooses by
    // the name it uses rather than by a setting.
    registry.Register("HorizontalLayoutGroup", [](const nlohmann::json& settings) {
        return LayoutGroup::FromSettings(LayoutGroup::Axis::Horizontal, settings);
    });
    registry.Register("VerticalLayoutGroup", [](const nlohmann::json& settings) {
        return LayoutGroup::FromSettings(LayoutGroup::Axis::Vertical, settings);
    });
    registry.Register("ContentSizeFitter", ContentSizeFitter::FromSettings);
    registry.Register("LayoutElement", LayoutElement::FromSettings);
    registry.Register("ScrollRect", ScrollRect::FromSettings);
    registry.Register("Scrollbar", Scrollbar::FromSettings);
    registry.Register("ListView", ListView::FromSettings);
}

} // namespace engine
