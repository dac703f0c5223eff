#pragma once

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {

// Drawn over everything a camera showed: a colour, optionally with a soft clear hole.
struct ScreenOverlay {
    bool enabled = false;
    Color color{0, 0, 0, 1};
    // Centre of the hole in viewport units; the radius is in units of the view's height.
    glm::vec2 holeCenter{0.5f, 0.5f};
    float holeRadius = 0.0f; // 0: no hole, the whole view is tinted
    float softness = 0.1f;   // width of the fade from clear to full colour, same units
};

// Orthographic camera on its scene object's position. Screen points are pixels from the
// bottom-left corner; viewport points run 0..1 across the camera's part of the screen.
class Camera : public ComponentOf<Camera> {
public:
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // Settings: {"size", "depth", "clearColor", "clear", "viewport": [x, y, w, h]}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    // Half the view's height in world units.
    float Size() const { return size_; }
    void SetSize(float size) { size_ = size; }
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    bool Clears() const { return clears_; }
    void SetClears(bool clears) { clears_ = clears; }
    const Color& ClearColor() const { return clearColor_; }
    void SetClearColor(const Color& color) { clearColor_ = color; }
    // Normalised part of the screen the camera draws into: (x, y, width, height).
    const glm::vec4& Viewport() const { return viewport_; }
    void SetViewport(const glm::vec4& viewport) { viewport_ = viewport; }
    ScreenOverlay& Overlay() { return overlay_; }
    const ScreenOverlay& Overlay() const { return overlay_; }

    // Width over height of the camera's part of the screen.
    float Aspect() const;
    glm::vec2 Center() const;
    glm::vec2 HalfExtents() const { return {size_ * Aspect(), size_}; }
    float PixelHeight() const;
    float PixelWidth() const;

    glm::vec3 WorldToViewport(const glm::vec3& world) const;
    glm::vec3 ViewportToWorld(const glm::vec3& viewport) const;
    glm::vec2 ViewportToScreen(const glm::vec2& viewport) const;
    glm::vec2 ScreenToViewport(const glm::vec2& screen) const;
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const;

    // The enabled cameras, drawn by the renderer in order of depth.
    void OnEnable() override;
    void OnDisable() override;

private:
    float size_ = 5.0f;
    float depth_ = 0.0f;
    bool clears_ = true;
    Color clearColor_{0.1f, 0.1f, 0.12f, 1.0f};
    glm::vec4 viewport_{0.0f, 0.0f, 1.0f, 1.0f};
    ScreenOverlay overlay_;
    bool registered_ = false;
};

} // namespace engine
