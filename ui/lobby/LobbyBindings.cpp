#include "ui/lobby/LobbyBindings.h"

#include "meta/ModuleLinks.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/ChallengeWidget.h"
#include "ui/lobby/MainLobbyView.h"

void DeclareLobbyBindings() {
    GameUI::MainLobbyView::DeclareBindings();
    GameUI::ChallengeWidget::DeclareBindings();
}

namespace GameUI {

void InstallLobby() {
    GameModule::Links().navigateWidget = [](int centerWidget, int navigate) {
        if (MainLobbyView* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
            lobby->NavigateWidget(centerWidget, static_cast<NavigateType>(navigate), true);
        }
    };
}

} // namespace GameUI
