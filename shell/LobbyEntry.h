#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "shell/GameEntry.h"

namespace GameEntry {

// The lobby: its main window is all it shows.
class LobbyEntry : public IGameEntry {
public:
    static constexpr const char* MainLobbyViewPath = "Prefab/UI/Lobby/View/MainLobbyView";

    void OnEnter() override;
    void OnLeave() override;

private:
    engine::Handle<engine::SceneObject> view;
};

} // namespace GameEntry
