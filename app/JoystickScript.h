#pragma once

#include "engine/core/FrameLoop.h"

// Self-play's hand: from the lobby into a battle, and on the joystick: once the battle's joystick shows, it
// is held down and swept from right to left over ten seconds, then let go.
class JoystickScript {
public:
    static constexpr float Duration = 10.0f;

    JoystickScript();

private:
    void Step();

    float time = -1.0f;
    bool released = false;
    bool battleAsked = false;
    engine::Hook hook;
};
