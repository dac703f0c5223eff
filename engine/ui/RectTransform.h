#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace engine {

class SceneObject;

// Rectangle local to its object: (x, y) the bottom-left corner relative to the pivot, then size.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Size() const { return {width, height}; }
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

// An axis-aligned box in world space.
struct WorldBounds {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    bool Overlaps(const WorldBounds& other) const {
        return max.x > other.min.x && min.x < other.max.x && max.y > other.min.y && min.y < other.max.y;
    }
    WorldBounds Intersect(const WorldBounds& other) const {
        return {glm::max(min, other.min), glm::min(max, other.max)};
    }
};

// A rectangle placed inside its parent's rectangle by anchors (fractions of the parent), a pivot
// (fraction of itself), an anchored position and a size delta, in canvas units with y up.
class RectTransform : public ComponentOf<RectTransform> {
public:
    // Settings: {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"}, each [x, y].
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    glm::vec2 AnchorMin() const { return anchorMin_; }
    glm::vec2 AnchorMax() const { return anchorMax_; }
    glm::vec2 Pivot() const { return pivot_; }
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    glm::vec2 AnchoredPosition();
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetPivot(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    // Edges relative to the anchors: bottom-left and top-right.
    glm::vec2 OffsetMin();
    glm::vec2 OffsetMax();
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);
    // Anchors (0,0)-(1,1), zero offsets: covers the parent.
    void Stretch();
    // Sets the size along an axis (0 x, 1 y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    UiRect Rect() const;
    glm::vec2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }

    // Root canvases have their size set from the screen rather than from a parent.
    void SetDrivenSize(std::optional<glm::vec2> size);

    // Writes the object's local position from the anchored position; a position moved by other
    // code since the last write becomes the new anchored position first.
    void Apply();

    // World-space corners: bottom-left and top-right.
    glm::vec2 WorldMin() const;
    glm::vec2 WorldMax() const;
    // Whether a world point falls inside the rectangle.
    bool ContainsWorld(glm::vec2 world) const;

    void OnAwake() override { Apply(); }

private:
    RectTransform* ParentRect() const;
    glm::vec2 AnchorReference() const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    glm::vec2 anchoredPosition_{0.0f};
    std::optional<glm::vec2> written_;
    std::optional<glm::vec2> drivenSize_;
};

// The world box around a rectangle.
WorldBounds BoundsOf(const RectTransform& rect);

// The rect transform of an object, or null.
RectTransform* RectOf(const SceneObject* object);

} // namespace engine
