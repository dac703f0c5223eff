#pragma once

namespace GameUI {
class MainLobbyView;
}

// What the scripted runs look at: which of the game's screens shows.
namespace Screens {

// The lobby window, when it is shown.
GameUI::MainLobbyView* Lobby();
// A battle's heads-up display exists.
bool InBattle();

} // namespace Screens
