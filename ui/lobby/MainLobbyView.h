#pragma once

#include "ui/core/UIWindow.h"

#include <string>

namespace GameUI {

// The lobby's main window, opened by the lobby entry; for now its layout is all it has.
class MainLobbyView : public UIWindow {
public:
    std::string UIPath() const override { return "Lobby/View/"; }
};

} // namespace GameUI
