#pragma once

#include "engine/core/FrameLoop.h"

// Self-play's hand: the lobby's start button pressed once the combat tab shows, and on the joystick: once the
// battle's joystick shows, it is held down and swept from right to left over ten seconds, then let go.
class JoystickScript {
public:
    static constexpr float Duration = 10.0f;
    static constexpr float LobbyLook = 0.5f;

    JoystickScript();

private:
    void Step();
    void PressStart();

    float time = -1.0f;
    bool released = false;
    bool battleAsked = false;
    float lobbyTime = 0.0f;
    engine::Hook hook;
};
