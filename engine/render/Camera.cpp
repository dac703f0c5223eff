/*
 * Converts points between world, viewport and screen space for a flat camera, and keeps the camera
 * listed with the renderer while it is enabled. Viewport space runs from 0 to 1 across the
 * camera's own part of the screen. WorldToScreen and ScreenToWorld chain the smaller steps through
 * it, so a change to one direction needs the matching change in its inverse.
 */
#include "engine/render/Camera.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"

#include <nlohmann/json.hpp>

namespace engine {

// registered_ is not copied: the renderer was given the original's address, so a copy has to add
// itself in OnEnable.
Camera::Camera(const Camera& other)
    : ComponentOf<Camera>(other), size_(other.size_), depth_(other.depth_), clears_(other.clears_),
      clearColor_(other.clearColor_), viewport_(other.viewport_), overlay_(other.overlay_) {}

// Always told: the renderer may hold this frame's drawing for a camera that was never enabled.
Camera::~Camera() {
    Renderer::Instance().RemoveCamera(this);
}

std::unique_ptr<Component> Camera::FromSettings(const nlohmann::json& settings) {
    auto camera = std::make_unique<Camera>();
    // A missing key keeps the member's default, but a key holding the wrong type makes value()
    // throw.
    camera->size_ = settings.value("size", camera->size_);
    camera->depth_ = settings.value("depth", camera->depth_);
    camera->clears_ = settings.value("clear", camera->clears_);
    if (auto it = settings.find("clearColor"); it != settings.end()) {
        if (auto color = ParseColor(*it)) {
            camera->clearColor_ = *color;
        } else {
            log::Warning("camera: clearColor is not a colour; keeping the default");
        }
    }
    if (auto it = settings.find("viewport"); it != settings.end()) {
        if (it->is_array() && it->size() == 4) {
            // The order is left, bottom, width and height, as fractions of the screen.
            camera->viewport_ = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                 (*it)[3].get<float>()};
        } else {
            log::Warning("camera: viewport needs 4 numbers; keeping the full screen");
        }
    }
    // Written as a negated test so that NaN is caught along with zero and negative sizes.
    if (!(camera->size_ > 0.0f)) {
        log::Warning("camera: size must be positive; using 5");
        camera->size_ = 5.0f;
    }
    return camera;
}

float Camera::PixelWidth() const {
    return viewport_.z * static_cast<float>(Screen::Width());
}
float Camera::PixelHeight() const {
    return viewport_.w * static_cast<float>(Screen::Height());
}

float Camera::Aspect() const {
    const float h = PixelHeight();
    // A viewport without height gives 1 instead of dividing by zero.
    return h > 0.0f ? PixelWidth() / h : 1.0f;
}

glm::vec2 Camera::Center() const {
    if (Owner() == nullptr) {
        return {0.0f, 0.0f};
    }
    return glm::vec2(Owner()->Position());
}

glm::vec3 Camera::WorldToViewport(const glm::vec3& world) const {
    const glm::vec2 half = HalfExtents();
    const glm::vec2 c = Center();
    const float z = Owner() == nullptr ? world.z : world.z - Owner()->Position().z;
    // With the camera at x = 10 and a half width of 8, world x = 14 gives 4 / 16 + 0.5 = 0.75. The
    // z is the distance from the owner along that axis.
    return {(world.x - c.x) / (2.0f * half.x) + 0.5f, (world.y - c.y) / (2.0f * half.y) + 0.5f, z};
}

glm::vec3 Camera::ViewportToWorld(const glm::vec3& viewport) const {
    const glm::vec2 half = HalfExtents();
    const glm::vec2 c = Center();
    const float z = Owner() == nullptr ? viewport.z : viewport.z + Owner()->Position().z;
    // Undoes WorldToViewport: with the same camera, 0.75 gives 10 + 0.25 * 16 = 14.
    return {c.x + (viewport.x - 0.5f) * 2.0f * half.x, c.y + (viewport.y - 0.5f) * 2.0f * half.y, z};
}

glm::vec2 Camera::ViewportToScreen(const glm::vec2& viewport) const {
    // On a screen 800 wide, a viewport that starts at 0.5 and is 0.5 wide puts its middle at (0.5
    // + 0.25) * 800 = 600.
    return {(viewport_.x + viewport.x * viewport_.z) * static_cast<float>(Screen::Width()),
            (viewport_.y + viewport.y * viewport_.w) * static_cast<float>(Screen::Height())};
}

glm::vec2 Camera::ScreenToViewport(const glm::vec2& screen) const {
    const float w = PixelWidth();
    const float h = PixelHeight();
    // A viewport without area has no inverse, so its corner is given instead of a division by
    // zero.
    if (w <= 0.0f || h <= 0.0f) {
        return {0.0f, 0.0f};
    }
    return {(screen.x - viewport_.x * static_cast<float>(Screen::Width())) / w,
            (screen.y - viewport_.y * static_cast<float>(Screen::Height())) / h};
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewport(world);
    return {ViewportToScreen(glm::vec2(v)), v.z};
}

glm::vec3 Camera::ScreenToWorld(const glm::vec3& screen) const {
    return ViewportToWorld({ScreenToViewport(glm::vec2(screen)), screen.z});
}

void Camera::OnEnable() {
    // The flag keeps a repeated enable from adding the same camera twice.
    if (!registered_) {
        Renderer::Instance().AddCamera(this);
        registered_ = true;
    }
}

void Camera::OnDisable() {
    if (registered_) {
        Renderer::Instance().RemoveCamera(this);
        registered_ = false;
    }
}

} // namespace engine
