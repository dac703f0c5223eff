#pragma once

#include "shell/Tables.h"

#include <memory>

namespace GameModule {

// The lobby tables the modules read in full: the loaded configuration, unless a set is installed
// (tests install their own rows).
const GameConfig::Tables& LobbyTables();
// Null goes back to the loaded configuration.
void SetLobbyTables(std::unique_ptr<GameConfig::Tables> tables);

} // namespace GameModule
