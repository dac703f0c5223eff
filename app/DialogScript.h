#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/events/EventBus.h"

#include <optional>
#include <set>
#include <string>

// Self-play's eyes and finger on the battle screens: it pictures the heads-up display mid-wave and
// in the boss fight, presses pause once and from there looks at the damage and at the question
// leaving asks, and on each dialog takes a picture and presses the button a player would, through
// the button itself. Once a won battle is back in the lobby it pictures the lobby and ends the run.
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

    // Pictures go to `screenshotDir`; none are taken when it is empty. With `givesUp` the hero is
    // not revived: the revive offer is declined, for a battle meant to be lost.
    explicit DialogScript(std::string screenshotDir, bool givesUp = false);

    // A battle was won and its reward window closed.
    bool Won() const { return won; }
    // A battle was lost and its result window closed.
    bool Lost() const { return lost; }

private:
    void Step();
    void Picture(const std::string& name);
    // A picture of the battle itself, taken again should a dialog open in its frame.
    void PictureScene(const std::string& name);
    // After a win: ends the run once the lobby has shown for `LobbyLook`.
    void EndInLobby();
    // True once the window of that class has been shown for `Settle` seconds.
    bool Ready(const std::string& window);

    std::string dir;
    double battleTime = -1.0;
    double shownSince = -1.0;
    std::string shownWindow;
    // Since when no dialog has shown.
    double clearSince = -1.0;
    // The picture of the battle asked for in the last step.
    std::string scenePicture;
    bool paused = false;
    bool givesUp = false;
    // What the pause window led to so far: the damage, then the leave question.
    int pauseLooks = 0;
    // Battle seconds at which the boss fight began.
    std::optional<double> bossSince;
    std::set<std::string> pictured;
    engine::Subscription procedure;
    bool inBoss = false;
    bool won = false;
    bool lost = false;
    double lobbySince = -1.0;
    bool ending = false;
    engine::Hook hook;
};
