#include "meta/LobbyConfig.h"

namespace GameModule {

namespace {

std::unique_ptr<LobbyConfig>& Installed() {
    static std::unique_ptr<LobbyConfig> config = std::make_unique<TableLobbyConfig>();
    return config;
}

} // namespace

const Others* TableLobbyConfig::GetOthers() const {
    return others.empty() ? nullptr : &others.front();
}

const Upgrade* TableLobbyConfig::GetUpgrade(int level) const {
    for (const Upgrade& row : upgrades)
        if (row.ID == level)
            return &row;
    return nullptr;
}

const ChapterMain* TableLobbyConfig::GetChapterMain(int chapter) const {
    for (const ChapterMain& row : chapters)
        if (row.ID == chapter)
            return &row;
    return nullptr;
}

const LobbyConfig& Config() {
    return *Installed();
}

void SetConfig(std::unique_ptr<LobbyConfig> config) {
    Installed() = config ? std::move(config) : std::make_unique<TableLobbyConfig>();
}

} // namespace GameModule
