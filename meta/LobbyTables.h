#pragma once

#include "shell/Tables.h"

namespace GameModule {

// The lobby tables the modules read in full: the loaded configuration, unless a set is installed
// (tests install their own rows).
const GameConfig::Tables& LobbyTables();
// Borrowed until replaced; null goes back to the loaded configuration.
void SetLobbyTables(const GameConfig::Tables* tables);

} // namespace GameModule
