#pragma once

#include "shell/entry/GameEntry.h"

namespace GameEntry {

// The lobby: its main window is all it shows.
class LobbyEntry : public IGameEntry {
public:
    // Where the window manager finds the main window's layout.
    static constexpr const char* MainLobbyViewPath = "Prefab/UI/Lobby/View/MainLobbyView";

    void OnEnter() override;
    void OnLeave() override;
};

} // namespace GameEntry
