#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

// Drawn over everything a view showed: a colour, optionally with a soft clear hole.
struct ScreenOverlay {
    bool enabled = false;
    Color color{0, 0, 0, 1};
    // Centre of the hole in viewport units; the radius is in units of the view's height.
    glm::vec2 holeCenter{0.5f, 0.5f};
    float holeRadius = 0.0f; // 0: no hole, the whole view is tinted
    float softness = 0.1f;   // width of the fade from clear to full colour, same units
};

// What the renderer draws through: an orthographic view of the world as a plain value, built by
// whoever owns the camera. Screen points are pixels from the bottom-left corner; viewport points run
// 0..1 across the view's part of the screen.
struct CameraView {
    // A fresh id for a view of its own.
    static std::uint64_t NewId();

    // Names the view: what is drawn through one id in a frame shares its clear and its overlay.
    std::uint64_t id = 0;
    // The world point at the middle of the view; viewport depth is measured from its z.
    glm::vec3 position{0.0f};
    // Half the view's height in world units.
    float size = 5.0f;
    // Views are drawn from the lowest depth up.
    float depth = 0.0f;
    bool clears = true;
    Color clearColor{0.1f, 0.1f, 0.12f, 1.0f};
    // Normalised part of the screen the view draws into: (x, y, width, height).
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    ScreenOverlay overlay;

    // Width over height of the view's part of the screen.
    float Aspect() const;
    glm::vec2 Center() const { return glm::vec2(position); }
    glm::vec2 HalfExtents() const { return {size * Aspect(), size}; }
    float PixelHeight() const;
    float PixelWidth() const;

    glm::vec3 WorldToViewport(const glm::vec3& world) const;
    glm::vec3 ViewportToWorld(const glm::vec3& point) const;
    glm::vec2 ViewportToScreen(const glm::vec2& point) const;
    glm::vec2 ScreenToViewport(const glm::vec2& screen) const;
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    glm::vec3 ScreenToWorld(const glm::vec3& screen) const;
};

} // namespace engine
