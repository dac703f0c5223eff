/*
 * Works out a rectangle's size and position from anchors, pivot and offsets relative to the
 * parent's rectangle, and writes the position to the owning object. Sizes are computed on request,
 * up through the parents, and not stored. Positions pass through Apply, which also adopts a move
 * made directly on the object, so the setters call it before and after a change.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

namespace engine {

std::unique_ptr<Component> RectTransform::FromSettings(const nlohmann::json& settings) {
    auto rect = std::make_unique<RectTransform>();
    rect->anchorMin_ = ui::ReadVec2(settings, "anchorMin", rect->anchorMin_);
    rect->anchorMax_ = ui::ReadVec2(settings, "anchorMax", rect->anchorMax_);
    rect->pivot_ = ui::ReadVec2(settings, "pivot", rect->pivot_);
    rect->sizeDelta_ = ui::ReadVec2(settings, "sizeDelta", rect->sizeDelta_);
    rect->anchoredPosition_ = ui::ReadVec2(settings, "anchoredPosition", rect->anchoredPosition_);
    return rect;
}

RectTransform* RectOf(const SceneObject* object) {
    return object == nullptr ? nullptr : object->GetComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    return Owner() == nullptr ? nullptr : RectOf(Owner()->Parent());
}

// With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 0.5 * 400 +
// 20 = 220. Without a parent rectangle only sizeDelta counts.
glm::vec2 RectTransform::Size() const {
    if (drivenSize_) {
        return *drivenSize_;
    }
    const RectTransform* parent = ParentRect();
    const glm::vec2 parentSize = parent == nullptr ? glm::vec2(0.0f) : parent->Size();
    return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

UiRect RectTransform::Rect() const {
    const glm::vec2 size = Size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point anchoredPosition_ is measured from, in the parent's space. A parent 400 wide with
// pivot 0.5 spans -200 to 200; anchors 0.25 and 0.75 give -100 and 100, and a pivot of 0 picks
// -100. A driven size ignores the anchors.
glm::vec2 RectTransform::AnchorReference() const {
    if (drivenSize_) {
        return glm::vec2(0.0f);
    }
    const RectTransform* parent = ParentRect();
    if (parent == nullptr) {
        return glm::vec2(0.0f);
    }
    const UiRect p = parent->Rect();
    const glm::vec2 lo = p.Min() + anchorMin_ * p.Size();
    const glm::vec2 hi = p.Min() + anchorMax_ * p.Size();
    return lo + (hi - lo) * pivot_;
}

void RectTransform::Apply() {
    if (Owner() == nullptr) {
        return;
    }
    glm::vec3 local = Owner()->LocalPosition();
    const glm::vec2 reference = AnchorReference();
    // A position other than the last one written means the object was moved directly. With a
    // reference of 100 and 120 written, finding 150 makes the anchored position 50. Before the
    // first write there is nothing to compare, so the configured value wins.
    if (written_ && glm::vec2(local) != *written_) {
        anchoredPosition_ = glm::vec2(local) - reference;
    }
    const glm::vec2 position = reference + anchoredPosition_;
    local.x = position.x;
    local.y = position.y;
    Owner()->SetLocalPosition(local);
    written_ = position;
}

glm::vec2 RectTransform::AnchoredPosition() {
    Apply();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    // Brings written_ up to date; otherwise the second Apply could take an earlier outside move
    // for a new one and overwrite the value just set.
    Apply();
    anchoredPosition_ = value;
    Apply();
}

// Each setter keeps a position moved from outside before the geometry changes under it.
void RectTransform::SetAnchorMin(glm::vec2 value) {
    Apply();
    anchorMin_ = value;
    Apply();
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
    Apply();
    anchorMax_ = value;
    Apply();
}

void RectTransform::SetPivot(glm::vec2 value) {
    Apply();
    pivot_ = value;
    Apply();
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
    Apply();
    sizeDelta_ = value;
    Apply();
}

// With anchored position 0, pivot 0.5 and sizeDelta -20, OffsetMin is 10 and OffsetMax -10: an
// inset of 10 on both sides.
glm::vec2 RectTransform::OffsetMin() {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() {
    return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
    // Read before sizeDelta_ changes, because the opposite corner has to stay where it is.
    const glm::vec2 max = OffsetMax();
    sizeDelta_ = max - value;
    SetAnchoredPosition(value + sizeDelta_ * pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
    const glm::vec2 min = OffsetMin();
    sizeDelta_ = value - min;
    SetAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::Stretch() {
    Apply();
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    sizeDelta_ = glm::vec2(0.0f);
    anchoredPosition_ = glm::vec2(0.0f);
    Apply();
}

// Solves Size for sizeDelta on one axis (0 is x, 1 is y): stretched over a parent of 400, a size
// of 300 needs -100.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = ParentRect();
    const float parentSize = parent == nullptr ? 0.0f : parent->Size()[axis];
    glm::vec2 delta = sizeDelta_;
    delta[axis] = size - (anchorMax_[axis] - anchorMin_[axis]) * parentSize;
    SetSizeDelta(delta);
}

// Does not move the object; the changed reference point takes effect at the next Apply. An empty
// value returns to the anchors.
void RectTransform::SetDrivenSize(std::optional<glm::vec2> size) {
    drivenSize_ = size;
}

// The transformed lower-left corner, which under a negative scale need not be the smaller one;
// callers order the two corners themselves. Needs an owner.
glm::vec2 RectTransform::WorldMin() const {
    const UiRect r = Rect();
    return glm::vec2(Owner()->TransformPoint({r.x, r.y, 0.0f}));
}

glm::vec2 RectTransform::WorldMax() const {
    const UiRect r = Rect();
    return glm::vec2(Owner()->TransformPoint({r.x + r.width, r.y + r.height, 0.0f}));
}

bool RectTransform::ContainsWorld(glm::vec2 world) const {
    if (Owner() == nullptr) {
        return false;
    }
    // Corners rather than the inverse matrix: a window scaled to nothing has no inverse.
    const glm::vec2 a = WorldMin();
    const glm::vec2 b = WorldMax();
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    return world.x >= lo.x && world.x <= hi.x && world.y >= lo.y && world.y <= hi.y;
}

WorldBounds BoundsOf(const RectTransform& rect) {
    const glm::vec2 a = rect.WorldMin();
    const glm::vec2 b = rect.WorldMax();
    return {glm::min(a, b), glm::max(a, b)};
}

} // namespace engine
