#pragma once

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

struct OutSideAttributeInfo {
    static constexpr int VER = 1;
    static constexpr std::string_view KEY = "OutSideAttributeInfo";

    int version = 0;
    BattleEchoInfo EchoInfo;
    std::vector<int> ExtraEntryArr;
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
};

struct TAData {
    std::vector<int> ReviveTime;
    std::vector<int> ActiveSkill;
    std::vector<int> PassiveSkill;
    std::shared_ptr<std::map<int, int>> PickItems;
};

struct SettleInfo {
    BattleEchoInfo EchoInfo;
    int SurvivalTime = 0;
    bool Pass = false;
    // The statistics' own map, shared rather than copied.
    std::shared_ptr<std::map<int, int>> PropList;
    int MonsterKills = 0;
    int BossKills = 0;
    TAData TaData;
    bool Dirty = false;
};

} // namespace AttributeBridge
