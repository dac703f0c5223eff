#include "shell/LoadingWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Timers.h"

#include <algorithm>

namespace GameLoading {

engine::EventId LoadingWindow::OnStartGame() {
    static const engine::EventId id = engine::EventBus::Intern("LoadingWindow.OnStartGame");
    return id;
}

engine::EventId LoadingWindow::OnLoadingClose() {
    static const engine::EventId id = engine::EventBus::Intern("LoadingWindow.OnLoadingClose");
    return id;
}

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
    visible_ = true;
    progress_ = 0.0f;
    engine::EventBus::Instance().Send(OnStartGame());
}

void LoadingWindow::SetProgress(float progress) {
    if (!finishing_)
        progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void LoadingWindow::FinishLoading() {
    if (!visible_ || finishing_)
        return;
    finishing_ = true;
    progress_ = 1.0f;
    engine::Timers::Once(
        CloseDelay, [this] { Close(); }, lifetime_.Token());
}

void LoadingWindow::Close() {
    visible_ = false;
    finishing_ = false;
    engine::EventBus::Instance().Send(OnLoadingClose());
}

void LoadingWindow::Reset() {
    lifetime_.Reset();
    launched_ = false;
    visible_ = false;
    finishing_ = false;
    progress_ = 0.0f;
}

} // namespace GameLoading
