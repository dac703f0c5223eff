#pragma once

#include "battle/headless/PilotSteering.h"
#include "battle/rules/BattleWindows.h"
#include "engine/core/FrameLoop.h"

#include <optional>

class GameService;

// Plays a battle without a player or its windows: steers the hero as `PilotSteering` says, answers
// the battle dialogs by a fixed rule and notes how the battle ended. Its choices depend only on the
// battle's state, so a seeded battle replays.
class AutoPilot final : public IBattleWindows {
public:
    enum class Ending { None, Won, Failed };

    explicit AutoPilot(GameService& service);
    ~AutoPilot() override;
    AutoPilot(const AutoPilot&) = delete;
    AutoPilot& operator=(const AutoPilot&) = delete;

    // A level-up takes the first of the offered choices; a death is revived while revives last,
    // and given up when the revive brings no life back.
    void Show(BattleWindow window) override;
    // A lucky box takes what it won.
    void ShowSkillTrain(const SkillTrainDraw& draw) override;
    Ending GetEnding() const { return ending; }

private:
    void Step();
    SkillGroupService* Groups() const;

    GameService& service;
    PilotSteering steering;
    engine::Hook hook;
    Ending ending = Ending::None;
    // Frames until the pilot closes the open dialog.
    std::optional<int> closeIn;
    // Battle frames left for a revive to bring the hero back.
    std::optional<int> reviveWait;
};
