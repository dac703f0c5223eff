#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CheckFixture;

std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

void EraseRow(Json& rows, const std::string& key, int value) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i][key] == value) {
            rows.erase(rows.begin() + static_cast<long>(i));
            return;
        }
    }
    FAIL() << "no row with " << key << " " << value;
}

TEST(LobbyCheck, ReportsLobbyRulesWithFileAndRow) {
    auto findings = FindingsWith({
        {"tbexternalrandomprop",
         [](Json& rows) {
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
        }));
}

TEST(LobbyCheck, ChaptersMustRunWithoutGaps) {
    auto findings = FindingsWith({{"tbchaptermain", [](Json& rows) { rows.erase(rows.begin() + 1); }}});
    EXPECT_EQ(Sorted(findings),
              Sorted({
                  "tbchaptermain.txt row 1 (3): rows must be numbered from 1 in file order without gaps",
                  "tbchallenge.txt row 1 (2) ID: no row 2 in TbChapterMain",
                  "tbpatrolrevenue.txt row 1 (2) Chapter: no row 2 in TbChapterMain",
              }));
}

} // namespace
