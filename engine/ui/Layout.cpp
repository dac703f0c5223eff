/*
 * Sizes and places the children of interface objects from their preferred sizes. Fitting walks a
 * tree from the leaves up, so that a group measures children that already have their final size;
 * arranging then positions the direct children of one group. Fit before arranging, because
 * arranging reads the sizes that fitting sets. Nothing here watches for changes, so both steps
 * have to be run again after one.
 */
#include "engine/ui/Layout.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

namespace {
LayoutGroup::Align ReadChildAlignment(const nlohmann::json& settings) {
    const std::string align = ui::ReadString(settings, "childAlignment", "start");
    return align == "center" ? LayoutGroup::Align::Center
           : align == "end"  ? LayoutGroup::Align::End
                             : LayoutGroup::Align::Start;
}

// Measuring and arranging share this test, so a child that takes no space gets no position either.
// It also guarantees a rect, which Arrange uses unchecked.
bool InLayout(const SceneObject& child) {
    if (!child.ActiveSelf() || RectOf(&child) == nullptr) {
        return false;
    }
    const auto* element = child.GetComponent<LayoutElement>();
    return element == nullptr || !element->ignoreLayout;
}

template <typename F> void ForLaidOut(const SceneObject& object, F&& f) {
    for (int i = 0; i < object.ChildCount(); ++i) {
        SceneObject* child = object.Child(i);
        if (InLayout(*child)) {
            f(*child);
        }
    }
}
} // namespace

std::unique_ptr<Component> LayoutGroup::FromSettings(Axis axis, const nlohmann::json& settings) {
    auto group = std::make_unique<LayoutGroup>();
    group->axis = axis;
    group->spacing = ui::ReadFloat(settings, "spacing", 0.0f);
    // The order is left, right, top, bottom. Anything but an array of four is ignored, and an
    // entry that isn't a number keeps its default.
    if (const auto it = settings.find("padding"); it != settings.end() && it->is_array() && it->size() == 4) {
        for (int i = 0; i < 4; ++i) {
            if ((*it)[i].is_number()) {
                group->padding[i] = (*it)[i].get<float>();
            }
        }
    }
    group->childAlignment = ReadChildAlignment(settings);
    group->childControlSize = ui::ReadBool(settings, "childControlSize", false);
    return group;
}

// Sums the children along the main axis and takes the largest across it. Children of 50 by 20 and
// 30 by 40 in a row with spacing 10 need 90 by 40, plus padding.
glm::vec2 LayoutGroup::PreferredSize() const {
    const int main = axis == Axis::Horizontal ? 0 : 1;
    glm::vec2 size{0.0f};
    int count = 0;
    ForLaidOut(*Owner(), [&](const SceneObject& child) {
        const glm::vec2 child_size = PreferredSizeOf(child);
        size[main] += child_size[main];
        size[1 - main] = std::max(size[1 - main], child_size[1 - main]);
        ++count;
    });
    // There is one gap fewer than children; without the test an empty group would subtract a
    // spacing.
    if (count > 1) {
        size[main] += spacing * static_cast<float>(count - 1);
    }
    return size + glm::vec2(padding.x + padding.y, padding.z + padding.w);
}

void LayoutGroup::Arrange() {
    const RectTransform* rect = RectOf(Owner());
    if (rect == nullptr) {
        return;
    }
    const UiRect box = rect->Rect();
    const bool horizontal = axis == Axis::Horizontal;
    const glm::vec2 need = PreferredSize();
    // Free space along the main axis shifts the row by the alignment.
    const float freeMain = horizontal ? box.width - need.x : box.height - need.y;
    const float shift = childAlignment == Align::Center ? freeMain * 0.5f
                        : childAlignment == Align::End  ? freeMain
                                                        : 0.0f;
    // Rows advance from the left edge; columns start at the top and move down, since y points up.
    float cursor = horizontal ? box.x + padding.x + shift : box.y + box.height - padding.z - shift;
    const float crossStart = horizontal ? box.y + padding.w : box.x + padding.x;
    const float crossSize =
        horizontal ? box.height - padding.z - padding.w : box.width - padding.x - padding.y;
    ForLaidOut(*Owner(), [&](SceneObject& child) {
        RectTransform* childRect = RectOf(&child);
        const int cross = horizontal ? 1 : 0;
        // Must come before PreferredSizeOf, which reads the rect's size and would otherwise place
        // the child by its old one.
        if (childControlSize) {
            childRect->SetSizeWithCurrentAnchors(cross, crossSize);
        }
        const glm::vec2 size = PreferredSizeOf(child);
        const glm::vec2 pivot = childRect->Pivot();
        glm::vec3 local = child.LocalPosition();
        // Across the main axis, Start is the bottom edge in a row and the left edge in a column;
        // End is the top or the right.
        float crossOffset = 0.0f;
        if (childAlignment == Align::Center) {
            crossOffset = (crossSize - size[cross]) * 0.5f;
        } else if (childAlignment == Align::End) {
            crossOffset = crossSize - size[cross];
        }
        if (horizontal) {
            // The position is that of the pivot, not the edge: a 40 wide child with pivot 0.5 at
            // cursor 10 goes to x = 30.
            local.x = cursor + size.x * pivot.x;
            local.y = crossStart + crossOffset + size.y * pivot.y;
            cursor += size.x + spacing;
        } else {
            // The cursor marks the child's top edge here, so a 20 high child with pivot 0.5 at
            // cursor 100 goes to y = 90.
            local.y = cursor - size.y * (1.0f - pivot.y);
            local.x = crossStart + crossOffset + size.x * pivot.x;
            cursor -= size.y + spacing;
        }
        child.SetLocalPosition(local);
    });
}

// An axis is fitted only for the exact word "preferred"; other values leave it alone.
std::unique_ptr<Component> ContentSizeFitter::FromSettings(const nlohmann::json& settings) {
    auto fitter = std::make_unique<ContentSizeFitter>();
    fitter->horizontal = ui::ReadString(settings, "horizontalFit") == "preferred";
    fitter->vertical = ui::ReadString(settings, "verticalFit") == "preferred";
    return fitter;
}

std::unique_ptr<Component> LayoutElement::FromSettings(const nlohmann::json& settings) {
    auto element = std::make_unique<LayoutElement>();
    // Negative means unset, so 0 is a real preferred size.
    element->preferredWidth = ui::ReadFloat(settings, "preferredWidth", -1.0f);
    element->preferredHeight = ui::ReadFloat(settings, "preferredHeight", -1.0f);
    element->ignoreLayout = ui::ReadBool(settings, "ignoreLayout", false);
    return element;
}

// Starts from the current size and lets a LayoutElement replace either axis. It doesn't measure a
// nested group's children, so that group must have been fitted first.
glm::vec2 PreferredSizeOf(const SceneObject& object) {
    const RectTransform* rect = RectOf(&object);
    glm::vec2 size = rect == nullptr ? glm::vec2(0.0f) : rect->Size();
    if (const auto* element = object.GetComponent<LayoutElement>()) {
        if (element->preferredWidth >= 0.0f) {
            size.x = element->preferredWidth;
        }
        if (element->preferredHeight >= 0.0f) {
            size.y = element->preferredHeight;
        }
    }
    return size;
}

// Children go first, so a parent's need reflects their new sizes. An inactive object is skipped
// with its whole subtree.
void FitContent(SceneObject& object) {
    if (!object.ActiveSelf()) {
        return;
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        FitContent(*object.Child(i));
    }
    const auto* fitter = object.GetComponent<ContentSizeFitter>();
    RectTransform* rect = RectOf(&object);
    if (fitter == nullptr || rect == nullptr) {
        return;
    }
    // Starting from the current size means that a fitter with neither a group nor text changes
    // nothing. A group takes precedence over text on the same object.
    glm::vec2 need = rect->Size();
    if (const auto* group = object.GetComponent<LayoutGroup>()) {
        need = group->PreferredSize();
    } else if (const auto* text = object.GetComponent<Text>()) {
        // Wrapped text grows downwards at the width it is given.
        if (fitter->horizontal) {
            need = text->PreferredSize();
        } else {
            need.y = text->PreferredHeight(need.x);
        }
    }
    if (fitter->horizontal) {
        rect->SetSizeWithCurrentAnchors(0, need.x);
    }
    if (fitter->vertical) {
        rect->SetSizeWithCurrentAnchors(1, need.y);
    }
}

// Doesn't descend, so nested groups need their own call, after their parent's, because
// childControlSize can resize their rects.
void ArrangeChildren(SceneObject& object) {
    if (auto* group = object.GetComponent<LayoutGroup>()) {
        group->Arrange();
    }
}

} // namespace engine
