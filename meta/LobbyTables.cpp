#include "meta/LobbyTables.h"

#include "shell/ConfigMgr.h"

namespace GameModule {

namespace {

const GameConfig::Tables*& Installed() {
    static const GameConfig::Tables* tables = nullptr;
    return tables;
}

} // namespace

const GameConfig::Tables& LobbyTables() {
    const GameConfig::Tables* installed = Installed();
    return installed ? *installed : ConfigMgr::Instance().Tables();
}

void SetLobbyTables(const GameConfig::Tables* tables) {
    Installed() = tables;
}

} // namespace GameModule
