/*
 * Builds cameras from template settings and offers their view to the renderer while they are
 * enabled. The renderer gets a callback rather than a stored view, so moves and setting changes
 * show without registering again. The view's id ties AddView to RemoveView.
 */
#include "engine/view/Camera.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

#include <nlohmann/json.hpp>

namespace engine {

Camera::Camera() {
    view_.id = CameraView::NewId();
}

// A copy needs its own id, or destroying it would remove the original's view. shown_ is not copied
// and starts false, so the copy registers on its own OnEnable.
Camera::Camera(const Camera& other) : ComponentOf<Camera>(other), view_(other.view_) {
    view_.id = CameraView::NewId();
}

// Always told: the renderer may hold this frame's drawing through a camera that was never enabled.
Camera::~Camera() {
    Renderer::Instance().RemoveView(view_.id);
}

std::unique_ptr<Component> Camera::FromSettings(const nlohmann::json& settings) {
    auto camera = std::make_unique<Camera>();
    CameraView& view = camera->view_;
    view.size = settings.value("size", view.size);
    view.depth = settings.value("depth", view.depth);
    view.clears = settings.value("clear", view.clears);
    if (auto it = settings.find("clearColor"); it != settings.end()) {
        if (auto color = ParseColor(*it)) {
            view.clearColor = *color;
        } else {
            log::Warning("camera: clearColor is not a colour; keeping the default");
        }
    }
    if (auto it = settings.find("viewport"); it != settings.end()) {
        if (it->is_array() && it->size() == 4) {
            view.viewport = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                             (*it)[3].get<float>()};
        } else {
            log::Warning("camera: viewport needs 4 numbers; keeping the full screen");
        }
    }
    // Written as a negation so that NaN is caught along with zero and negative sizes.
    if (!(view.size > 0.0f)) {
        log::Warning("camera: size must be positive; using 5");
        view.size = 5.0f;
    }
    return camera;
}

CameraView Camera::View() const {
    CameraView view = view_;
    // Without an owner the position stored in view_ is kept.
    if (Owner() != nullptr) {
        view.position = Owner()->Position();
    }
    return view;
}

void Camera::OnEnable() {
    if (!shown_) {
        Renderer::Instance().AddView(view_.id, [this] { return View(); });
        shown_ = true;
    }
}

void Camera::OnDisable() {
    if (shown_) {
        Renderer::Instance().RemoveView(view_.id);
        shown_ = false;
    }
}

} // namespace engine
