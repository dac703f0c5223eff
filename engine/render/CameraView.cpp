/*
 * Converts points between world, viewport and screen space for an orthographic view held as a
 * plain value. The viewport step is the hub: WorldToScreen and ScreenToWorld chain the two simpler
 * conversions through it. Pixel sizes come from Screen at the moment of the call, so results
 * follow a window resize without the view changing.
 */
#include "engine/render/CameraView.h"

#include "engine/render/Screen.h"

namespace engine {

std::uint64_t CameraView::NewId() {
    // Counting starts at 1, so the default id 0 is not handed out here.
    static std::uint64_t next = 1;
    return next++;
}

float CameraView::PixelWidth() const {
    return viewport.z * static_cast<float>(Screen::Width());
}

float CameraView::PixelHeight() const {
    return viewport.w * static_cast<float>(Screen::Height());
}

float CameraView::Aspect() const {
    const float h = PixelHeight();
    // A view without height counts as square, which keeps HalfExtents finite.
    return h > 0.0f ? PixelWidth() / h : 1.0f;
}

glm::vec3 CameraView::WorldToViewport(const glm::vec3& world) const {
    const glm::vec2 half = HalfExtents();
    const glm::vec2 c = Center();
    // With a half width of 10 around x = 0, world x = 5 gives 5 / 20 + 0.5 = 0.75.
    return {(world.x - c.x) / (2.0f * half.x) + 0.5f, (world.y - c.y) / (2.0f * half.y) + 0.5f,
            world.z - position.z};
}

glm::vec3 CameraView::ViewportToWorld(const glm::vec3& point) const {
    const glm::vec2 half = HalfExtents();
    const glm::vec2 c = Center();
    return {c.x + (point.x - 0.5f) * 2.0f * half.x, c.y + (point.y - 0.5f) * 2.0f * half.y,
            point.z + position.z};
}

glm::vec2 CameraView::ViewportToScreen(const glm::vec2& point) const {
    return {(viewport.x + point.x * viewport.z) * static_cast<float>(Screen::Width()),
            (viewport.y + point.y * viewport.w) * static_cast<float>(Screen::Height())};
}

glm::vec2 CameraView::ScreenToViewport(const glm::vec2& screen) const {
    const float w = PixelWidth();
    const float h = PixelHeight();
    // A view without area has no inverse mapping, so the division is skipped.
    if (w <= 0.0f || h <= 0.0f) {
        return {0.0f, 0.0f};
    }
    return {(screen.x - viewport.x * static_cast<float>(Screen::Width())) / w,
            (screen.y - viewport.y * static_cast<float>(Screen::Height())) / h};
}

glm::vec3 CameraView::WorldToScreen(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewport(world);
    return {ViewportToScreen(glm::vec2(v)), v.z};
}

glm::vec3 CameraView::ScreenToWorld(const glm::vec3& screen) const {
    return ViewportToWorld({ScreenToViewport(glm::vec2(screen)), screen.z});
}

} // namespace engine
