#pragma once

// Declares the bound children of the shared popups.
void DeclareDialogBindings();

namespace GameUI {
// Wires the modules' message tips and item windows to the shared popups.
void InstallDialogs();
} // namespace GameUI
