#pragma once

namespace GameUI {

// Registers the battle dialogs with the battle procedures and gives them the battle's skills.
void InstallBattleWindows();

} // namespace GameUI
