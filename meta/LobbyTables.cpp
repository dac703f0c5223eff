/*
 * Chooses on each call between an installed table set, which it owns, and the loaded
 * configuration, so a swap ends references to the former set.
 */
#include "meta/LobbyTables.h"

#include "shell/ConfigMgr.h"

namespace GameModule {

namespace {

std::unique_ptr<GameConfig::Tables>& Installed() {
    static std::unique_ptr<GameConfig::Tables> tables;
    return tables;
}

} // namespace

const GameConfig::Tables& LobbyTables() {
    const auto& installed = Installed();
    return installed ? *installed : ConfigMgr::Instance().Tables();
}

void SetLobbyTables(std::unique_ptr<GameConfig::Tables> tables) {
    Installed() = std::move(tables);
}

} // namespace GameModule
