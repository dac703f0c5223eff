/*
 * Moves a content rectangle behind a viewport by drag, wheel, glide and spring, and keeps
 * scrollbar handles in step. The input handlers and Tick work out a position and hand it to
 * SetContentPosition, which moves the content, refreshes the bars and tells listeners. Edges are
 * judged by EdgeShift, which compares both rectangles in the viewport's space. While a drag is
 * held, Tick measures its speed into velocity_; after release Tick turns that speed into a glide.
 * Content, viewport and bars are looked up by path at each use, so one that is absent is
 * tolerated.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Settings.h"
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Below this many canvas units per second a glide stops.
constexpr float kRestSpeed = 1.0f;
// Closer than this to its edge, springing content is put on it.
constexpr float kRestOffset = 0.1f;

// How far content dragged `overStretch` past an edge shows: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    // Guards the division below; a view without size shows no stretch.
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    const float sign = overStretch < 0.0f ? -1.0f : 1.0f;
    // The result approaches viewSize but never reaches it. With a view of 200, a pull of 100 shows
    // as about 43: (1 - 1 / 1.275) * 200.
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A critically damped spring towards `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step has reached or passed the target from either side. The value is then put
    // on the target and the speed becomes zero, so the spring does not swing past.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

// Matches the exact lower-case words; a missing or unknown word gives the elastic mode.
ScrollRect::Movement ReadMovement(const nlohmann::json& settings) {
    const std::string movement = ui::ReadString(settings, "movementType", "elastic");
    if (movement == "clamped") {
        return ScrollRect::Movement::Clamped;
    }
    if (movement == "unrestricted") {
        return ScrollRect::Movement::Unrestricted;
    }
    return ScrollRect::Movement::Elastic;
}
} // namespace

std::unique_ptr<Component> Scrollbar::FromSettings(const nlohmann::json& settings) {
    auto bar = std::make_unique<Scrollbar>();
    bar->handlePath_ = ui::ReadString(settings, "handle");
    bar->vertical = ui::ReadBool(settings, "vertical", true);
    return bar;
}

void Scrollbar::Show(float value, float size) {
    // Both values are kept even when no handle is found. Callers may pass a size above 1, when the
    // view is larger than the content, or a value outside 0..1 while the content is stretched past
    // an edge.
    value_ = std::clamp(value, 0.0f, 1.0f);
    size_ = std::clamp(size, 0.0f, 1.0f);
    RectTransform* handle = Owner() == nullptr ? nullptr : RectOf(Owner()->Find(handlePath_));
    if (handle == nullptr) {
        return;
    }
    // The handle covers `size` of the bar, its free end at `value` of the room left.
    const int axis = vertical ? 1 : 0;
    // With value 1 and size 0.25 the start is 0.75, so the handle spans 0.75 to 1, the top quarter
    // of a vertical bar.
    const float start = value_ * (1.0f - size_);
    glm::vec2 lo{0.0f, 0.0f};
    glm::vec2 hi{1.0f, 1.0f};
    lo[axis] = start;
    hi[axis] = start + size_;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
    // Zero offsets put the handle's edges exactly on its anchors, so the anchors alone decide its
    // place and length.
    handle->SetOffsetMin({0.0f, 0.0f});
    handle->SetOffsetMax({0.0f, 0.0f});
}

std::unique_ptr<Component> ScrollRect::FromSettings(const nlohmann::json& settings) {
    auto scroll = std::make_unique<ScrollRect>();
    scroll->contentPath_ = ui::ReadString(settings, "content");
    scroll->viewportPath_ = ui::ReadString(settings, "viewport");
    scroll->verticalBarPath_ = ui::ReadString(settings, "verticalScrollbar");
    scroll->horizontalBarPath_ = ui::ReadString(settings, "horizontalScrollbar");
    scroll->horizontal = ui::ReadBool(settings, "horizontal", false);
    scroll->vertical = ui::ReadBool(settings, "vertical", true);
    scroll->movement = ReadMovement(settings);
    scroll->elasticity = std::clamp(ui::ReadFloat(settings, "elasticity", 0.1f), 0.01f, 10.0f);
    scroll->inertia = ui::ReadBool(settings, "inertia", true);
    // A rate above 1 would make a glide speed up, since Tick multiplies the speed by a power of
    // it.
    scroll->decelerationRate = std::clamp(ui::ReadFloat(settings, "decelerationRate", 0.135f), 0.0f, 1.0f);
    scroll->scrollSensitivity = ui::ReadFloat(settings, "scrollSensitivity", 40.0f);
    return scroll;
}

RectTransform* ScrollRect::Content() const {
    return Owner() == nullptr || contentPath_.empty() ? nullptr : RectOf(Owner()->Find(contentPath_));
}

// An empty path means the object itself, unlike Content(), where an empty path means there is
// none.
RectTransform* ScrollRect::Viewport() const {
    if (Owner() == nullptr) {
        return nullptr;
    }
    return viewportPath_.empty() ? RectOf(Owner()) : RectOf(Owner()->Find(viewportPath_));
}

UiRect ScrollRect::ContentInViewport() const {
    RectTransform* content = Content();
    RectTransform* viewport = Viewport();
    if (content == nullptr || viewport == nullptr) {
        return {};
    }
    // Going through world space brings the content into the same space as the viewport's Rect(),
    // so the two can be compared directly whatever lies between them in the hierarchy.
    const glm::vec2 lo =
        glm::vec2(viewport->Owner()->InverseTransformPoint(glm::vec3(content->WorldMin(), 0.0f)));
    const glm::vec2 hi =
        glm::vec2(viewport->Owner()->InverseTransformPoint(glm::vec3(content->WorldMax(), 0.0f)));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    const RectTransform* viewport = Viewport();
    if (viewport == nullptr || Content() == nullptr) {
        // The same answer as for content that fits: left edge and top edge.
        return {0.0f, 1.0f};
    }
    const UiRect view = viewport->Rect();
    const UiRect content = ContentInViewport();
    const float rangeX = content.width - view.width;
    const float rangeY = content.height - view.height;
    // With a view 200 high and content 500 high the range is 300. Content whose bottom lies 300
    // below the view's bottom shows its top, which gives y = 1. The result is not clamped, so
    // stretched content can read below 0 or above 1.
    return {rangeX <= 0.0f ? 0.0f : (view.x - content.x) / rangeX,
            rangeY <= 0.0f ? 1.0f : (view.y - content.y) / rangeY};
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    const RectTransform* viewport = Viewport();
    if (viewport == nullptr || Content() == nullptr) {
        return;
    }
    const UiRect view = viewport->Rect();
    const UiRect content = ContentInViewport();
    const glm::vec2 range{std::max(0.0f, content.width - view.width),
                          std::max(0.0f, content.height - view.height)};
    // The bottom-left corner the content should have. With a range of 300 and y = 0.5 it lies 150
    // below the view's bottom. Scroll takes a movement, so the present corner is subtracted.
    const glm::vec2 wanted =
        glm::vec2(view.x, view.y) - glm::clamp(position, glm::vec2(0.0f), glm::vec2(1.0f)) * range;
    Scroll(wanted - content.Min());
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    // An axis that is switched off keeps its present coordinate, so callers may pass a movement on
    // both axes.
    const glm::vec2 before = content->AnchoredPosition();
    if (!horizontal) {
        position.x = before.x;
    }
    if (!vertical) {
        position.y = before.y;
    }
    // Without a real move the bars are left alone and no event is sent, so Tick can call this each
    // frame.
    if (position == before) {
        return;
    }
    content->SetAnchoredPosition(position);
    // The bars are updated before the listeners run, so a listener sees them at the new position.
    ShowScrollbars();
    onValueChanged_.Invoke(NormalizedPosition());
}

void ScrollRect::Scroll(glm::vec2 delta) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    StopMovement();
    const glm::vec2 moved = content->AnchoredPosition() + delta;
    // EdgeShift looks at where the content would be after the move, so an overshoot is removed
    // before anything is placed.
    SetContentPosition(movement == Movement::Unrestricted ? moved : moved + EdgeShift(delta));
}

// Works on the enabled axes only. With a view from 0 to 200 and content from -100 to 400, moving
// up by 150 puts the content's bottom at 50, so the shift is -50. The shift is measured in
// viewport units but added to anchored positions, which relies on both having the same scale.
glm::vec2 ScrollRect::EdgeShift(glm::vec2 delta) const {
    const RectTransform* viewport = Viewport();
    if (Content() == nullptr || viewport == nullptr) {
        return {0.0f, 0.0f};
    }
    const UiRect view = viewport->Rect();
    UiRect box = ContentInViewport();
    box.x += delta.x;
    box.y += delta.y;
    glm::vec2 shift{0.0f};
    // Smaller content sits at the top-left; larger content may not leave a gap at either edge.
    if (horizontal) {
        if (box.width <= view.width || box.x > view.x) {
            shift.x = view.x - box.x;
        } else if (box.x + box.width < view.x + view.width) {
            shift.x = view.x + view.width - (box.x + box.width);
        }
    }
    if (vertical) {
        if (box.height <= view.height || box.y + box.height < view.y + view.height) {
            shift.y = view.y + view.height - (box.y + box.height);
        } else if (box.y > view.y) {
            shift.y = view.y - box.y;
        }
    }
    return shift;
}

// Unlike Scroll, this leaves the glide speed alone, and it applies in the unrestricted mode too.
void ScrollRect::Clamp() {
    RectTransform* content = Content();
    if (content != nullptr) {
        SetContentPosition(content->AnchoredPosition() + EdgeShift({0.0f, 0.0f}));
    }
}

void ScrollRect::ShowScrollbars() {
    const RectTransform* viewport = Viewport();
    if (Owner() == nullptr || viewport == nullptr || Content() == nullptr) {
        return;
    }
    const UiRect view = viewport->Rect();
    const UiRect content = ContentInViewport();
    const glm::vec2 position = NormalizedPosition();
    if (auto* bar = verticalBarPath_.empty() ? nullptr : Owner()->Find(verticalBarPath_)) {
        if (auto* scrollbar = bar->GetComponent<Scrollbar>()) {
            // Content without height counts as fully in view. A ratio above 1 is cut to 1 by Show.
            scrollbar->Show(position.y, content.height <= 0.0f ? 1.0f : view.height / content.height);
        }
    }
    if (auto* bar = horizontalBarPath_.empty() ? nullptr : Owner()->Find(horizontalBarPath_)) {
        if (auto* scrollbar = bar->GetComponent<Scrollbar>()) {
            scrollbar->Show(position.x, content.width <= 0.0f ? 1.0f : view.width / content.width);
        }
    }
}

// Uses the nearest canvas, starting at this object and going up. Without a canvas, a camera or a
// pixel height, one pixel counts as one unit.
float ScrollRect::UnitsPerPixel() const {
    Canvas* canvas = nullptr;
    for (SceneObject* at = Owner(); at != nullptr && canvas == nullptr; at = at->Parent()) {
        canvas = at->GetComponent<Canvas>();
    }
    Camera* camera = canvas == nullptr ? nullptr : canvas->RenderCamera();
    if (camera == nullptr || camera->PixelHeight() <= 0.0f) {
        return 1.0f;
    }
    // The camera's size is doubled to span the full height: a size of 540 on 1080 pixels gives 1
    // unit per pixel, on 2160 pixels 0.5.
    return camera->Size() * 2.0f / camera->PixelHeight();
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    dragging_ = true;
    // Taking hold of gliding content stops it, and previous_ is reset below so that the first
    // speed measured covers this drag only.
    velocity_ = glm::vec2(0.0f);
    pointerStart_ = data.position;
    contentStart_ = content->AnchoredPosition();
    previous_ = contentStart_;
    onDragBegan_.Invoke();
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    RectTransform* content = Content();
    const RectTransform* viewport = Viewport();
    if (!dragging_ || content == nullptr || viewport == nullptr) {
        return;
    }
    const glm::vec2 current = content->AnchoredPosition();
    // Measured from the start of the drag rather than added up per event, so the rubber effect
    // does not accumulate and the content returns exactly with the pointer.
    glm::vec2 wanted = contentStart_ + (data.position - pointerStart_) * UnitsPerPixel();
    if (!horizontal) {
        wanted.x = current.x;
    }
    if (!vertical) {
        wanted.y = current.y;
    }
    if (movement != Movement::Unrestricted) {
        const glm::vec2 shift = EdgeShift(wanted - current);
        // This puts the content on the edge; the elastic mode then gives back part of the
        // overshoot. For a shift of -100 in a view of 200, the content ends about 43 past the
        // edge.
        wanted += shift;
        if (movement == Movement::Elastic) {
            const glm::vec2 view = viewport->Size();
            wanted.x -= RubberDelta(shift.x, view.x);
            wanted.y -= RubberDelta(shift.y, view.y);
        }
    }
    SetContentPosition(wanted);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    if (!dragging_) {
        return;
    }
    // velocity_ is kept on purpose: the next Tick uses it for the glide or the spring.
    dragging_ = false;
    onDragEnded_.Invoke();
}

void ScrollRect::OnScroll(const PointerEventData&, glm::vec2 wheel) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    // A wheel turned towards the user shows what lies further on; a row takes the wheel as well.
    glm::vec2 delta{-wheel.x, -wheel.y};
    // With only the horizontal axis on, a plain vertical wheel moves the row. A wheel of -1 moves
    // the content left and shows what is further right.
    if (horizontal && !vertical && wheel.x == 0.0f) {
        delta.x = wheel.y;
    }
    Scroll(delta * scrollSensitivity);
}

void ScrollRect::Tick(float) {
    RectTransform* content = Content();
    if (content == nullptr) {
        return;
    }
    // The parameter is ignored in favour of unscaled time. A zero step is skipped because the
    // speed below is a distance divided by dt.
    const float dt = Time::UnscaledDeltaTime();
    if (dt <= 0.0f) {
        return;
    }
    const glm::vec2 now = content->AnchoredPosition();
    const glm::vec2 shift = EdgeShift({0.0f, 0.0f});
    if (!dragging_ && (shift != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        glm::vec2 position = now;
        for (int axis = 0; axis < 2; ++axis) {
            // The spring comes before the inertia test, so stretched content returns to its edge
            // even with inertia off.
            if (movement == Movement::Elastic && shift[axis] != 0.0f) {
                float speed = velocity_[axis];
                position[axis] = SmoothDamp(now[axis], now[axis] + shift[axis], speed, elasticity, dt);
                // The spring only creeps near its target, so the last fraction is skipped and the
                // movement can end.
                if (std::abs(position[axis] - (now[axis] + shift[axis])) < kRestOffset) {
                    position[axis] = now[axis] + shift[axis];
                    speed = 0.0f;
                }
                velocity_[axis] = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of the frame rate: at a rate of 0.135,
                // a speed of 1000 is 135 after one second, however many frames that took.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[axis]) < kRestSpeed) {
                    velocity_[axis] = 0.0f;
                }
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movement == Movement::Clamped) {
            // The clamped mode has no spring, so the step is cut back to the edge in the same
            // frame.
            position += EdgeShift(position - now);
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia) {
        const glm::vec2 current = (now - previous_) / dt;
        // Blending smooths uneven pointer events. A frame of 0.02 s moves the speed 20% towards
        // the latest measurement, and holding the pointer still lets it fade before release.
        velocity_ = glm::mix(velocity_, current, std::min(1.0f, dt * 10.0f));
    }
    // Read again after the move, so the next frame measures only what happens from here on.
    previous_ = content->AnchoredPosition();
}

} // namespace engine
