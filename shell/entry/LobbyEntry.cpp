/*
 * Opens the lobby's main window on entering and closes the same window type on leaving.
 */
#include "shell/entry/LobbyEntry.h"

#include "ui/core/UIMgr.h"
#include "ui/lobby/MainLobbyView.h"

namespace GameEntry {

void LobbyEntry::OnEnter() {
    UIMgr::Instance().ShowWindow<GameUI::MainLobbyView>();
}

void LobbyEntry::OnLeave() {
    UIMgr::Instance().CloseWindow<GameUI::MainLobbyView>();
}

} // namespace GameEntry
