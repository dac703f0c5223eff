#pragma once

namespace GameProcedure {

// The battle procedures, sent as numbers with the procedure events.
enum class GameProcedureDefine : int {
    Normal = 0,
    Pause = 1,
    LevelUp = 2,
    Boss = 3,
    Failed = 4,
    Reward = 5,
    RewardSkill = 6,
    RewardCoin = 7,
    HeroDie = 8,
};

} // namespace GameProcedure
