/*
 * Tests unlock rules, talent progress and the tip and red-dot tables. An unlock rule is evaluated
 * through a callback that answers one condition at a time, so the tests can supply a player state
 * without a player object and record which conditions were asked. Talent tests use five short rows
 * whose sums can be done by hand, plus extreme values for overflow.
 */
#include "LobbyFixture.h"
#include "config/lobby/TalentLookup.h"
#include "config/lobby/TalentTables.h"
#include "config/lobby/TipTables.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace LobbyTest;
using GameConfig::Enum::Attribute;

// Builds a rule from its two nested lists. Each inner list of kinds is one group, and the
// thresholds sit at the same places in the parameter list. The key spellings are those the record
// reads.
GameConfig::Player::FunctionUnlock Rule(Json tpye, Json parameter) {
    return ReadRow<GameConfig::Player::FunctionUnlock>(Json{
        {"ID", 1001}, {"UnLockType", 1}, {"Tpye", std::move(tpye)}, {"parameter", std::move(parameter)}});
}

// Keys are matched by case, so the same value under a capitalised key counts as missing.
TEST(UnlockTables, ParameterIsReadFromItsLowerCaseKey) {
    Json row = ShippedRow("tbfunctionunlock");
    row["Parameter"] = row["parameter"];
    row.erase("parameter");
    EXPECT_EQ(ReadError<GameConfig::Player::FunctionUnlock>(row), "parameter: missing member");
    EXPECT_EQ(GameConfig::Player::FunctionUnlock::TypeID, GameConfig::TypeIdOf("Player.FunctionUnlock"));
}

TEST(UnlockTables, RulesHoldWhenOneGroupHoldsEntirely) {
    // Player level 5, chapter 3 unlocked, best survival 600 s.
    std::vector<std::pair<int, double>> asked;
    auto holds = [&asked](int level, int chapter, int seconds) {
        // The three values are captured by copy because they are parameters of the outer lambda
        // and are gone once it returns.
        return [&asked, level, chapter, seconds](std::int32_t kind, double threshold) {
            asked.emplace_back(kind, threshold);
            switch (kind) {
            case 1:
                return threshold <= level;
            case 2:
                return threshold <= chapter;
            case 4:
                // The survival threshold is in minutes, the player's record in seconds: 10 * 60 =
                // 600.
                return threshold * 60 <= seconds;
            default:
                return false;
            }
        };
    };
    // Reads as level 5 and chapter 3, or 10 minutes of survival. One complete group is enough, but
    // a half-met group does not count.
    auto rule = Rule(Json::parse("[[1, 2], [4]]"), Json::parse("[[5, 3], [10]]"));
    EXPECT_EQ(GameConfig::EvaluateUnlock(rule, holds(5, 3, 0)), true);
    EXPECT_EQ(GameConfig::EvaluateUnlock(rule, holds(4, 3, 0)), false);
    asked.clear();
    EXPECT_EQ(GameConfig::EvaluateUnlock(rule, holds(1, 1, 600)), true);
    // All three conditions are asked although the first already fails its group, so a group is not
    // cut short at its first failure.
    EXPECT_EQ(asked.size(), 3u);
    // When the two lists differ in shape, in the number of groups or inside one, the rule has no
    // answer, which is distinct from being locked. An empty rule and a kind the callback does not
    // know both give false.
    EXPECT_EQ(
        GameConfig::EvaluateUnlock(Rule(Json::parse("[[1]]"), Json::parse("[[5], [3]]")), holds(9, 9, 9)),
        std::nullopt);
    EXPECT_EQ(GameConfig::EvaluateUnlock(Rule(Json::parse("[[1, 2]]"), Json::parse("[[5]]")), holds(9, 9, 9)),
              std::nullopt);
    EXPECT_EQ(GameConfig::EvaluateUnlock(Rule(Json::array(), Json::array()), holds(9, 9, 9)), false);
    EXPECT_EQ(GameConfig::EvaluateUnlock(Rule(Json::parse("[[7]]"), Json::parse("[[0]]")), holds(9, 9, 9)),
              false);
}

// Makes a level 1 talent row whose entry equals its id. A vitalEntry of 0 marks a talent without a
// vital entry.
Json Talent(int id, int attribute, int value, int vitalEntry) {
    return {{"ID", id},
            {"Level", 1},
            {"Entry", id},
            {"GoldCoin", 100},
            {"NormallDesc", 1},
            {"AttributeType", attribute},
            {"AttributeValue", value},
            {"IconSource", 0},
            {"VitalEntry", vitalEntry},
            {"TalentPoint", 1},
            {"VitalDesc", 101},
            {"VitalIconSource", 0}};
}

// Progress is the id of the last talent gained, and that talent is included. Progress 3 gives
// damage 50 + 30 = 80 and hp 10, leaving out the 5 hp of talent 4. The next vital talent must lie
// strictly beyond the progress, so 2 leads to 5 and 5 to nothing.
TEST(TalentTables, ProgressSumsAttributesAndCollectsVitalEntries) {
    Json rows = Json::array({Talent(1, 1, 50, 0), Talent(2, 0, 10, 10101), Talent(3, 1, 30, 0),
                             Talent(4, 0, 5, 0), Talent(5, 5, 1, 10102)});
    auto tables = TablesWith({{"tbtalententry", rows}});
    auto sums = GameConfig::GetTalentAttributes(*tables, 3);
    EXPECT_EQ(sums, (std::map<Attribute, std::int32_t>{{Attribute::HP, 10}, {Attribute::DAMAGE, 80}}));
    EXPECT_EQ(GameConfig::GetNextVitalTalent(*tables, 0)->ID, 2);
    EXPECT_EQ(GameConfig::GetNextVitalTalent(*tables, 2)->ID, 5);
    EXPECT_EQ(GameConfig::GetNextVitalTalent(*tables, 5), nullptr);
    EXPECT_EQ(GameConfig::GetTalentEntries(*tables, 5), (std::vector<std::int32_t>{10101, 10102}));
    EXPECT_TRUE(GameConfig::GetTalentEntries(*tables, 1).empty());

    // Two talents at the 32-bit limit would overflow a plain sum. Each total stops at the nearest
    // end of the range instead of wrapping to the other sign.
    const int big = std::numeric_limits<std::int32_t>::max();
    auto large = TablesWith({{"tbtalententry", Json::array({Talent(1, 1, big, 0), Talent(2, 1, big, 0),
                                                            Talent(3, 0, -big, 0), Talent(4, 0, -big, 0)})}});
    EXPECT_EQ(GameConfig::GetTalentAttributes(*large, 4),
              (std::map<Attribute, std::int32_t>{{Attribute::HP, std::numeric_limits<std::int32_t>::min()},
                                                 {Attribute::DAMAGE, big}}));
}

TEST(TalentTables, ShippedTipsResolve) {
    auto tables = TablesWith();
    for (const auto* row : tables->TbTalentEntry().DataList()) {
        EXPECT_NE(tables->TbTalentContent().GetOrDefault(row->NormallDesc), nullptr) << row->ID;
        // Only talents with a vital entry need a text for it, so VitalDesc may point nowhere on
        // the others.
        if (row->VitalEntry > 0) {
            EXPECT_NE(tables->TbTalentContent().GetOrDefault(row->VitalDesc), nullptr) << row->ID;
        }
    }
    Json content = ShippedRow("tbtalentcontent");
    content["Title"] = 3;
    EXPECT_EQ(ReadError<GameConfig::Player::TalentContent>(content), "Title: expected string, found number");
}

TEST(TipTables, RedDotsAndTipsCoverTheIdsTheCodeUses) {
    auto tables = TablesWith();
    // These tip ids are literals in code, so removing one from the table has to fail here.
    for (int tip : {0, 1, 4, 6, 8, 10, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 27}) {
        EXPECT_NE(tables->TbMessageTip().GetOrDefault(tip), nullptr) << tip;
    }
    const auto& dot = tables->TbRedot().Get(3000411);
    EXPECT_EQ(dot.Type, GameConfig::Enum::RedotType::ShowCount);
    EXPECT_EQ(dot.RedotPath.front(), GameConfig::Enum::RedotPath::Combat);
    EXPECT_EQ(EnumName(dot.RedotPath.back()), "DiayTaskNode");
    Json row = ShippedRow("tbredot");
    // The first element is valid, which shows that the message names the index of the bad one.
    row["RedotPath"] = Json::array({1, 2.5});
    EXPECT_EQ(ReadError<GameConfig::External::Redot>(row), "RedotPath[1]: integer expected, found 2.5");
}

} // namespace
