/*
 * Shows the start-up's progress, or the reason it stopped, with a camera and a render hook of its
 * own. Launch shows the window and sends the start event; FinishLoading fills the bar and, after
 * CloseDelay, hides the window and sends the close event that lets the game go on. An error takes
 * the place of the bar and makes FinishLoading do nothing. The render hook and the closing timer
 * both hang on lifetime_, so Hide ends them together.
 */
#include "shell/entry/LoadingWindow.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace GameLoading {

engine::EventId LoadingWindow::OnStartGame() {
    // The name is interned once, on first use; sender and subscribers get the same id by calling
    // this function.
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
// In world units: the design canvas is 7.2 wide, which leaves 1.0 free on each side of the bar.
constexpr float kBarWidth = 5.2f;
constexpr float kBarHeight = 0.24f;

glm::mat4 Box(glm::vec2 center, glm::vec2 size) {
    // The scale applies first and the move second, so the size does not shift the centre.
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(center, 0.0f)), glm::vec3(size, 1.0f));
}

// Breaks `text` into lines no wider than `width` pixels, at spaces where it can.
std::vector<std::string> WrapText(std::string_view text, int pixelSize, float width) {
    // Fills each line greedily: a word joins the current line while the measured result fits,
    // otherwise it starts the next one. Empty text gives no lines.
    engine::Renderer& renderer = engine::Renderer::Instance();
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&](const std::string& candidate) {
        return static_cast<float>(renderer.MeasureText(candidate, pixelSize).x) <= width;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        std::string word(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        // Skips just the one space found. A double space yields an empty word, so the extra space
        // is kept within the line.
        at = end == std::string_view::npos ? text.size() : end + 1;
        std::string joined = line.empty() ? word : line + " " + word;
        // An empty line takes the word unmeasured; the loop below cuts it if it is too wide.
        if (line.empty() || fits(joined)) {
            line = std::move(joined);
        } else {
            lines.push_back(std::move(line));
            line = std::move(word);
        }
        // A word wider than the line (a long path) is cut where it no longer fits.
        while (!fits(line) && line.size() > 1) {
            // The whole line is known not to fit, so the search starts one byte shorter and walks
            // back. The cut never drops below 1, so each pass removes something and the loop ends.
            std::size_t cut = line.size() - 1;
            // Cuts fall between characters, never inside one of several bytes.
            auto isContinuation = [&](std::size_t at) {
                // In UTF-8 the bytes after a character's first have the top bits 10. For "é",
                // stored as C3 A9, A9 masks to 80 and is a continuation, while C3 masks to C0 and
                // is not.
                return (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
            };
            while (cut > 1 && (isContinuation(cut) || !fits(line.substr(0, cut))))
                --cut;
            lines.push_back(line.substr(0, cut));
            // The remainder may still be too wide and is then cut again; once it fits, the
            // following words can join it.
            line = line.substr(cut);
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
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
    // Set before the event is sent, so a listener that calls Launch again only gets the warning.
    launched_ = true;
    Show();
    engine::EventBus::Instance().Send(OnStartGame());
}

void LoadingWindow::SetProgress(float progress) {
    // Once closing has begun the bar stays full, whatever progress still arrives.
    if (!finishing_)
        progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void LoadingWindow::FinishLoading() {
    // With an error set no closing timer is started, so the message stays and no close event
    // follows from here.
    if (!visible_ || finishing_ || !error_.empty())
        return;
    finishing_ = true;
    progress_ = 1.0f;
    engine::Timers::Once(
        CloseDelay, [this] { Close(); }, lifetime_.Token());
}

void LoadingWindow::ShowError(std::string message) {
    error_ = std::move(message);
    if (!visible_)
        Show();
}

void LoadingWindow::Close() {
    // Hidden first, so listeners to the close event build the first entry with the loading camera
    // already told to go.
    Hide();
    engine::EventBus::Instance().Send(OnLoadingClose());
}

void LoadingWindow::Reset() {
    // Unlike Close, this sends no event. It also clears the error and allows another Launch.
    Hide();
    launched_ = false;
    error_.clear();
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
    // Kept as a handle and looked up at each use, so Draw and Hide can cope with the object having
    // been destroyed elsewhere.
    camera_ = object;
    engine::FrameLoop::Instance().AddHook(engine::FramePhase::Render, lifetime_.Token(), [this] { Draw(); });
}

void LoadingWindow::Hide() {
    // Stops the render hook and a pending close before the camera they rely on is destroyed.
    lifetime_.Reset();
    visible_ = false;
    finishing_ = false;
    progress_ = 0.0f;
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
    const engine::CameraView view = camera->View();
    const glm::vec2 half = view.HalfExtents();
    // Scales text with the screen: a view 1280 pixels high gives 100 pixels a unit, one 1920 high
    // gives 150.
    const float pixelsPerUnit = view.PixelHeight() / (2.0f * kHalfHeight);
    renderer.DrawRect(view, Box({0.0f, 0.0f}, half * 2.0f), {0.07f, 0.09f, 0.16f, 1.0f}, 0);

    engine::TextStyle title;
    title.pixelSize = 72;
    title.color = {0.95f, 0.77f, 0.35f, 1.0f};
    title.pixelsPerUnit = pixelsPerUnit;
    renderer.DrawText(view, "QUVARDE", title, {0.0f, 1.6f, 0.0f}, 2);
    if (!error_.empty()) {
        DrawError(view, pixelsPerUnit);
        return;
    }

    const float y = -3.0f;
    // The dark backing is 0.08 larger than the bar in both directions, a rim of 0.04 on each side.
    renderer.DrawRect(view, Box({0.0f, y}, {kBarWidth + 0.08f, kBarHeight + 0.08f}), {0.0f, 0.0f, 0.0f, 0.8f},
                      2);
    const float fill = kBarWidth * progress_;
    // Rectangles are placed by their centre, so the centre moves with the fill to keep the left
    // edge at -2.6. At half progress the fill is 2.6 wide and centred at -1.3, ending at 0.
    renderer.DrawRect(view, Box({-kBarWidth / 2.0f + fill / 2.0f, y}, {fill, kBarHeight}),
                      {0.36f, 0.78f, 0.42f, 1.0f}, 3);
    engine::TextStyle label;
    label.pixelSize = 28;
    label.pixelsPerUnit = pixelsPerUnit;
    // Rounded down, so 0.996 reads 99% and 100% appears only when progress is complete.
    renderer.DrawText(view, fmt::format("Loading {}%", static_cast<int>(std::floor(progress_ * 100.0f))),
                      label, {0.0f, y + 0.6f, 0.0f}, 4);
}

void LoadingWindow::DrawError(const engine::CameraView& view, float pixelsPerUnit) const {
    engine::Renderer& renderer = engine::Renderer::Instance();
    engine::TextStyle heading;
    heading.pixelSize = 34;
    heading.color = {1.0f, 0.45f, 0.4f, 1.0f};
    heading.pixelsPerUnit = pixelsPerUnit;
    renderer.DrawText(view, "The game cannot start", heading, {0.0f, 0.2f, 0.0f}, 4);

    engine::TextStyle body;
    body.pixelSize = 22;
    body.pixelsPerUnit = pixelsPerUnit;
    // Converts 30 pixels to world units: 0.3 when a unit is 100 pixels.
    const float lineHeight = 30.0f / pixelsPerUnit;
    const float margin = 0.4f;
    float y = -0.5f;
    // In pixels, because WrapText measures in pixels. A half width of 3.6 at 100 pixels a unit
    // gives (3.6 - 0.4) * 2 * 100 = 640.
    const float width = (view.HalfExtents().x - margin) * 2.0f * pixelsPerUnit;
    for (const std::string& line : WrapText(error_, body.pixelSize, width)) {
        renderer.DrawText(view, line, body, {0.0f, y, 0.0f}, 4);
        y -= lineHeight;
    }
    body.color = {0.7f, 0.72f, 0.8f, 1.0f};
    // Placed from where the message ended, so it moves down with the number of lines. Two lines of
    // 0.3 bring y from -0.5 to -1.1, and the hint lands at -1.4.
    renderer.DrawText(view, "Close the window to quit.", body, {0.0f, y - lineHeight, 0.0f}, 4);
}

} // namespace GameLoading
