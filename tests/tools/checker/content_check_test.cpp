/*
 * Pins the content checker's findings by their text, over the shipped assets and over assets
 * broken on purpose. Rules about rows are tested through FindingsWith, which edits tables in
 * memory; tests of the files themselves run CheckContent over an AssetsCopy. Many expected texts
 * hold a row's index and ID, so reordering the shipped tables can change them.
 */
#include "CheckFixture.h"
#include "support/AssetsCopy.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace CheckFixture;

// Comparing with an empty list, rather than checking a count, prints the findings when the test
// fails.
TEST(ContentCheck, ShippedContentHasNoProblem) {
    EXPECT_EQ(Texts(ContentCheck::CheckContent(QUVARDE_TEST_ASSETS)), std::vector<std::string>{});
}

// Rows are counted from 0 and the ID follows in brackets: rows[1] of inskill is "row 1 (1002)".
TEST(ContentCheck, ReportsEachProblemWithFileAndRow) {
    auto findings = FindingsWith({
        {"inskill", [](Json& rows) { rows[1]["Effect"]["ID"] = 999; }},
        {"inmap", [](Json& rows) { rows[0]["SkillRuleID"] = Json::array(); }},
        {"inhero", [](Json& rows) { rows[0]["Attributes"][0]["Type"] = 60; }},
        {"inbullet",
         [](Json& rows) {
             // The first and third names are rejected for their form, one climbing out of the
             // assets and one absolute; the second is well formed but has no art behind it.
             rows[0]["Res"]["ID"] = "../secret";
             rows[1]["Res"]["ID"] = "missing_art";
             rows[2]["HitSound"] = "/etc/passwd";
         }},
        {"inheroupgrade", [](Json& rows) { rows.erase(rows.begin() + 4); }},
        {"initem",
         [](Json& rows) {
             // Searched by ID, so the edit does not depend on where the row stands. It returns at
             // once because erasing shifts the rows behind it.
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
    // The erased row at index 4 was that of level 5, and the levels after it do not make up for
    // the gap.
    EXPECT_TRUE(has("inheroupgrade.txt: no row for level 5 before a level with IsMax"));
    EXPECT_TRUE(has("initem.txt: the game needs the row 1004002"));
    // Eight faults went in, three of them in inbullet, so the count shows that none causes a
    // further finding.
    EXPECT_EQ(findings.size(), 8u) << ::testing::PrintToString(findings);
}

TEST(ContentCheck, MapsWithLuckyCoinBoxesNeedACoinGroup) {
    const auto findings = FindingsWith({
        {"inskillgroup",
         [](Json& rows) {
             // Type is tested as a bit mask, so a group that combines 16 with other bits loses its
             // weight too.
             for (Json& row : rows)
                 if ((row["Type"].get<int>() & 16) != 0)
                     row["Weight"] = 0;
         }},
    });
    const std::string finding =
        ": a map with lucky coin boxes needs a COIN group that is no RESUME group in the skill pool";
    std::vector<std::string> everyMap;
    // The pool serves all five maps, so each gets the finding: row 0 with ID 1 up to row 4 with ID
    // 5.
    for (int row = 0; row < 5; ++row)
        everyMap.push_back("inmap.txt row " + std::to_string(row) + " (" + std::to_string(row + 1) + ")" +
                           finding);
    EXPECT_EQ(findings, everyMap);
}

TEST(ContentCheck, ABossSkillThatNeverEndsByItselfIsAFinding) {
    std::size_t bossRow = 0;
    auto findings = FindingsWith({{"inmonster", [&bossRow](Json& rows) {
                                       for (std::size_t i = 0; i < rows.size(); ++i)
                                           if (rows[i]["ID"] == 1101) {
                                               // Only 7001 is reported below, which shows that 7101
                                               // beside it is accepted.
                                               rows[i]["Skills"] = Json::array({7101, 7001});
                                               // Kept because the message names the row; the edit
                                               // runs inside FindingsWith, so the value is set
                                               // before it is used.
                                               bossRow = i;
                                           }
                                   }}});
    EXPECT_EQ(findings,
              (std::vector<std::string>{"inmonster.txt row " + std::to_string(bossRow) +
                                        " (1101): boss skill 7001 is of kind NORMAL, which never ends "
                                        "by itself; a boss skill must be ONCE or ANIMATION"}));
}

TEST(ContentCheck, ChecksTheFilesThemselvesAndTheManifestListsOnlyWhatIsAbsent) {
    AssetsCopy assets("content_check_files");
    // The manifest does not list this art as still to come, so its absence has to be reported.
    std::filesystem::remove(assets.Root() / "Art/Frame/Hero/hero.json");
    Json manifest = Json::parse(broken_tables::Read(assets.Root() / "AssetManifest.json"));
    // Counted before the extra entry goes in, for the comparison at the end.
    const std::size_t toCome = manifest["assets"].size();
    manifest["assets"].push_back("Art/Frame/Monster/slime");
    assets.Put(assets.Root() / "AssetManifest.json", manifest.dump());
    EXPECT_EQ(
        Texts(ContentCheck::CheckContent(assets.Root())),
        (std::vector<std::string>{
            "AssetManifest.json: \"Art/Frame/Monster/slime\" exists; the list names only what is still to "
            "come",
            "inhero.txt row 0 (1) Res: art \"Art/Frame/Hero/hero\" resolves to nothing",
        }));
    std::vector<ContentCheck::Finding> ignored;
    // The added entry exists on disk, so it is left out of the list and the count stays as it was.
    EXPECT_EQ(ContentCheck::AssetIndex::Load(assets.Root(), ignored).StillToCome().size(), toCome);
}

TEST(ContentCheck, DataThatOnceBrokeTheCheckerBecomesFindings) {
    struct Case {
        std::string table;
        std::string from;
        std::string to;
        std::string finding;
    };
    const Case cases[] = {
        {"inmonster", "\"ID\": 1001,", "\"ID\": 1001, \"Huge\": 1e400,", "inmonster.txt: not valid JSON"},
        {"tbsignin", "\"SignInRewards\": [[{\"PropID\": 1001002, \"Count\": 1000}]]", "\"SignInRewards\": []",
         "tbsignin.txt row 0 (0) SignInRewards: the game indexes this list; it may not be empty"},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one broken table from affecting the next.
        AssetsCopy assets("content_check_crash");
        // Replace throws when `from` is not in the file, so a case whose text no longer matches
        // the shipped table fails instead of checking an unbroken copy.
        broken_tables::Replace(assets.Table(c.table), c.from, c.to);
        auto texts = Texts(ContentCheck::CheckContent(assets.Root()));
        ASSERT_FALSE(texts.empty()) << c.table;
        // Only the beginning is compared, since the text after "not valid JSON" may carry details
        // of the parse error.
        EXPECT_TRUE(texts.front().starts_with(c.finding)) << ::testing::PrintToString(texts);
    }
}

// Loading ends at the first table that fails, so a folder that does not exist gives one finding
// and not one per table.
TEST(ContentCheck, ATableThatDoesNotLoadIsOneFindingWithItsFile) {
    auto findings = ContentCheck::CheckContent("/nonexistent-assets");
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Text(), "inskill.txt: file not found");
}

} // namespace
