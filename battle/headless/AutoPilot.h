#pragma once

#include "battle/rules/BattleWindows.h"
#include "engine/core/FrameLoop.h"

#include <glm/vec2.hpp>

#include <optional>

class GameService;

// Plays a battle without a player: steers the hero away from the nearest monster (or round a slow
// circle when none is near), answers the battle dialogs as a player in a hurry would and notes how
// the battle ended. Its choices depend only on the battle's state, so a seeded battle replays.
class AutoPilot final : public IBattleWindows {
public:
    enum class Ending { None, Won, Failed };

    explicit AutoPilot(GameService& service);
    ~AutoPilot() override;
    AutoPilot(const AutoPilot&) = delete;
    AutoPilot& operator=(const AutoPilot&) = delete;

    // Level-ups and lucky boxes are closed without a pick; a death is revived while revives last,
    // and given up when the revive brings no life back.
    void Show(BattleWindow window) override;
    Ending GetEnding() const { return ending; }
    // The joystick's way this frame, from the hero's and the monsters' positions.
    glm::vec2 Steer() const;

private:
    void Step();

    GameService& service;
    engine::Hook hook;
    Ending ending = Ending::None;
    // Frames until the pilot closes the open dialog.
    std::optional<int> closeIn;
    // Battle frames left for a revive to bring the hero back.
    std::optional<int> reviveWait;
    int frame = 0;
};
