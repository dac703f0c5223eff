/*
 * Passes bubble requests on to the lobby window if there is one; for a list of props the bubble is
 * that of its first entry, and an empty list asks for nothing.
 */
#include "ui/dialogs/LobbyBubbles.h"

#include "ui/core/UIMgr.h"
#include "ui/lobby/MainLobbyView.h"

namespace GameUI {

void ShowItemBubble(glm::vec3 position, int propId, glm::vec3 offset) {
    if (auto* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
        lobby->ShowInfoBubble(position, propId, nullptr, offset);
    }
}

void ShowPropsBubble(glm::vec3 position, const std::vector<std::pair<int, int>>& props, glm::vec3 offset) {
    if (!props.empty()) {
        ShowItemBubble(position, props.front().first, offset);
    }
}

} // namespace GameUI
