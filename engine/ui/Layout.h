#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {

class SceneObject;

// Lines up the active children in a row or a column, inside padding, with spacing between.
class LayoutGroup : public ComponentOf<LayoutGroup> {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Align { Start, Center, End };

    // Settings: {"spacing", "padding": [left, right, top, bottom], "childAlignment": "start"|"center"|"end",
    // "childControlSize": stretch children across the other axis}. Registered as
    // "HorizontalLayoutGroup" and "VerticalLayoutGroup".
    static std::unique_ptr<Component> FromSettings(Axis axis, const nlohmann::json& settings);

    Axis axis = Axis::Vertical;
    float spacing = 0.0f;
    glm::vec4 padding{0.0f}; // left, right, top, bottom
    Align childAlignment = Align::Start;
    bool childControlSize = false;

    // Width and height the children need, padding included.
    glm::vec2 PreferredSize() const;
    void Arrange();
};

// Sizes its rectangle to what its content needs along the axes asked for.
class ContentSizeFitter : public ComponentOf<ContentSizeFitter> {
public:
    // Settings: {"horizontalFit": "preferred"|"unconstrained", "verticalFit": ...}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
    bool horizontal = false;
    bool vertical = false;
};

// Overrides the size a layout group gives a child, or keeps it out of the layout.
class LayoutElement : public ComponentOf<LayoutElement> {
public:
    // Settings: {"preferredWidth", "preferredHeight", "ignoreLayout"}; a negative size is unset.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    bool ignoreLayout = false;
};

// The size an object asks for in a layout.
glm::vec2 PreferredSizeOf(const SceneObject& object);
// Content fitting, children first, over the active subtree.
void FitContent(SceneObject& object);
// Places the object's children when it has a layout group.
void ArrangeChildren(SceneObject& object);

} // namespace engine
