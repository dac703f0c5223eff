#pragma once

#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace engine {
struct CameraView;
}

namespace GameLoading {

// The application framework's start procedure and its loading window. Launch shows the window and
// sends the start-game event once; the game reports the progress of its loading into the window,
// and 0.5 s after the game says loading is finished the window hides and sends the loading-closed
// event.
class LoadingWindow {
public:
    static constexpr double CloseDelay = 0.5;

    // "LoadingWindow.OnStartGame", no arguments.
    static engine::EventId OnStartGame();
    // "LoadingWindow.OnLoadingClose", no arguments.
    static engine::EventId OnLoadingClose();

    static LoadingWindow& Instance();

    void Launch();
    void SetProgress(float progress);
    void FinishLoading();
    // The loading cannot go on: the window shows `message` in place of the bar and stays until the
    // player closes the game.
    void ShowError(std::string message);

    bool Visible() const { return visible_; }
    float Progress() const { return progress_; }
    const std::string& Error() const { return error_; }
    // Back to before Launch; for a fresh start in tests.
    void Reset();

private:
    LoadingWindow() = default;
    void Show();
    void Hide();
    void Draw() const;
    void Close();
    void DrawError(const engine::CameraView& view, float pixelsPerUnit) const;

    bool launched_ = false;
    bool visible_ = false;
    bool finishing_ = false;
    float progress_ = 0.0f;
    std::string error_;
    engine::Handle<engine::SceneObject> camera_;
    engine::Lifetime lifetime_;
};

} // namespace GameLoading
