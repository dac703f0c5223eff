/*
 * Spoils lobby tables through FindingsWith and compares the findings with the expected texts, as
 * sorted lists, so neither the order of the checks nor that of the expectations matters. One edit
 * can surface in another table, because a removed row is reported where something still refers to
 * it. The later tests take one rule each and show which neighbouring values pass.
 */
#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CheckFixture;

// Takes the list by value, so the caller's copy keeps its order. Duplicates stay in, which means a
// finding reported twice still fails the comparison.
std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Removes the first row whose key holds the value. It is for rows that are better found by ID than
// by position, and it reports a value that no row has instead of leaving the table unedited
// without a word.
void EraseRow(Json& rows, const std::string& key, int value) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i][key] == value) {
            // Erasing moves the later rows down by one, so the loop must not go on with the old
            // index; the return ends it here.
            rows.erase(rows.begin() + static_cast<long>(i));
            return;
        }
    }
    // FAIL returns from this helper only, which is why the helper is void. The calling test is
    // marked as failed but still runs its remaining edits and comparisons.
    FAIL() << "no row with " << key << " " << value;
}

// Nine edits give nine findings. The erased InWeapon row is the indirect one: it is reported at
// the weapon's row in tbexternalpropitem, which needs it, and not under inweapon.
TEST(LobbyCheck, ReportsLobbyRulesWithFileAndRow) {
    auto findings = FindingsWith({
        {"tbexternalrandomprop",
         [](Json& rows) {
             // A pack that lists its own ID is the shortest cycle there can be. Row 2 is emptied
             // separately, so the cycle and the empty list are reported for different packs.
             rows[3]["PropWeight"][0]["PropID"] = rows[3]["ID"];
             rows[2]["PropWeight"] = Json::array();
         }},
        {"tbexternalpropitem", [](Json& rows) { EraseRow(rows, "ID", 1001004); }},
        {"inweapon", [](Json& rows) { EraseRow(rows, "ID", 300100103); }},
        {"tbchaptermain", [](Json& rows) { rows[0]["MapID"] = 99; }},
        {"tbchallenge", [](Json& rows) { rows[0]["DebuffEntryArr"][1][0] = 77; }},
        {"tbsignin",
         [](Json& rows) { rows[6]["SignInRewards"][0].push_back(rows[6]["SignInRewards"][0][0]); }},
        {"tbequipmentattribute", [](Json& rows) { rows.erase(rows.begin() + 5); }},
        {"tbshopdailydiscount", [](Json& rows) { rows[1]["DiscountWeight"][2]["Discount"] = 1.5; }},
    });
    EXPECT_EQ(
        Sorted(findings),
        Sorted({
            "tbexternalrandomprop.txt row 2 (2005003) PropWeight: the game indexes this list; it may not be "
            "empty",
            "tbexternalrandomprop.txt row 3 (2005004): the pack contains itself, directly or through other "
            "packs",
            "tbexternalpropitem.txt: the game needs the row 1001004",
            "tbexternalpropitem.txt row 34 (3001001): the weapon has no InWeapon row for quality Purple",
            "tbchaptermain.txt row 0 (1) MapID: no row 99 in InMap",
            "tbchallenge.txt row 0 (1) DebuffEntryArr[1][0]: no row 77 in InEffectDebuff",
            "tbequipmentattribute.txt: no row for Equipment Weapons at quality 5",
            "tbsignin.txt row 6 (6): the day's reward names item 1001001 twice; the claim keys its rewards "
            "by item",
            "tbshopdailydiscount.txt row 1 (2): discount row 3 must lie within 0 and 1, not 1.5",
        }));
}

// One erased row gives three findings: the gap itself and the two tables that still name chapter
// 2. The row number in a text is the position after the edit and the bracket holds the ID, so
// chapter 3, moved up to position 1, reads "row 1 (3)".
TEST(LobbyCheck, ChaptersMustRunWithoutGaps) {
    auto findings = FindingsWith({{"tbchaptermain", [](Json& rows) { rows.erase(rows.begin() + 1); }}});
    EXPECT_EQ(Sorted(findings),
              Sorted({
                  "tbchaptermain.txt row 1 (3): rows must be numbered from 1 in file order without gaps",
                  "tbchallenge.txt row 1 (2) ID: no row 2 in TbChapterMain",
                  "tbpatrolrevenue.txt row 1 (2) Chapter: no row 2 in TbChapterMain",
              }));
}

// Each edit here breaks one rule and yields one text. Where a table is edited twice, the two
// findings stay apart because they concern different rows or different rules of one node.
TEST(LobbyCheck, ReportsShopTaskAndTutorialRules) {
    auto findings = FindingsWith({
        {"tbfunctionunlock", [](Json& rows) { rows[0]["parameter"] = Json::parse("[[2], [3]]"); }},
        {"tbredot", [](Json& rows) { rows[9]["RedotPath"] = Json::parse("[1, 33]"); }},
        {"tbmessagetip", [](Json& rows) { EraseRow(rows, "ID", 19); }},
        {"tbtaskopen",
         [](Json& rows) {
             // The slashed date does not have the form that the expected text quotes, year first
             // and with a time of day.
             rows[0]["StartTime"] = "01/01/2026";
             rows[1]["PointProp"] = 2006001;
         }},
        {"tbtaskdetailinfo",
         [](Json& rows) {
             // The node keeps its one statistic. Without Conditions that statistic has no target,
             // and a MetCount of 2 asks for more statistics than the node has, so this one node
             // gives two findings.
             rows[1]["NodeInfo"][0]["Conditions"] = Json::array();
             rows[1]["NodeInfo"][0]["MetCount"] = 2;
         }},
        {"tbsevenday", [](Json& rows) { rows[0]["TaskIDArr"].push_back(10002); }},
        {"tbguide",
         [](Json& rows) {
             // The two rows break different rules: row 2 opens group 2 and needs a trigger in
             // Parameter, while row 4 has a window that needs its ViewTypeParameter.
             rows[2]["Parameter"] = Json::array();
             rows[4]["ViewTypeParameter"] = Json::array();
         }},
        {"tbshopdailygoods", [](Json& rows) { rows[1]["GoodsWeight"][0]["Type"] = 8; }},
        {"tbshopdailycount", [](Json& rows) { rows[0]["CountWeight"][2]["WeightID"] = 7; }},
        {"tbshoppoolinfo",
         [](Json& rows) {
             // The item named here is missing from the pool's equipment, while the next line asks
             // for a quality that none of the pool's quality rows has.
             rows[1]["GreenerHitInfo"][0]["PropID"] = 3101001;
             rows[2]["MustHitCfg"][1]["Quality"] = Json::array({10});
         }},
        {"tbshoppoolcontent", [](Json& rows) { rows[0]["PoolContentInfo"][0]["QualityWeightID"] = 9; }},
    });
    // Positions inside the texts do not share one base. "goods row 1" is GoodsWeight[0], counted
    // from 1, while "node 0" and "must-hit rule 1" are NodeInfo[0] and MustHitCfg[1], counted from
    // 0.
    EXPECT_EQ(
        Sorted(findings),
        Sorted({
            "tbfunctionunlock.txt row 0 (1001): parameter must have the shape of Tpye",
            "tbguide.txt row 2 (3): the first step of group 2 needs its trigger in Parameter",
            "tbguide.txt row 4 (5): the step's window needs its ViewTypeParameter",
            "tbmessagetip.txt: the game needs the row 19",
            "tbredot.txt row 9 (2010000): the path must lie below its tab's node Equip",
            "tbsevenday.txt row 0 (1): task 10002 is no task of the seven-day event",
            "tbshopdailycount.txt row 0 (1): CountWeight[2].WeightID must be 3",
            "tbshopdailygoods.txt row 1 (2): goods row 1 has no item to roll: no Drawing item row of White "
            "Material",
            "tbshoppoolcontent.txt row 0 (1): item 3001001 is listed under quality row 9, which the pool "
            "does not have",
            "tbshoppoolinfo.txt row 1 (2): the newcomer item 3101001 is not among the pool's equipment",
            "tbshoppoolinfo.txt row 2 (3): must-hit rule 1 matches no quality row of the pool",
            "tbtaskdetailinfo.txt row 1 (10002): node 0 has MetCount 2 for 1 statistics",
            "tbtaskdetailinfo.txt row 1 (10002): node 0 needs a target per statistic and an amount per "
            "reward",
            "tbtaskopen.txt row 0 (1): StartTime and EndTime must be dates such as \"2026-01-01 00:00:00\"",
            "tbtaskopen.txt row 1 (2): PointProp must feed the statistic that the point task watches first",
        }));
}

// Both rows are edited in one run: 0 must pass as having no point task, while 99999 is looked up
// and reported. The single expected finding proves both halves.
TEST(LobbyCheck, APointTaskIdOfZeroIsAGroupWithoutAPointsBar) {
    auto findings = FindingsWith({{"tbtaskopen", [](Json& rows) {
                                       rows[0]["PointTaskId"] = 0;
                                       rows[1]["PointTaskId"] = 99999;
                                   }}});
    EXPECT_EQ(findings, std::vector<std::string>{"tbtaskopen.txt row 1 (2) PointTaskId: no row 99999 in "
                                                 "TbTaskDetailInfo"});
}

// Taking one slot's pieces out of the pool breaks two rules at once: the newcomer rule that asks
// for that slot, and the wider rule that newcomer draws may fill any wear slot.
TEST(LobbyCheck, NewcomerDrawsNeedPiecesOfTheirSlotsAndOfEveryWearSlot) {
    auto findings = FindingsWith({
        {"tbshoppoolinfo",
         [](Json& rows) {
             // With PropID -1 the entry names no fixed item, so the slots in Type decide what is
             // drawn. Slot 2 is the one whose pieces are removed below.
             rows[1]["GreenerHitInfo"][0]["PropID"] = -1;
             rows[1]["GreenerHitInfo"][0]["Type"] = Json::array({2});
         }},
        {"tbshoppoolequipment",
         [](Json& rows) {
             // This must be a reference; a copy would leave the table as it was.
             auto& pieces = rows[1]["EquipmentWeigh"];
             // Runs backwards so that an erase moves only pieces already visited. The condition
             // compares before it decrements, so the unsigned index stops after 0 and the body
             // never sees a wrapped value.
             for (std::size_t i = pieces.size(); i-- > 0;)
                 if (pieces[i]["EquipmentType"] == 2)
                     pieces.erase(i);
             // The erased pieces leave holes in the WeightIDs. Numbering them again from 1 keeps
             // the edit to the one fault that this test is about.
             for (std::size_t i = 0; i < pieces.size(); ++i)
                 pieces[i]["WeightID"] = i + 1;
         }},
    });
    EXPECT_EQ(Sorted(findings), Sorted({
                                    "tbshoppoolinfo.txt row 1 (2): the newcomer draws Equipment pieces of "
                                    "its slots, and the pool has none",
                                    "tbshoppoolinfo.txt row 1 (2): newcomer draws may fill the Necklace "
                                    "slot, and the pool has no piece "
                                    "of it",
                                }));
}

} // namespace
