#include "ui/lobby/LobbyBindings.h"

#include "ui/core/UIBindings.h"
#include "ui/lobby/MainLobbyView.h"

void DeclareLobbyBindings() {
    // The lobby window shows its layout and binds nothing yet.
    UIBindings::DeclareWindow<GameUI::MainLobbyView>({});
}
