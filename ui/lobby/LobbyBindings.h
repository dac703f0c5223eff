#pragma once

// Declares the bound children of the lobby's windows.
void DeclareLobbyBindings();

namespace GameUI {
// Wires the modules' tab navigation and info bubbles to the lobby window.
void InstallLobby();
} // namespace GameUI
