/*
 * Connects the lobby to the rest of the game: one function declares widget bindings, the other
 * stores callbacks in the shared module links. Each callback looks up the lobby window when it is
 * called and does nothing without one, so no window pointer is kept.
 */
#include "ui/lobby/LobbyBindings.h"

#include "meta/ModuleLinks.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/ChallengeWidget.h"
#include "ui/lobby/MainLobbyView.h"
#include "ui/lobby/TalentWidget.h"

void DeclareLobbyBindings() {
    GameUI::MainLobbyView::DeclareBindings();
    // MainLobbyView's own declaration covers the shop, equipment and combat tabs but not challenge
    // and talent, so those two are declared here.
    GameUI::ChallengeWidget::DeclareBindings();
    GameUI::TalentWidget::DeclareBindings();
}

namespace GameUI {

void InstallLobby() {
    GameModule::Links().navigateWidget = [](int centerWidget, int navigate) {
        if (MainLobbyView* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
            lobby->NavigateWidget(centerWidget, static_cast<NavigateType>(navigate), true);
        }
    };
    GameModule::Links().showInfoBubble = [](glm::vec3 pos, int id, std::function<void()> onDismiss,
                                            glm::vec3 offset) {
        if (MainLobbyView* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
            lobby->ShowInfoBubble(pos, id, std::move(onDismiss), offset);
        }
    };
    GameModule::Links().showInfoPropBubble = [](glm::vec3 pos, const std::vector<std::pair<int, int>>& props,
                                                glm::vec3 offset) {
        if (MainLobbyView* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
            lobby->ShowInfoPropBubble(pos, props, offset);
        }
    };
}

} // namespace GameUI
