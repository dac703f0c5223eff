/*
 * Shows a loading screen with a progress bar, drawn by its own camera from a render hook, and
 * announces the game's start and the screen's closing as events. Launch works once until Reset; it
 * shows the window and then sends the start event. SetProgress moves the bar until FinishLoading
 * fills it and sets a timer that closes the window. The hook and the timer both carry a token of
 * lifetime_, which Hide resets.
 */
#include "shell/LoadingWindow.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace GameLoading {

engine::EventId LoadingWindow::OnStartGame() {
    static const engine::EventId id = engine::EventBus::Intern("LoadingWindow.OnStartGame");
    return id;
}

engine::EventId LoadingWindow::OnLoadingClose() {
    static const engine::EventId id = engine::EventBus::Intern("LoadingWindow.OnLoadingClose");
    return id;
}

namespace {

// Drawn over everything else while it shows.
constexpr float kDepth = 100.0f;
// Half the height of the design canvas (720 x 1280 at 100 pixels a unit).
constexpr float kHalfHeight = 6.4f;
constexpr float kBarWidth = 5.2f;
constexpr float kBarHeight = 0.24f;

// Scaling applies before the move, so the size does not stretch the centre's offset.
glm::mat4 Box(glm::vec2 center, glm::vec2 size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(center, 0.0f)), glm::vec3(size, 1.0f));
}

} // namespace

LoadingWindow& LoadingWindow::Instance() {
    static LoadingWindow window;
    return window;
}

void LoadingWindow::Launch() {
    if (launched_) {
        engine::log::Warning("the game is already launched");
        return;
    }
    launched_ = true;
    // Show sets the progress to zero, so it has to come before the event that lets others begin
    // reporting.
    Show();
    engine::EventBus::Instance().Send(OnStartGame());
}

void LoadingWindow::SetProgress(float progress) {
    // Once finishing, late reports are ignored and the bar stays full until the window closes.
    if (!finishing_)
        progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void LoadingWindow::FinishLoading() {
    // A repeated call must not set a second timer, and a hidden window has nothing to close.
    if (!visible_ || finishing_)
        return;
    finishing_ = true;
    progress_ = 1.0f;
    engine::Timers::Once(
        CloseDelay, [this] { Close(); }, lifetime_.Token());
}

void LoadingWindow::Close() {
    Hide();
    engine::EventBus::Instance().Send(OnLoadingClose());
}

// Unlike Close this sends no closing event, and it lets Launch work again.
void LoadingWindow::Reset() {
    Hide();
    launched_ = false;
}

void LoadingWindow::Show() {
    visible_ = true;
    progress_ = 0.0f;
    engine::SceneObject* object = engine::Scene::Main().Create("LoadingWindow");
    object->SetPersistent(true);
    object->SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetSize(kHalfHeight);
    camera->SetDepth(kDepth);
    camera->SetClearColor({0.05f, 0.06f, 0.1f, 1.0f});
    camera_ = object;
    engine::FrameLoop::Instance().AddHook(engine::FramePhase::Render, lifetime_.Token(), [this] { Draw(); });
}

void LoadingWindow::Hide() {
    lifetime_.Reset();
    visible_ = false;
    finishing_ = false;
    progress_ = 0.0f;
    // The object may already be gone, in which case the handle gives null and only the handle is
    // cleared.
    if (engine::SceneObject* object = camera_.Get())
        object->Destroy();
    camera_.Reset();
}

void LoadingWindow::Draw() const {
    engine::SceneObject* object = camera_.Get();
    engine::Camera* camera = object != nullptr ? object->GetComponent<engine::Camera>() : nullptr;
    if (camera == nullptr)
        return;
    engine::Renderer& renderer = engine::Renderer::Instance();
    const glm::vec2 half = camera->HalfExtents();
    // Text keeps its size relative to the canvas: a camera 1280 pixels high gives 1280 / 12.8 =
    // 100 pixels a unit.
    const float pixelsPerUnit = camera->PixelHeight() / (2.0f * kHalfHeight);
    renderer.DrawRect(*camera, Box({0.0f, 0.0f}, half * 2.0f), {0.07f, 0.09f, 0.16f, 1.0f}, 0);
    // The band is 2.4 high and centred 1.2 above the lower edge, so it sits flush with the bottom
    // at any view height.
    renderer.DrawRect(*camera, Box({0.0f, -half.y + 1.2f}, {half.x * 2.0f, 2.4f}),
                      {0.11f, 0.09f, 0.07f, 1.0f}, 1);

    engine::TextStyle title;
    title.pixelSize = 72;
    title.color = {0.95f, 0.77f, 0.35f, 1.0f};
    title.pixelsPerUnit = pixelsPerUnit;
    renderer.DrawText(*camera, "QUVARDE", title, {0.0f, 1.6f, 0.0f}, 2);

    const float y = -3.0f;
    renderer.DrawRect(*camera, Box({0.0f, y}, {kBarWidth + 0.08f, kBarHeight + 0.08f}),
                      {0.0f, 0.0f, 0.0f, 0.8f}, 2);
    const float fill = kBarWidth * progress_;
    // The centre shifts with the fill so that the left end stays put: at half progress the fill is
    // 2.6 wide, centred at -1.3, and spans -2.6 to 0.
    renderer.DrawRect(*camera, Box({-kBarWidth / 2.0f + fill / 2.0f, y}, {fill, kBarHeight}),
                      {0.36f, 0.78f, 0.42f, 1.0f}, 3);
    engine::TextStyle label;
    label.pixelSize = 28;
    label.pixelsPerUnit = pixelsPerUnit;
    // Rounding down keeps 100% for a full bar; 0.999 still reads 99%.
    renderer.DrawText(*camera, fmt::format("Loading {}%", static_cast<int>(std::floor(progress_ * 100.0f))),
                      label, {0.0f, y + 0.6f, 0.0f}, 4);
}

} // namespace GameLoading
