#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/events/EventBus.h"

#include <optional>
#include <set>
#include <string>

// Self-play's eyes and finger on the battle screens: it pictures the heads-up display mid-wave and
// in the boss fight, presses pause once and looks at the damage from there, and on each dialog takes
// a picture and presses the button a player would, through the button itself. Once a won battle is back in
// the lobby it pictures the lobby and ends the run.
class DialogScript {
public:
    static constexpr double PauseAt = 14.0;
    static constexpr double HudAt = 12.0;
    // Battle seconds at which the crowd of the middle waves is pictured.
    static constexpr double CrowdAt = 100.0;
    // Seconds into the boss fight at which it is pictured.
    static constexpr double BossLook = 6.0;
    // Seconds the lobby shows after a won battle before the run ends.
    static constexpr double LobbyLook = 2.0;
    // A dialog is pictured once its open animation has played.
    static constexpr double Settle = 1.0;

    // Pictures go to `screenshotDir`; none are taken when it is empty.
    explicit DialogScript(std::string screenshotDir);

    // A battle was won and its reward window closed.
    bool Won() const { return won; }

private:
    void Step();
    void Picture(const std::string& name);
    // After a win: ends the run once the lobby has shown for `LobbyLook`.
    void EndInLobby();
    // True once the window of that class has been shown for `Settle` seconds.
    bool Ready(const std::string& window);

    std::string dir;
    double battleTime = -1.0;
    double shownSince = -1.0;
    std::string shownWindow;
    bool paused = false;
    bool damageLooked = false;
    // Battle seconds at which the boss fight began.
    std::optional<double> bossSince;
    std::set<std::string> pictured;
    engine::Subscription procedure;
    bool inBoss = false;
    bool won = false;
    double lobbySince = -1.0;
    bool ending = false;
    engine::Hook hook;
};
