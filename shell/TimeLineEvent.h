#pragma once

// Events the map timelines send with "BattleEvent.OnTimeLineEvent"; stored as a number.
enum class TimeLineEvent : int {
    WARNING_ENEMY = 0,
    WARNING_BOSS = 1,
    KILL_ALL = 2,
    CHANGE_BOSS_PROCEDURE = 3,
    SAVE_DATA = 4,
    TA_REPORT = 5,
};
