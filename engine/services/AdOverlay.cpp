/*
 * Shows the running ad over the whole screen and lets the player close it. Once attached, Update
 * runs in the layout phase of the frame: it covers or uncovers the input, then either closes the
 * ad or draws it. The ad's state stays in the CountdownAdService held by reference, which has to
 * remain alive while updates run.
 */
#include "engine/services/AdOverlay.h"

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {
namespace {

constexpr float kPixelsPerUnit = 100.0f;
// Above every other camera and every other draw order.
constexpr float kDepth = 1.0e6f;
// Leaves headroom for the layers that Draw stacks on top, up to kOrder + 3, without integer
// overflow.
constexpr int kOrder = INT_MAX - 8;

bool Inside(const glm::vec4& rect, glm::vec2 point) {
    return point.x >= rect.x && point.x <= rect.x + rect.z && point.y >= rect.y && point.y <= rect.y + rect.w;
}

} // namespace

AdOverlay::AdOverlay(CountdownAdService& ads) : ads_(ads) {
    view_.id = CameraView::NewId();
    view_.depth = kDepth;
    view_.clears = false;
}

// The callback captures this overlay's address, so the overlay must stay in place while the hook
// is live.
void AdOverlay::AttachToFrameLoop() {
    hook_ = FrameLoop::Instance().AddHook(
        FramePhase::Layout, [this] { Update(); }, INT_MAX);
}

// On a 1920 by 1080 screen this gives (1756, 992, 140, 64), the top right corner.
glm::vec4 AdOverlay::CloseButton() {
    const float width = 140.0f;
    const float height = 64.0f;
    const float margin = 24.0f;
    return {static_cast<float>(Screen::Width()) - width - margin,
            static_cast<float>(Screen::Height()) - height - margin, width, height};
}

AdOverlay::~AdOverlay() {
    Input::Instance().SetCovered(false);
}

void AdOverlay::Update() {
    // Set on every update, so the interface gets its pointers back on the first update after the
    // ad is gone.
    Input::Instance().SetCovered(ads_.Showing().has_value());
    if (!ads_.Showing()) {
        return;
    }
    bool close = Input::Instance().KeyPressed(Key::Escape);
    for (const PointerEvent& event : Input::Instance().PointerEvents()) {
        close = close || (event.phase == PointerPhase::Down && Inside(CloseButton(), event.position));
    }
    if (close) {
        ads_.CloseEarly();
        // Drawing is skipped because the closed ad may leave no screen to dereference.
        return;
    }
    Draw(*ads_.Showing());
}

void AdOverlay::Draw(const CountdownAdService::Screen& screen) {
    // A height of 1080 gives 5.4. The minimum of one pixel keeps the size above zero.
    view_.size = std::max(1.0f, static_cast<float>(Screen::Height())) / (2.0f * kPixelsPerUnit);
    Renderer& renderer = Renderer::Instance();
    const glm::vec2 half = view_.HalfExtents();
    auto rect = [&](glm::vec2 center, glm::vec2 size, const Color& color, int order) {
        glm::mat4 matrix =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(center, 0.0f)), glm::vec3(size, 1.0f));
        renderer.DrawRect(view_, matrix, color, order);
    };
    auto text = [&](const std::string& line, int pixels, glm::vec2 at, const Color& color) {
        TextStyle style;
        style.pixelSize = pixels;
        style.color = color;
        style.pixelsPerUnit = kPixelsPerUnit;
        renderer.DrawText(view_, line, style, glm::vec3(at, 0.0f), kOrder + 3);
    };
    rect({0.0f, 0.0f}, half * 2.0f, {0.04f, 0.04f, 0.07f, 0.96f}, kOrder);
    // With 12 of 30 seconds remaining, progress is 0.6. An ad without length counts as complete.
    const float progress = screen.length > 0.0f ? 1.0f - screen.remaining / screen.length : 1.0f;
    const glm::vec2 bar{half.x * 1.2f, 0.12f};
    rect({0.0f, -1.4f}, bar, {0.25f, 0.25f, 0.3f, 1.0f}, kOrder + 1);
    // Rectangles are placed by their center, so the fill shifts left to keep its left edge fixed:
    // at progress 0.25 its center lies 0.375 bar widths left of the middle.
    rect({-bar.x * 0.5f * (1.0f - progress), -1.4f}, {bar.x * progress, bar.y}, {0.95f, 0.75f, 0.2f, 1.0f},
         kOrder + 2);
    text("Rewarded ad", 40, {0.0f, 1.6f}, Color::White());
    // Rounding up shows 1 until the time has fully run out.
    text(fmt::format("{}", static_cast<int>(std::ceil(screen.remaining))), 120, {0.0f, 0.2f}, Color::White());
    text("Watch to the end for your reward", 24, {0.0f, -1.0f}, {0.8f, 0.8f, 0.85f, 1.0f});

    const glm::vec4 button = CloseButton();
    // Converting the same pixel rectangle that Update tests keeps the drawn button and the
    // clickable area together.
    const glm::vec3 low = view_.ScreenToWorld({button.x, button.y, 0.0f});
    const glm::vec3 high = view_.ScreenToWorld({button.x + button.z, button.y + button.w, 0.0f});
    const glm::vec2 center{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
    rect(center, {high.x - low.x, high.y - low.y}, {0.3f, 0.3f, 0.36f, 1.0f}, kOrder + 1);
    text("Close", 26, center, Color::White());
}

} // namespace engine
