#pragma once

#include "app/DialogScript.h"
#include "battle/headless/PilotSteering.h"
#include "engine/core/FrameLoop.h"

#include <optional>

// Self-play's hand: the lobby's start button pressed once the combat tab shows (again after a lost
// battle), and on the battle's joystick: while the battle runs, the stick is pressed and dragged
// the way the automatic pilot steers.
class JoystickScript {
public:
    static constexpr float LobbyLook = 0.5f;
    // Share of the stick's reach the hand drags to.
    static constexpr float Reach = 0.8f;

    // No battle is started once `eyes` saw one won. A `reckless` hand drags against the pilot's way:
    // into the monsters and their bullets.
    explicit JoystickScript(const DialogScript& eyes, bool reckless = false);

private:
    void Step();
    void PressStart();

    const DialogScript& eyes;
    bool reckless = false;
    bool battleAsked = false;
    float lobbyTime = 0.0f;
    // The pilot of the battle under way, made when its joystick first shows.
    std::optional<PilotSteering> pilot;
    engine::Hook hook;
};
