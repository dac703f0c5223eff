#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace engine {

// Drags its content inside its viewport, kept within the content's edges.
class ScrollRect : public ComponentOf<ScrollRect>, public DragHandler {
public:
    // Settings: {"content": path below the object, "viewport": path ("" the object itself),
    // "horizontal", "vertical"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    RectTransform* Content() const;
    RectTransform* Viewport() const;
    bool horizontal = false;
    bool vertical = true;

    // 0..1 on each axis: x 0 at the left edge, y 1 at the top edge.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    // Moves the content by canvas units, within the edges.
    void Scroll(glm::vec2 delta);
    // Puts the content back within the edges (after it changed size).
    void Clamp();

    UiEvent<glm::vec2>& OnValueChanged() { return onValueChanged_; }
    UiEvent<>& OnDragEnded() { return onDragEnded_; }
    bool Dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    // Canvas units per screen pixel.
    float UnitsPerPixel() const;
    // The content's rectangle in the viewport's space.
    UiRect ContentInViewport() const;

    std::string contentPath_;
    std::string viewportPath_;
    bool dragging_ = false;
    UiEvent<glm::vec2> onValueChanged_;
    UiEvent<> onDragEnded_;
};

} // namespace engine
