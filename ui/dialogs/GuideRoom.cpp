/*
 * Measures what the visible windows draw and scores candidate rectangles by how much of it they
 * would cover. The constructor walks each window's object tree once through Collect, which fills a
 * list of weighted boxes. Reserve adds boxes to that list, and Best picks the candidate with the
 * lowest score from Hidden. The list is a snapshot: later movement in the scene is not seen, so a
 * new instance is needed for a new layout.
 */
#include "ui/dialogs/GuideRoom.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "ui/core/UIMgr.h"

#include <algorithm>
#include <limits>

namespace GameUI {

namespace {
// Graphics fainter than this are catchers and shades, not content.
constexpr float kFaint = 0.1f;
// Alpha from which a picture counts as covering what lies beneath it.
constexpr float kOpaque = 0.9f;
// A graphic over more of the screen than this is a panel behind content.
constexpr float kBackdropShare = 0.1f;
// Hiding a word, a control beside the highlighted one, or the highlight costs more than hiding as
// much of a picture.
constexpr float kTextWeight = 10.0f;
// Text keeps its own higher weight even inside the row.
constexpr float kRowWeight = 4.0f;
// Covering 100 square units costs 100 for a plain picture, 400 in the row, 1000 for text and 10000
// for a reserved box.
constexpr float kReservedWeight = 100.0f;

// An empty box is caught first, since one with both sides negative would otherwise yield a
// positive area.
float Area(const engine::WorldBounds& box) {
    return box.Empty() ? 0.0f : (box.max.x - box.min.x) * (box.max.y - box.min.y);
}

// Shared edges count as inside, so a box holds itself.
bool Holds(const engine::WorldBounds& outer, const engine::WorldBounds& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
           outer.max.y >= inner.max.y;
}

} // namespace

engine::WorldBounds InkOf(const engine::Text& text) {
    const engine::WorldBounds rect = engine::BoundsOf(*text.Rect());
    const glm::vec2 size = text.Rect()->Size();
    // The size is a divisor below; a rectangle without area is returned whole.
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return rect;
    }
    // Layout gives the text size in the rectangle's own units, and this ratio turns it into world
    // units. A rectangle 100 wide that spans 200 in the world scales a 30 wide line to 60 and
    // leaves 140 of room.
    const glm::vec2 scale = (rect.max - rect.min) / size;
    const glm::vec2 ink = text.Layout().size * scale;
    const glm::vec2 room = rect.max - rect.min - ink;
    glm::vec2 min = rect.min;
    using engine::TextAlign;
    using engine::TextVerticalAlign;
    // With that room of 140, centred text starts 70 in and right-aligned text 140 in; other
    // alignments stay at the minimum edge. If the text is larger than its rectangle, the room is
    // negative and centred text spills over both sides equally.
    if (text.Alignment() == TextAlign::Center) {
        min.x += room.x * 0.5f;
    } else if (text.Alignment() == TextAlign::Right) {
        min.x += room.x;
    }
    if (text.VerticalAlignment() == TextVerticalAlign::Middle) {
        min.y += room.y * 0.5f;
    } else if (text.VerticalAlignment() == TextVerticalAlign::Top) {
        min.y += room.y;
    }
    return {min, min + ink};
}
// Each window starts with the full screen as clip and an alpha of 1. Collect lets later panels
// erase earlier boxes, so the result relies on the window list running from back to front.
GuideRoom::GuideRoom(const engine::SceneObject& overlay, const engine::WorldBounds& screen,
                     const engine::WorldBounds& focus, const engine::SceneObject* row)
    : screen(screen), focus(focus), row(row) {
    for (const UIWindow* window : UIMgr::Instance().GetAllWindowList()) {
        const engine::SceneObject* root = window->gameObject();
        if (window->Visible() && root != nullptr && root != &overlay && root->ActiveInHierarchy()) {
            Collect(*root, screen, 1.0f, false);
        }
    }
}

// Records an object's graphics, then its children's, so a parent comes before what is drawn on top
// of it. Clip, alpha and inRow are passed by value: what one branch narrows or fades does not
// affect its siblings.
void GuideRoom::Collect(const engine::SceneObject& object, engine::WorldBounds clip, float alpha,
                        bool inRow) {
    if (!object.ActiveSelf() || object.Destroying()) {
        return;
    }
    // Once the row is met, everything below it inherits the flag. A null row matches no object.
    inRow = inRow || &object == row;
    if (const auto* group = object.GetComponent<engine::CanvasGroup>()) {
        alpha *= group->alpha;
    }
    // Group alphas multiply down the tree, so two nested groups of 0.3 give 0.09, and the whole
    // branch is skipped as too faint.
    if (alpha < kFaint) {
        return;
    }
    const engine::RectTransform* rect = engine::RectOf(&object);
    if (rect == nullptr) {
        return;
    }
    const engine::WorldBounds bounds = engine::BoundsOf(*rect);
    for (const auto& component : object.Components()) {
        const auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
        if (graphic == nullptr || graphic->Alpha() * alpha < kFaint) {
            continue;
        }
        const auto* text = dynamic_cast<const engine::Text*>(graphic);
        if (text != nullptr && text->GetText().empty()) {
            continue;
        }
        const engine::WorldBounds drawn = (text == nullptr ? bounds : InkOf(*text)).Intersect(clip);
        if (drawn.Empty()) {
            continue;
        }
        if (Holds(bounds, focus)) {
            // A panel under the highlighted control, such as its tip, hides what was drawn before it.
            if (text == nullptr && graphic->Alpha() * alpha >= kOpaque) {
                // Only boxes that lie wholly under the panel are dropped; one that sticks out
                // keeps its full size and weight.
                std::erase_if(shown, [&drawn](const Shown& under) { return Holds(drawn, under.box); });
            }
            continue;
        }
        // The test uses the unclipped bounds, so a big panel stays a backdrop even when a mask
        // shows only a strip of it. On a 1000 by 2000 screen the limit is 200000: a 500 by 500
        // graphic is left out and a 400 by 400 one is kept.
        if (Area(bounds) > Area(screen) * kBackdropShare) {
            continue;
        }
        shown.push_back({drawn, text != nullptr ? kTextWeight : inRow ? kRowWeight : 1.0f});
    }
    // The mask narrows the clip after the object's own graphics are recorded, so it limits only
    // the children.
    if (object.GetComponent<engine::Mask>() != nullptr) {
        clip = clip.Intersect(bounds);
        if (clip.Empty()) {
            return;
        }
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        Collect(*object.Child(i), clip, alpha, inRow);
    }
}

void GuideRoom::Reserve(const engine::WorldBounds& box) {
    shown.push_back({box, kReservedWeight});
}

// Overlaps add up: where an icon and its label share a spot, covering that spot costs both
// weights.
float GuideRoom::Hidden(const engine::WorldBounds& box) const {
    float hidden = 0.0f;
    for (const Shown& under : shown) {
        hidden += Area(box.Intersect(under.box)) * under.weight;
    }
    return hidden;
}

engine::WorldBounds GuideRoom::Best(const std::vector<engine::WorldBounds>& candidates) const {
    const engine::WorldBounds* best = &candidates.front();
    float least = std::numeric_limits<float>::max();
    for (const engine::WorldBounds& candidate : candidates) {
        // Off the screen counts worse than hiding anything.
        const float hidden = Holds(screen, candidate) ? Hidden(candidate) : std::numeric_limits<float>::max();
        // The strict comparison keeps the earlier candidate on a tie, which preserves the order of
        // preference. If every candidate leaves the screen, none beats the starting value and the
        // first is returned.
        if (hidden < least) {
            least = hidden;
            best = &candidate;
        }
    }
    return *best;
}

} // namespace GameUI
