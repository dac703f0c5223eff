/*
 * Checks the game's tables and assets against the rules the game relies on and gathers each breach
 * as a Finding instead of stopping at the first. CheckContent is the entry: it indexes the asset
 * names, loads the tables, hands both to CheckTables and then adds the timeline checks.
 * CheckTables runs its rules over one Walker, which holds the current file, row, key and field
 * path, so a rule has to enter its row or table before it reports. The asset index must be filled
 * first, since the walker's name checks look names up in it.
 */
#include "tools/checker/ContentCheck.h"

#include "config/battle/AttributeTables.h"
#include "config/battle/BulletTables.h"
#include "config/battle/EffectTables.h"
#include "config/battle/MapTables.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/JsonParse.h"
#include "shell/ConfigTable.h"
#include "shell/LocalizationTables.h"
#include "tools/checker/ContentWalk.h"
#include "tools/checker/EffectRulesCheck.h"
#include "tools/checker/LobbyCheck.h"
#include "tools/checker/TimelineCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>

namespace ContentCheck {

namespace {

constexpr std::string_view kManifest = "AssetManifest.json";
constexpr std::string_view kAtlasFolder = "Art/SpriteAtlas";

// No description file comes near this.
constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;

// Reads a JSON file of the assets folder; a broken one is a finding and reads as null.
GameConfig::Json ReadJson(const std::filesystem::path& path, const std::string& name,
                          std::vector<Finding>& findings) {
    std::error_code error;
    // A file that isn't there reads as null without a finding, so a caller can treat it as
    // optional.
    if (!std::filesystem::exists(path, error)) {
        return nullptr;
    }
    // The size is tested before the read, so an oversized file never gets into memory. 16u << 20
    // is 16,777,216 bytes; a file of exactly that size still passes.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxJsonBytes) {
        findings.push_back(
            {name, -1, {}, {}, fmt::format("unreadable or larger than {} bytes", kMaxJsonBytes)});
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::Result<GameConfig::Json> parsed = engine::ParseOrderedJson(text);
    if (!parsed) {
        findings.push_back({name, -1, {}, {}, parsed.Message()});
        return nullptr;
    }
    return std::move(parsed).Value();
}

// The first `IsMax` level ends the hero's levels; every level from 1 up to it needs its row.
void CheckHeroLevels(Walker& walker) {
    const auto& levels = walker.tables.InHeroUpgrade();
    // A missing row has no index to report, so the finding goes to the table as a whole.
    walker.EnterTable("InHeroUpgrade");
    // No upper limit is needed, because a missing row ends the loop just as IsMax does. With rows
    // 1, 2 and 4 and no IsMax before the gap, it reports level 3 and stops, so one gap gives one
    // finding. Rows past the first IsMax are not looked at.
    for (std::int32_t level = 1;; ++level) {
        const auto* row = levels.GetOrDefault(level);
        if (row == nullptr) {
            walker.Report(fmt::format("no row for level {} before a level with IsMax", level));
            return;
        }
        if (row->IsMax) {
            return;
        }
    }
}

// Rows that the code names by number.
void CheckNamedRows(Walker& walker) {
    const GameConfig::Tables& tables = walker.tables;
    RequireRow(walker, tables.InHero(), "InHero", 1);
    RequireRow(walker, tables.InEffectCure(), "InEffectCure", 1);
    RequireRow(walker, tables.InItem(), "InItem", 1005001);
    RequireRow(walker, tables.InItem(), "InItem", 1004002);
    RequireRow(walker, tables.InMonster(), "InMonster", 1002);
    // This rule goes by position, not by id, so RequireRow can't express it.
    if (tables.InWeapon().DataList().empty()) {
        walker.EnterTable("InWeapon");
        walker.Report("the default weapon is the first row, and there is none");
    }
    CheckHeroLevels(walker);
}

void CheckSkills(Walker& walker) {
    using GameConfig::Enum::SkillType;
    const auto& skills = walker.tables.InSkill().DataList();
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const auto& skill = *skills[i];
        // Entered before the tests because two of them can report on the same row. The loops below
        // enter a row only once it has failed.
        walker.EnterRow("InSkill", i, std::to_string(skill.ID));
        // WEAPON_ENERGY counts as a weapon too: such a skill needs an InWeapon row by its WeaponID
        // and an InSkillEnergy row by its own ID, and can give two findings.
        bool weapon = skill.Type == SkillType::WEAPON || skill.Type == SkillType::WEAPON_ENERGY;
        if (weapon && walker.tables.InWeapon().GetOrDefault(skill.WeaponID) == nullptr) {
            walker.Report(fmt::format("weapon skill names no InWeapon row ({})", skill.WeaponID));
        }
        if (skill.Type == SkillType::WEAPON_ENERGY &&
            walker.tables.InSkillEnergy().GetOrDefault(skill.ID) == nullptr) {
            walker.Report("energy weapon skill has no InSkillEnergy row of its ID");
        }
    }
    const auto& entries = walker.tables.InSkillExt().DataList();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = *entries[i];
        // The lobby reads the attribute row of a MOD_ATTR entry under the entry's own id.
        if (entry.Effect.Type == GameConfig::Enum::EffectType::MOD_ATTR && entry.Effect.ID != entry.ID) {
            // Entry 7 with a MOD_ATTR effect of ID 9 ends here; with ID 7 it passes. Other effect
            // types aren't held to this.
            walker.EnterRow("InSkillExt", i, std::to_string(entry.ID));
            walker.Report("a MOD_ATTR entry's Effect.ID must equal its ID");
        }
    }
    const auto& weapons = walker.tables.InWeapon().DataList();
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const auto* group = walker.tables.InSkillGroup().GetOrDefault(weapons[i]->SkilGroup);
        // The pool holds each group once; a weapon's group joins it at the start of a battle.
        if (group != nullptr && group->Weight > 0) {
            // A Weight above 0 means the group is in the pool already, before the weapon adds it.
            // The finding sits on the weapon's row though the weight is in InSkillGroup, hence the
            // group's id in the message.
            walker.EnterRow("InWeapon", i, std::to_string(weapons[i]->ID));
            walker.Report(fmt::format("skill group {} of a weapon must have Weight 0 or less", group->ID));
        }
    }
}

void CheckUnits(Walker& walker) {
    const auto& heroes = walker.tables.InHero().DataList();
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        std::set<std::int32_t> seen;
        for (const auto& attribute : heroes[i]->Attributes) {
            // insert().second is false when the type is already in this hero's set, so types 1, 2,
            // 1, 1 give two findings, at the third and the fourth entry.
            if (!seen.insert(static_cast<std::int32_t>(attribute.Type)).second) {
                walker.EnterRow("InHero", i, std::to_string(heroes[i]->ID));
                walker.Report(
                    fmt::format("attribute {} given twice", static_cast<std::int32_t>(attribute.Type)));
            }
        }
    }
    using GameConfig::Enum::MonsterType;
    using GameConfig::Enum::SkillType;
    const auto& monsters = walker.tables.InMonster().DataList();
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        const auto& monster = *monsters[i];
        if (monster.Type != MonsterType::BOSS1 && monster.Type != MonsterType::BOSS2 &&
            monster.Type != MonsterType::BOSS3) {
            continue;
        }
        for (int id : monster.Skills) {
            // An id without an InSkill row is passed over, as this rule needs the row's Type.
            const auto* skill = walker.tables.InSkill().GetOrDefault(id);
            // A boss casts one skill at a time until it ends; one that never ends keeps it casting.
            if (skill != nullptr && skill->Type != SkillType::ONCE && skill->Type != SkillType::ANIMATION) {
                walker.EnterRow("InMonster", i, std::to_string(monster.ID));
                walker.Report(fmt::format("boss skill {} is of kind {}, which never ends by itself; a boss "
                                          "skill must be ONCE or ANIMATION",
                                          id, EnumName(skill->Type)));
            }
        }
    }
}

void CheckMaps(Walker& walker) {
    const auto& maps = walker.tables.InMap().DataList();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const auto& map = *maps[i];
        walker.EnterRow("InMap", i, std::to_string(map.ID));
        // Longer lists pass; only a shorter one is reported. With 3 InitItems, 3 ItemCont and 2
        // ItemRnage, the third item has no ItemRnage entry and the map is reported.
        if (map.ItemCont.size() < map.InitItems.size() || map.ItemRnage.size() < map.InitItems.size()) {
            walker.Report("ItemCont and ItemRnage need an entry for every InitItems entry");
        }
    }
    // A battle entry's effects and its challenge-screen text share one id.
    const auto& entries = walker.tables.InMapEffect().DataList();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (walker.tables.InEffectDebuff().GetOrDefault(entries[i]->ID) == nullptr) {
            walker.EnterRow("InMapEffect", i, std::to_string(entries[i]->ID));
            walker.Report("no InEffectDebuff row with this ID");
        }
    }
    // The same test the other way round. The loop above goes over InMapEffect only, so it can't
    // see a debuff row that lacks its partner there.
    const auto& debuffs = walker.tables.InEffectDebuff().DataList();
    for (std::size_t i = 0; i < debuffs.size(); ++i) {
        if (walker.tables.InMapEffect().GetOrDefault(debuffs[i]->ID) == nullptr) {
            walker.EnterRow("InEffectDebuff", i, std::to_string(debuffs[i]->ID));
            walker.Report("no InMapEffect row with this ID");
        }
    }
}

// The lucky coin box draws its rewards from the coin groups of the pool.
void CheckLuckyBoxes(Walker& walker) {
    using GameConfig::Enum::SkillGroupType;
    // Group types are bit sets, so one group can be COIN and RESUME at once. A plain == would miss
    // a group that has COIN among other bits.
    const auto has = [](SkillGroupType type, SkillGroupType bit) {
        return (static_cast<int>(type) & static_cast<int>(bit)) != 0;
    };
    const auto& groups = walker.tables.InSkillGroup().DataList();
    // Worked out once, since the pool doesn't depend on the map. A group counts if it is in the
    // pool (Weight above 0), has the COIN bit and lacks the RESUME bit; an empty table gives
    // false.
    const bool coinGroup = std::any_of(groups.begin(), groups.end(), [&has](const auto* group) {
        return group->Weight > 0 && has(group->Type, SkillGroupType::COIN) &&
               !has(group->Type, SkillGroupType::RESUME);
    });
    const auto& maps = walker.tables.InMap().DataList();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (maps[i]->HasLuckyCoin && !coinGroup) {
            walker.EnterRow("InMap", i, std::to_string(maps[i]->ID));
            walker.Report(
                "a map with lucky coin boxes needs a COIN group that is no RESUME group in the skill pool");
        }
    }
}

// The auto parameter makes this a template, so one body serves each sheet whose rows have ID, EN
// and CNT. The ID is text there and goes in as the key without to_string.
void CheckTextSheets(Walker& walker, const auto& table, std::string_view name) {
    const auto& rows = table.DataList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->EN.empty() || rows[i]->CNT.empty()) {
            walker.EnterRow(name, i, rows[i]->ID);
            walker.Report("a text needs its English and traditional-Chinese columns");
        }
    }
}

} // namespace

// Builds one line such as "X row 3 (7) Skills[1]: message". Parts that are unset are left out, so
// a finding about a whole file reads "X: message". Rows count from 0, so the test has to let 0
// through.
std::string Finding::Text() const {
    std::string text = file;
    if (row >= 0) {
        text += fmt::format(" row {}", row);
        if (!key.empty()) {
            text += fmt::format(" ({})", key);
        }
    }
    if (!field.empty()) {
        text += " " + field;
    }
    return text + ": " + message;
}

// Goes in three steps: the files on disk, the manifest, the atlas descriptions. The second needs
// the first complete, because a manifest name counts as wrong when its file is already in assets_.
AssetIndex AssetIndex::Load(const std::filesystem::path& assetsRoot, std::vector<Finding>& findings) {
    AssetIndex index;
    std::error_code error;
    // Stepping with increment(error) instead of ++ reports a directory that can't be read through
    // error, which ends the loop, rather than by an exception.
    for (auto it = std::filesystem::recursive_directory_iterator(assetsRoot, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file()) {
            continue;
        }
        std::filesystem::path rel = std::filesystem::relative(it->path(), assetsRoot, error);
        // Only the last extension goes: Sound/a/hit.ogg becomes Sound/a/hit. Files that differ
        // only in extension share one name, which the set holds once. generic_string gives forward
        // slashes on every platform, like the logical paths that Walker builds.
        index.assets_.insert((rel.parent_path() / rel.stem()).generic_string());
    }
    GameConfig::Json manifest = ReadJson(assetsRoot / kManifest, std::string(kManifest), findings);
    if (manifest.is_object() && manifest.contains("assets") && manifest["assets"].is_array()) {
        for (const auto& entry : manifest["assets"]) {
            if (!entry.is_string()) {
                findings.push_back({std::string(kManifest), -1, {}, {}, "every entry must be a name"});
                continue;
            }
            const std::string name = entry.get<std::string>();
            if (index.assets_.contains(name)) {
                findings.push_back(
                    {std::string(kManifest),
                     -1,
                     {},
                     {},
                     fmt::format("\"{}\" exists; the list names only what is still to come", name)});
            } else {
                // Kept apart from assets_, though HasAsset accepts a name from either set. A name
                // listed twice is held once and gives no finding.
                index.toCome_.insert(name);
            }
        }
    } else if (!manifest.is_null()) {
        // Reached only for a manifest that isn't null: a missing file is allowed, and ReadJson has
        // already reported one it couldn't read.
        findings.push_back({std::string(kManifest), -1, {}, {}, "needs an \"assets\" array of names"});
    }
    for (auto it = std::filesystem::recursive_directory_iterator(assetsRoot / kAtlasFolder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") {
            continue;
        }
        std::filesystem::path rel = std::filesystem::relative(it->path(), assetsRoot / kAtlasFolder, error);
        // An atlas is named by its path below the atlas folder, without extension:
        // Art/SpriteAtlas/ui/icons.json gives ui/icons.
        std::string atlas = (rel.parent_path() / rel.stem()).generic_string();
        GameConfig::Json description =
            ReadJson(it->path(), std::string(kAtlasFolder) + "/" + rel.generic_string(), findings);
        if (!description.is_object() || !description.contains("sprites") ||
            !description["sprites"].is_array()) {
            continue;
        }
        for (const auto& sprite : description["sprites"]) {
            if (sprite.is_object() && sprite.contains("name") && sprite["name"].is_string()) {
                // Atlas and sprite become one key, such as ui/icons#coin. HasSprite has to build
                // it the same way.
                index.sprites_.insert(atlas + "#" + sprite["name"].get<std::string>());
            }
        }
    }
    return index;
}

bool AssetIndex::HasAsset(std::string_view logicalPath) const {
    return assets_.contains(logicalPath) || toCome_.contains(logicalPath);
}

bool AssetIndex::HasSprite(std::string_view atlas, std::string_view sprite) const {
    return sprites_.contains(fmt::format("{}#{}", atlas, sprite));
}

// Takes the walker's current place as it stands. Path segments are joined with dots, but an index
// is attached directly: Effects, [2], Params gives Effects[2].Params.
void Walker::Report(std::string message) {
    std::string field;
    for (const auto& segment : path_) {
        if (!field.empty() && !segment.starts_with("[")) {
            field += ".";
        }
        field += segment;
    }
    findings_.push_back({file_, row_, key_, field, std::move(message)});
}

// Starts a new place and clears the path, so no FieldScope or IndexScope may be open: its
// destructor would then pop an empty list.
void Walker::EnterRow(std::string_view table, std::size_t index, std::string key) {
    file_ = GameConfig::TableFileName(table);
    row_ = static_cast<long long>(index);
    key_ = std::move(key);
    path_.clear();
}

void Walker::EnterTable(std::string_view table) {
    file_ = GameConfig::TableFileName(table);
    // Without the reset of row and key, a finding about the table would show the row entered
    // before it.
    row_ = -1;
    key_.clear();
    path_.clear();
}

void Walker::NonEmpty(std::string_view field, std::size_t size) {
    if (size == 0) {
        // The field is on the path only for this report, so later findings of the same row don't
        // carry it.
        EnterPath(std::string(field));
        Report("the game indexes this list; it may not be empty");
        LeavePath();
    }
}

void Walker::Text(std::string_view sheet, const std::string& text) {
    if (text.empty()) {
        return;
    }
    // A sheet name other than UI or MessageTip is looked up in LocalzationCommon, so a further
    // sheet needs a case of its own here.
    bool found = sheet == "UI"           ? tables.LocalzationUI().GetOrDefault(text) != nullptr
                 : sheet == "MessageTip" ? tables.LocalzationMessageTip().GetOrDefault(text) != nullptr
                                         : tables.LocalzationCommon().GetOrDefault(text) != nullptr;
    if (!found) {
        Report(fmt::format("text \"{}\" has no row in the {} sheet", text, sheet));
    }
}

void Walker::CheckName(std::string_view kind, const std::string& logical, std::string_view name) {
    // The bare name is tested, not the joined path, and it is tested first: a name that fails is
    // never looked up, so one reference gives at most one finding.
    if (!engine::Assets::IsSafePath(name)) {
        Report(fmt::format("{} name \"{}\" must be relative and stay inside the assets", kind, name));
    } else if (!assets_.HasAsset(logical)) {
        Report(fmt::format("{} \"{}\" resolves to nothing", kind, logical));
    }
}

void Walker::Asset(std::string_view folder, const std::string& name) {
    // An empty name isn't skipped here, unlike in Sprite and Sound.
    CheckName("asset", fmt::format("{}/{}", folder, name), name);
}

void Walker::Resource(std::string_view folder, GameConfig::Enum::ResourceType type, const std::string& name) {
    using GameConfig::Enum::ResourceType;
    // FRAME with folder Hero and name a is looked up as Art/Frame/Hero/a, PREFAB as
    // Templates/Hero/a. Other types are not checked.
    if (type == ResourceType::FRAME || type == ResourceType::PREFAB) {
        std::string_view kind = type == ResourceType::FRAME ? "Art/Frame" : "Templates";
        CheckName("art", fmt::format("{}/{}/{}", kind, folder, name), name);
    }
}

void Walker::Sprite(std::string_view atlas, const std::string& name) {
    if (!name.empty() && !assets_.HasSprite(atlas, name)) {
        Report(fmt::format("sprite \"{}\" is not in atlas {}", name, atlas));
    }
}

void Walker::Sprite(std::string_view atlas, std::int32_t id) {
    // 0 and below mean no sprite; 12 is looked up under the name "12".
    if (id > 0) {
        Sprite(atlas, std::to_string(id));
    }
}

void Walker::Sound(std::string_view folder, const std::string& name) {
    if (!name.empty()) {
        CheckName("sound", fmt::format("Sound/{}/{}", folder, name), name);
    }
}

std::vector<Finding> CheckTables(const GameConfig::Tables& tables, const AssetIndex& assets) {
    std::vector<Finding> findings;
    Walker walker(tables, assets, findings);
    // The order of these calls is the order of the findings in the result.
    WalkTables(walker);
    CheckNamedRows(walker);
    CheckSkills(walker);
    CheckUnits(walker);
    CheckMaps(walker);
    CheckLuckyBoxes(walker);
    CheckEffectRules(walker);
    CheckLobby(walker);
    CheckTextSheets(walker, tables.LocalzationCommon(), "LocalzationCommon");
    CheckTextSheets(walker, tables.LocalzationUI(), "LocalzationUI");
    CheckTextSheets(walker, tables.LocalzationMessageTip(), "LocalzationMessageTip");
    return findings;
}

std::vector<Finding> CheckContent(const std::filesystem::path& assetsRoot) {
    std::vector<Finding> findings;
    AssetIndex assets = AssetIndex::Load(assetsRoot, findings);
    engine::Result<GameConfig::Tables> tables = GameConfig::Tables::Load(
        [&assetsRoot](const std::string& name) { return GameConfig::ReadTableFile(assetsRoot, name); });
    if (!tables) {
        // The error reads "<file>: <what is wrong>"; no table's file name holds a colon.
        const std::string& error = tables.Message();
        const std::size_t colon = error.find(": ");
        // Splits the error into file and message. In "a.json: bad row" the colon is at 6, so the
        // file is the first 6 characters and the message starts at 8, past the colon and the
        // space.
        findings.push_back({error.substr(0, colon), -1, {}, {}, error.substr(colon + 2)});
        // The rules below need loaded tables, so only this finding and those of the asset index
        // are returned.
        return findings;
    }
    try {
        // Appended before the timeline checks run, so an exception there leaves these findings in
        // the list.
        std::vector<Finding> more = CheckTables(*tables, assets);
        findings.insert(findings.end(), more.begin(), more.end());
        std::vector<Finding> timelines = CheckTimelines(*tables, TimelineFiles(assetsRoot));
        findings.insert(findings.end(), timelines.begin(), timelines.end());
    } catch (const std::exception& error) {
        // A rule that trips over data it did not expect still ends in a report, not a crash.
        findings.push_back({"content_check", -1, {}, {}, fmt::format("stopped early: {}", error.what())});
    }
    return findings;
}

} // namespace ContentCheck
