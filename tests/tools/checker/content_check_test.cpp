#include "shell/ConfigTable.h"
#include "shell/Tables.h"
#include "tools/checker/ContentCheck.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using GameConfig::Json;

std::vector<std::string> Texts(const std::vector<ContentCheck::Finding>& findings) {
    std::vector<std::string> texts;
    for (const auto& finding : findings) {
        texts.push_back(finding.Text());
    }
    return texts;
}

TEST(ContentCheck, ShippedContentHasNoProblem) {
    EXPECT_EQ(Texts(ContentCheck::CheckContent(QUVARDE_TEST_ASSETS)), std::vector<std::string>{});
}

// The shipped tables with some files changed row by row.
std::vector<std::string> FindingsWith(const std::map<std::string, std::function<void(Json&)>>& edits) {
    GameConfig::Tables tables([&edits](const std::string& name) -> std::optional<std::string> {
        auto text = GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name);
        auto edit = edits.find(name);
        if (!text || edit == edits.end()) {
            return text;
        }
        Json root = Json::parse(*text);
        edit->second(root);
        return root.dump();
    });
    std::vector<ContentCheck::Finding> ignored;
    return Texts(
        ContentCheck::CheckTables(tables, ContentCheck::AssetIndex::Load(QUVARDE_TEST_ASSETS, ignored)));
}

TEST(ContentCheck, ReportsEachProblemWithFileAndRow) {
    auto findings = FindingsWith({
        {"inskill", [](Json& rows) { rows[1]["Effect"]["ID"] = 999; }},
        {"inmap", [](Json& rows) { rows[0]["SkillRuleID"] = Json::array(); }},
        {"inhero", [](Json& rows) { rows[0]["Attributes"][0]["Type"] = 60; }},
        {"inbullet",
         [](Json& rows) {
             rows[0]["Res"]["ID"] = "../secret";
             rows[1]["Res"]["ID"] = "missing_art";
             rows[2]["HitSound"] = "/etc/passwd";
         }},
        {"inheroupgrade", [](Json& rows) { rows.erase(rows.begin() + 4); }},
        {"initem",
         [](Json& rows) {
             for (std::size_t i = 0; i < rows.size(); ++i) {
                 if (rows[i]["ID"] == 1004002) {
                     rows.erase(rows.begin() + static_cast<long>(i));
                     return;
                 }
             }
         }},
    });
    auto has = [&findings](const std::string& text) {
        return std::find(findings.begin(), findings.end(), text) != findings.end();
    };
    EXPECT_TRUE(has("inskill.txt row 1 (1002) Effect.ID: no row 999 in InEffectEmitterLine"));
    EXPECT_TRUE(has("inmap.txt row 0 (1) SkillRuleID: the game indexes this list; it may not be empty"));
    EXPECT_TRUE(has("inhero.txt row 0 (1) Attributes[0].Type: 60 is no Attribute"));
    EXPECT_TRUE(has(
        "inbullet.txt row 0 (1) Res: art name \"../secret\" must be relative and stay inside the assets"));
    EXPECT_TRUE(has("inbullet.txt row 1 (2) Res: art \"Art/Frame/Bullet/missing_art\" resolves to nothing"));
    EXPECT_TRUE(has("inbullet.txt row 2 (3) HitSound: sound name \"/etc/passwd\" must be relative and stay "
                    "inside the assets"));
    EXPECT_TRUE(has("inheroupgrade.txt: no row for level 5 before a level with IsMax"));
    EXPECT_TRUE(has("initem.txt: the game needs the row 1004002"));
    EXPECT_EQ(findings.size(), 8u) << ::testing::PrintToString(findings);
}

TEST(ContentCheck, ATableThatDoesNotLoadIsOneFindingWithItsFile) {
    auto findings = ContentCheck::CheckContent("/nonexistent-assets");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Text(), "inskill.txt: file not found");
}

} // namespace
