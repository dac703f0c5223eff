#pragma once

namespace GameUI {

// Registers the battle dialogs with the battle procedures.
void InstallBattleWindows();

} // namespace GameUI
