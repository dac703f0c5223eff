/*
 * Opens the lobby's main window from its template on entering and destroys it on leaving.
 */
#include "shell/LobbyEntry.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace GameEntry {

void LobbyEntry::OnEnter() {
    const auto layout = engine::Assets::Instance().LoadTemplate(MainLobbyViewPath);
    if (!layout) {
        engine::log::Error("lobby main window {} cannot be opened", MainLobbyViewPath);
        return;
    }
    view = engine::Scene::Main().Instantiate(*layout);
}

void LobbyEntry::OnLeave() {
    // Something else may have destroyed the window, or begun to, before the lobby is left.
    if (engine::SceneObject* open = view.Get(); open != nullptr && !open->Destroying())
        open->Destroy();
    view.Reset();
}

} // namespace GameEntry
