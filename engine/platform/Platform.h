#pragma once

#include "engine/platform/Backend.h"

#include <functional>

namespace engine {

// What the window tells the application: focus, minimise (pause) and the close button.
struct PlatformCallbacks {
    std::function<void(bool)> focus;
    std::function<void(bool)> pause;
    std::function<void()> quit;
};

// Starts SDL, the renderer's device and the audio device for the chosen backend. False, with
// a logged error, when the backend cannot start.
bool StartPlatform(const PlatformSettings& settings);
void StopPlatform();
Backend ActiveBackend();

// Reads pending window events into Input and calls back for focus, pause and quit.
void PumpPlatformEvents(const PlatformCallbacks& callbacks);

} // namespace engine
