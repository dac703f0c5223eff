/*
 * Answers which screen shows by asking the window manager: the lobby window must also be visible,
 * a battle's display just exist.
 */
#include "app/Screens.h"

#include "ui/battle/MainBattleView.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/MainLobbyView.h"

namespace Screens {

GameUI::MainLobbyView* Lobby() {
    auto* lobby = UIMgr::Instance().GetWindow<GameUI::MainLobbyView>();
    return lobby != nullptr && lobby->Visible() ? lobby : nullptr;
}

bool InBattle() {
    return UIMgr::Instance().GetWindow<GameUI::MainBattleView>() != nullptr;
}

} // namespace Screens
