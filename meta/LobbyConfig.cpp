/*
 * Keeps one process-wide configuration object, built from the loaded tables on first use and
 * handed out by reference afterwards. Table rows are copied into the object's own vectors, so
 * later lookups scan those copies and not the tables. An installed replacement takes the place of
 * the built one.
 */
#include "meta/LobbyConfig.h"

#include "shell/ConfigMgr.h"

namespace GameModule {

namespace {

// A function-local static is constructed on first call, so both accessors below can rely on it
// whatever the initialization order of other files.
std::unique_ptr<LobbyConfig>& Installed() {
    static std::unique_ptr<LobbyConfig> config;
    return config;
}

std::vector<PropInfo> Props(const std::vector<GameConfig::Struct::PropInfo>& props) {
    std::vector<PropInfo> converted;
    for (const auto& prop : props)
        converted.push_back({prop.PropID, prop.Count});
    return converted;
}

std::vector<EquipmentGetParam> Equipment(const std::vector<GameConfig::Struct::EquipmentGetParam>& params) {
    std::vector<EquipmentGetParam> converted;
    for (const auto& param : params)
        converted.push_back({param.ID, param.Level, static_cast<PropQuality>(param.Quality)});
    return converted;
}

} // namespace

// Rows keep the table's order. Chapter rewards stay nested by rank, so the outer index of each
// chest list is the rank's position in the row.
std::unique_ptr<TableLobbyConfig> TableLobbyConfig::FromTables(const GameConfig::Tables& tables) {
    auto config = std::make_unique<TableLobbyConfig>();
    // Only row 1 of this table is used; without it the list stays empty and GetOthers answers
    // null.
    if (const auto* others = tables.TbOthers().GetOrDefault(1))
        config->others.push_back({others->EnegryReplyMax, others->EnegryStorageMax, others->EnegryReplyTime});
    for (const auto* row : tables.TbPlayerUpgrade().DataList())
        config->upgrades.push_back({row->ID, row->Exp, Props(row->PropArray)});
    for (const auto* row : tables.TbChapterMain().DataList()) {
        ChapterMain chapter;
        chapter.ID = row->ID;
        chapter.Enegry = row->Enegry;
        chapter.TimeArr = row->TimeArr;
        for (const auto& rank : row->ChestPropRewards)
            chapter.ChestPropRewards.push_back(Props(rank));
        for (const auto& rank : row->ChestEquipmentRewards)
            chapter.ChestEquipmentRewards.push_back(Equipment(rank));
        chapter.ChapterPassRewards = Props(row->ChapterPassRewards);
        config->chapters.push_back(std::move(chapter));
    }
    return config;
}

const Others* TableLobbyConfig::GetOthers() const {
    return others.empty() ? nullptr : &others.front();
}

// Matches the row's ID, not its position, so gaps in the table are harmless; null means no row for
// that level. The pointer is into this object's vector and ends with it.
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
    std::unique_ptr<LobbyConfig>& installed = Installed();
    if (!installed)
        installed = TableLobbyConfig::FromTables(ConfigMgr::Instance().Tables());
    return *installed;
}

// Destroys the previous configuration, so references and row pointers taken from it must not be
// kept across this call. Passing null makes the next Config() build from the tables again.
void SetConfig(std::unique_ptr<LobbyConfig> config) {
    Installed() = std::move(config);
}

} // namespace GameModule
