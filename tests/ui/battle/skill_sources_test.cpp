/*
 * Drives BattleSkillSources through a battle built on test assets: it reads the held skill groups,
 * draws offers and picks from them. The suite setup writes the adjusted tables once, and the
 * helpers look up a held group or keep drawing until a wanted one is offered. Select takes an
 * index into the offer drawn last, so each pick follows a Selector call.
 */
#include "battle/rules/skill_groups_fixture.h"

#include "engine/core/Log.h"
#include "ui/battle/BattleSkillSources.h"

#include <optional>

namespace {

using GameUI::BattleSkillSources;
using GameUI::OwnedSkill;

// The weapon group's levels 1..3 carry their own star counts; group 990130 is passive.
class BattleSkillSourcesTest : public SkillGroupBattle {
protected:
    static void SetUpTestSuite() {
        nlohmann::json rows = SkillTestRows();
        for (auto& skill : rows["inskill"]) {
            if (skill["ID"] == 990102 || skill["ID"] == 990103) {
                skill["Level"] = skill["ID"] == 990102 ? 2 : 3;
            }
        }
        nlohmann::json groups = GroupRows();
        // This id comes back as the last entry of the weapon's skills, after the ids of its three
        // levels.
        groups[0]["Statisics"] = {990011};
        static const std::filesystem::path root =
            Folder("skill_sources_assets", rows,
                   {{"inskillgroup", groups}, {"inskillrules", RuleRows()}, {"inweapon", Weapons(rows)}});
        UseAssetsOf(root);
    }
    std::optional<OwnedSkill> OwnedGroup(int id) const {
        for (const OwnedSkill& skill : sources.Owned()) {
            if (skill.groupId == id) {
                return skill;
            }
        }
        return std::nullopt;
    }
    // Picks `group` from the first offer that holds it.
    void Pick(int group) {
        // An offer of three can leave the wanted group out, hence the repeated draws; after 50
        // misses the test fails but runs on.
        for (int draw = 0; draw < 50; ++draw) {
            const auto offer = sources.Selector(3);
            const auto at = std::find_if(offer.begin(), offer.end(),
                                         [group](const auto& u) { return u.groupId == group; });
            if (at != offer.end()) {
                // Compared before Select, since the pick raises the group's level.
                EXPECT_EQ(at->next, UnitOf(group).Next);
                sources.Select(static_cast<int>(at - offer.begin()));
                return;
            }
        }
        ADD_FAILURE() << group << " is never offered";
    }

    BattleSkillSources sources;
};

TEST_F(BattleSkillSourcesTest, TheDialogsListHeldGroupsWithTheirLevelAndAPickLevelsTheOfferedGroup) {
    const auto weapon = OwnedGroup(990100);
    ASSERT_TRUE(weapon.has_value());
    EXPECT_EQ(weapon->level, 1);
    EXPECT_TRUE(weapon->normal);
    EXPECT_FALSE(weapon->height);
    EXPECT_EQ(weapon->skills, (std::vector<int>{990101, 990102, 990103, 990011}));
    EXPECT_FALSE(OwnedGroup(990130).has_value());

    // Passive groups are offered once three active ones are held.
    OnlyOffer({990100, 990110, 990120, 990130});
    // The order matters: 990130 is passive and comes last, when the three active groups are held.
    // The weapon group is already held at level 1, so its pick makes it level 2.
    for (int group : {990100, 990110, 990120, 990130}) {
        Pick(group);
    }
    EXPECT_EQ(OwnedGroup(990100)->level, 2);
    ASSERT_TRUE(OwnedGroup(990130).has_value());
    EXPECT_FALSE(OwnedGroup(990130)->normal);
    EXPECT_TRUE(sources.HasStoreSkill(990130));

    // A pick past the offer changes nothing.
    sources.Selector(3);
    engine::log::Capture logs;
    sources.Select(5);
    EXPECT_EQ(logs.Count(engine::log::Level::Warning, "no skill offer"), 1);
    EXPECT_EQ(OwnedGroup(990100)->level, 2);
}

} // namespace
