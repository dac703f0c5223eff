#pragma once

#include "engine/render/CameraView.h"
#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {

// Orthographic camera on its scene object's position. While enabled the renderer draws through its
// view every frame, in order of depth; View() is what it shows now.
class Camera : public ComponentOf<Camera> {
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    // Settings: {"size", "depth", "clearColor", "clear", "viewport": [x, y, w, h]}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    // The view from where the object stands now.
    CameraView View() const;

    // Half the view's height in world units.
    float Size() const { return view_.size; }
    void SetSize(float size) { view_.size = size; }
    float Depth() const { return view_.depth; }
    void SetDepth(float depth) { view_.depth = depth; }
    bool Clears() const { return view_.clears; }
    void SetClears(bool clears) { view_.clears = clears; }
    const Color& ClearColor() const { return view_.clearColor; }
    void SetClearColor(const Color& color) { view_.clearColor = color; }
    // Normalised part of the screen the camera draws into: (x, y, width, height).
    const glm::vec4& Viewport() const { return view_.viewport; }
    void SetViewport(const glm::vec4& viewport) { view_.viewport = viewport; }
    ScreenOverlay& Overlay() { return view_.overlay; }
    const ScreenOverlay& Overlay() const { return view_.overlay; }

    float Aspect() const { return view_.Aspect(); }
    glm::vec2 Center() const { return View().Center(); }
    glm::vec2 HalfExtents() const { return view_.HalfExtents(); }
    float PixelHeight() const { return view_.PixelHeight(); }
    float PixelWidth() const { return view_.PixelWidth(); }

    glm::vec3 WorldToViewport(const glm::vec3& world) const { return View().WorldToViewport(world); }
    glm::vec3 ViewportToWorld(const glm::vec3& viewport) const { return View().ViewportToWorld(viewport); }
    glm::vec2 ViewportToScreen(const glm::vec2& viewport) const { return view_.ViewportToScreen(viewport); }
    glm::vec2 ScreenToViewport(const glm::vec2& screen) const { return view_.ScreenToViewport(screen); }
    glm::vec3 WorldToScreen(const glm::vec3& world) const { return View().WorldToScreen(world); }
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const { return View().ScreenToWorld(screen); }

    void OnEnable() override;
    void OnDisable() override;

private:
    // Everything but the position, which comes from the object when the view is asked for.
    CameraView view_;
    bool shown_ = false;
};

} // namespace engine
