#pragma once

#include "config/lobby/ItemTables.h"
#include "config/lobby/TipTables.h"

#include <memory>
#include <vector>

namespace GameConfig {
class Tables;
} // namespace GameConfig

// The rows of the lobby tables that the modules read, under the tables' own record names. The
// tables are filled by the configuration loader; until then (and in tests) a source is installed.
namespace GameModule {

// The modules use the lobby tables' own enumerations.
using PropQuality = GameConfig::Enum::PropQuality;
using MessageTip = GameConfig::Enum::MessageTip;

struct PropInfo {
    int PropID = 0;
    int Count = 0;
};

struct EquipmentGetParam {
    int ID = 0;
    int Level = 0;
    PropQuality Quality = PropQuality::White;
};

// Global tuning row 1 (TbOthers), the fields the player module reads.
struct Others {
    int EnegryReplyMax = 0;
    int EnegryStorageMax = 0;
    int EnegryReplyTime = 0;
};

// TbPlayerUpgrade row; its key is the level.
struct Upgrade {
    int ID = 0;
    float Exp = 0.0f;
    std::vector<PropInfo> PropArray;
};

// TbChapterMain row; its key is the chapter number, 1 to N.
struct ChapterMain {
    int ID = 0;
    int Enegry = 0;
    std::vector<int> TimeArr;
    std::vector<std::vector<PropInfo>> ChestPropRewards;
    std::vector<std::vector<EquipmentGetParam>> ChestEquipmentRewards;
    std::vector<PropInfo> ChapterPassRewards;
};

class LobbyConfig {
public:
    virtual ~LobbyConfig() = default;
    // Null when the table has no row 1.
    virtual const Others* GetOthers() const = 0;
    // Null for a level without a row (the top level).
    virtual const Upgrade* GetUpgrade(int level) const = 0;
    virtual const ChapterMain* GetChapterMain(int chapter) const = 0;
    virtual int ChapterCount() const = 0;
};

// Rows held in memory, in the tables' shape.
class TableLobbyConfig final : public LobbyConfig {
public:
    // The rows the modules read, copied out of the loaded configuration.
    static std::unique_ptr<TableLobbyConfig> FromTables(const GameConfig::Tables& tables);

    std::vector<Others> others;
    std::vector<Upgrade> upgrades;
    // In file order: chapter i is chapters[i - 1].
    std::vector<ChapterMain> chapters;

    const Others* GetOthers() const override;
    const Upgrade* GetUpgrade(int level) const override;
    const ChapterMain* GetChapterMain(int chapter) const override;
    int ChapterCount() const override { return static_cast<int>(chapters.size()); }
};

// The source in use. Unless one is installed, the loaded configuration's rows, taken at the first
// call (start-up loads the configuration before it creates the modules).
const LobbyConfig& Config();
// Null goes back to the loaded configuration.
void SetConfig(std::unique_ptr<LobbyConfig> config);

} // namespace GameModule
