#pragma once

#include "config/lobby/ItemTables.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the lobby hands to a battle and what a battle hands back; kept in the settings store.
namespace AttributeBridge {

enum class BattleType : int { MainLine = 0, Challenge = 1 };

struct BattleEchoInfo {
    BattleType Type = BattleType::MainLine;
    // Chapters are numbered from 1: a fresh player's battle is in the first.
    int Chapter = 1;
    int ChallengeRank = 0;
};

// Attribute ids (configuration attribute values) to values, and skill-extension entries.
struct ModuleAttributeInfo {
    std::map<int, float> AttrDic;
    std::vector<int> EntryArr;
    bool operator==(const ModuleAttributeInfo&) const = default;
};

// A fresh record: the values of both summed by id, and `a`'s entries followed by `b`'s.
ModuleAttributeInfo operator+(ModuleAttributeInfo a, const ModuleAttributeInfo& b);

struct OutSideAttributeInfo {
    static constexpr int VER = 1;
    static constexpr std::string_view KEY = "OutSideAttributeInfo";

    int version = 0;
    BattleEchoInfo EchoInfo;
    // The best survival time of a main-line chapter; -1 in a challenge.
    int MaxTime = 0;
    std::vector<int> ExtraEntryArr;
    ModuleAttributeInfo ModuleAttr;
    int WeaponsID = 0;
    // The battle-resume map, service class name -> saved state text; absent for a fresh battle.
    std::optional<std::map<std::string, std::string>> userData;

    // Sets version to VER and writes the record into the settings store under KEY.
    void Save();
    std::string ToJson() const;
    // False, leaving out untouched, when the text is not a record of this shape.
    static bool FromJson(const std::string& text, OutSideAttributeInfo& out);
    // The stored record when it is a battle to resume (version VER with a resume map); otherwise a
    // fresh one. A stored record that cannot be read is logged and ignored.
    static OutSideAttributeInfo LoadStored();
    // Removes the stored record: the battle can no longer be resumed.
    static void Clear();
};

// One settled reward.
struct SettlePropInfo {
    int PropID = 0;
    int PropCount = 0;
    GameConfig::Enum::PropQuality Quality = GameConfig::Enum::PropQuality::White;
    bool operator==(const SettlePropInfo&) const = default;
};

struct TAData {
    std::vector<int> ReviveTime;
    std::vector<int> ActiveSkill;
    std::vector<int> PassiveSkill;
    std::shared_ptr<std::map<int, int>> PickItems;
};

// Kept in the settings store under KEY until the lobby applies it.
struct SettleInfo {
    static constexpr std::string_view KEY = "BattleSettleInfo";

    BattleEchoInfo EchoInfo;
    int SurvivalTime = 0;
    bool Pass = false;
    // The statistics' own map, shared rather than copied.
    std::shared_ptr<std::map<int, int>> PropList;
    // Filled when the result window shows: the collected props as grants, and the pass rewards.
    std::optional<std::vector<SettlePropInfo>> RewardList;
    std::optional<std::vector<SettlePropInfo>> PassList;
    // Applied already, or nothing to apply.
    bool Dirty = false;
    int MonsterKills = 0;
    int BossKills = 0;
    TAData TaData;

    std::string ToJson() const;
    // False, leaving out untouched, when the text is not a record of this shape.
    static bool FromJson(const std::string& text, SettleInfo& out);
    // Writes the record into the settings store under KEY.
    void Save() const;
    // Nullopt when none is stored; one that cannot be read is logged and counts as none.
    static std::optional<SettleInfo> LoadStored();
};

} // namespace AttributeBridge
