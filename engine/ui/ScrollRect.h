#pragma once

#include "engine/core/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

// Shows where a scroll rect is along one axis: the handle's length is the part of the content in
// view and its place the scrolled position.
class Scrollbar : public ComponentOf<Scrollbar> {
public:
    // Settings: {"handle": path below the object, "vertical"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    // 0..1: 0 at the bottom (or left), 1 at the top (or right).
    void Show(float value, float size);
    float Value() const { return value_; }
    float Size() const { return size_; }
    bool vertical = true;

private:
    std::string handlePath_;
    float value_ = 1.0f;
    float size_ = 1.0f;
};

// Drags its content inside its viewport. Released, the content glides on and slows down; pulled
// past an edge it stretches and springs back. The mouse wheel scrolls it too. Time is unscaled, so
// a paused game still scrolls.
class ScrollRect : public ComponentOf<ScrollRect>, public DragHandler, public ScrollHandler, public Ticking {
public:
    // Past an edge: no stretch, a spring back, or free.
    enum class Movement { Clamped, Elastic, Unrestricted };

    // Settings: {"content": path below the object, "viewport": path ("" the object itself),
    // "horizontal", "vertical", "movementType": "elastic"|"clamped"|"unrestricted", "elasticity" (s),
    // "inertia", "decelerationRate" (speed kept per second), "scrollSensitivity" (units per wheel step),
    // "verticalScrollbar", "horizontalScrollbar": paths of Scrollbar objects below the object}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    RectTransform* Content() const;
    RectTransform* Viewport() const;
    bool horizontal = false;
    bool vertical = true;
    Movement movement = Movement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 40.0f;

    // 0..1 on each axis: x 0 at the left edge, y 1 at the top edge.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    // Moves the content by canvas units, within the edges, and stops any glide.
    void Scroll(glm::vec2 delta);
    // Places the content (its anchored position) wherever asked, telling the listeners when it moved.
    void SetContentPosition(glm::vec2 position);
    // Puts the content back within the edges (after it changed size).
    void Clamp();
    // Canvas units per second the content glides at.
    glm::vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }
    // How far the content lies past its edges: the shift that would bring it back.
    glm::vec2 EdgeOffset() const { return EdgeShift({0.0f, 0.0f}); }

    UiEvent<glm::vec2>& OnValueChanged() { return onValueChanged_; }
    UiEvent<>& OnDragBegan() { return onDragBegan_; }
    UiEvent<>& OnDragEnded() { return onDragEnded_; }
    bool Dragging() const { return dragging_; }

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data, glm::vec2 wheel) override;
    void Tick(float dt) override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }

private:
    // Canvas units per screen pixel.
    float UnitsPerPixel() const;
    // The content's rectangle in the viewport's space.
    UiRect ContentInViewport() const;
    // The shift that would bring the content within its edges after moving it by `delta`.
    glm::vec2 EdgeShift(glm::vec2 delta) const;
    void ShowScrollbars();

    std::string contentPath_;
    std::string viewportPath_;
    std::string verticalBarPath_;
    std::string horizontalBarPath_;
    bool dragging_ = false;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 velocity_{0.0f};
    glm::vec2 previous_{0.0f};
    UiEvent<glm::vec2> onValueChanged_;
    UiEvent<> onDragBegan_;
    UiEvent<> onDragEnded_;
};

} // namespace engine
