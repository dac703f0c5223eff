#pragma once

namespace GameDefine {

// The top-level states of the game; stored as a number.
enum class GameEntryDefine : int { Lobby = 0, Battle = 1, Ceremony = 2 };

} // namespace GameDefine
