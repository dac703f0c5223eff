#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

namespace engine {

class Camera;
class SceneObject;

// A drawing unit of the interface. A root canvas (no canvas above it) covers the screen through
// its camera; a nested canvas sorts by its own order when override sorting is on, else by its
// parent's. Canvases draw by order, then by their place in the hierarchy.
class Canvas : public ComponentOf<Canvas> {
public:
    // Extra vertex data a canvas hands its shaders; kept so layouts can ask for it.
    enum ShaderChannel : unsigned { None = 0, TexCoord1 = 1 };

    Canvas() = default;
    // A copy starts unregistered; it registers when it is enabled.
    Canvas(const Canvas& other)
        : ComponentOf<Canvas>(other), sortingOrder_(other.sortingOrder_),
          overrideSorting_(other.overrideSorting_), channels_(other.channels_) {}

    // Settings: {"sortingOrder", "overrideSorting"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }
    unsigned AdditionalShaderChannels() const { return channels_; }
    void SetAdditionalShaderChannels(unsigned channels) { channels_ = channels; }

    bool IsRoot() const;
    // The order the canvas draws and receives touches by.
    int EffectiveOrder() const;
    // The nearest canvas above this one, or null.
    Canvas* ParentCanvas() const;
    Canvas* RootCanvas();
    // The camera the root canvas draws through: the first camera in the tree of its root object.
    Camera* RenderCamera();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Enabled canvases active in the hierarchy, in draw order (first drawn first).
    static std::vector<Canvas*> InDrawOrder();

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    unsigned channels_ = None;
    bool registered_ = false;
    Handle<Camera> camera_;
};

// Sizes the root canvas from the screen: the reference resolution scaled to match the screen's
// width (0) or height (1), or in between.
class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    // Settings: {"referenceResolution": [w, h], "matchWidthOrHeight"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    glm::vec2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(glm::vec2 size) { reference_ = size; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = match; }
    // The canvas size in canvas units for a screen of `screen` pixels.
    glm::vec2 CanvasSize(glm::vec2 screen) const;

private:
    glm::vec2 reference_{720.0f, 1280.0f};
    float match_ = 0.0f;
};

// Fades everything below it and can stop it from taking touches.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    // Settings: {"alpha", "blocksRaycasts", "interactable"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Lets the graphics of its canvas take pointer raycasts.
class GraphicRaycaster : public ComponentOf<GraphicRaycaster> {};

// Whether every canvas group from the object up lets its controls work.
bool GroupsInteractable(const SceneObject* object);

} // namespace engine
