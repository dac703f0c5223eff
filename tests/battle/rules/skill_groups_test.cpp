/*
 * Checks how a battle's skill groups are held, picked, offered, weighted, saved and loaded. Select
 * moves a group to its next level and changes the hero's skills, the counters and the weights,
 * which in turn decide what Selector may offer. Draws are random, so they are checked by rules
 * that hold for every draw or with a wide margin. Two derived fixtures store another weapon or
 * battle type before the battle starts.
 */
#include "skill_groups_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using SkillGroupTest = SkillGroupBattle;

TEST_F(SkillGroupTest, ABattleStartsWithTheWeaponGroupAndOffersOnlyActiveGroupsUntilThreeAreHeld) {
    EXPECT_EQ(HeroSkills(), std::vector<int>{990101});
    EXPECT_EQ(Ids(Groups().Store()), std::vector<int>{990100});
    EXPECT_EQ(Groups().NormalCount(), 1);
    // The start counts as a pick of the weapon's group: 100 plus 10.
    EXPECT_EQ(UnitOf(990100).Weight, 110);
    for (int i = 0; i < 20; ++i) {
        for (const Unit* unit : Groups().Selector(3)) {
            EXPECT_TRUE(unit->HasType(GameConfig::Enum::SkillGroupType::NORMAL)) << unit->GroupID;
            EXPECT_NE(unit->GroupID, 990140) << "its condition is not met";
        }
    }
    // The second pick reaches skill 990112, which 990140 requires, but the group counts once, so
    // weapon, 990110 and 990120 make three. Both picked groups are then at their last level and
    // drop out of the offer, and 990190 stays out because it would be a fourth active group.
    Groups().Select(UnitOf(990110));
    Groups().Select(UnitOf(990110));
    Groups().Select(UnitOf(990120));
    EXPECT_EQ(Groups().NormalCount(), 3);
    // With three active groups held: upgrades, passives, evolved groups whose condition holds.
    EXPECT_EQ(Sorted(Ids(Groups().Selector(10))), (std::vector<int>{990100, 990130, 990140, 990150, 990200}));
}

TEST_F(SkillGroupTest, EachPickReplacesTheLevelBeforeUntilTheGroupIsExhausted) {
    Unit& weapon = UnitOf(990100);
    Groups().Select(weapon);
    EXPECT_EQ(HeroSkills(), std::vector<int>{990102});
    Groups().Select(weapon);
    EXPECT_EQ(HeroSkills(), std::vector<int>{990103});
    EXPECT_TRUE(weapon.IsDirty);
    // Index is the level held and Next the one a pick would grant. They start at 0 and 1 and end
    // at 2 and 3; with three levels, Next equal to 3 means exhausted, and a further pick changes
    // nothing.
    EXPECT_EQ(weapon.Index, 2);
    EXPECT_EQ(weapon.Next, 3);
    // SelectWeight twice, not after the last level.
    EXPECT_EQ(weapon.Weight, 100 + 10 + 10);
    Groups().Select(weapon);
    EXPECT_EQ(HeroSkills(), std::vector<int>{990103});
    EXPECT_EQ(weapon.Next, 3);
    for (int i = 0; i < 20; ++i)
        for (const Unit* unit : Groups().Selector(3))
            EXPECT_NE(unit->GroupID, 990100);
}

TEST_F(SkillGroupTest, AOneTimePickGrantsItsSkillAgainAndChangesNothingElse) {
    Unit& once = UnitOf(990150);
    const int weight = once.Weight;
    Groups().Select(once);
    Groups().Select(once);
    // The skill is there twice because a one-time group does not replace its earlier grant. Next
    // stays 0, so it can be picked again.
    EXPECT_EQ(HeroSkills(), (std::vector<int>{990101, 990151, 990151}));
    EXPECT_EQ(once.Next, 0);
    EXPECT_EQ(once.Weight, weight);
    EXPECT_FALSE(once.IsStore);
    EXPECT_EQ(Groups().NormalCount(), 1);
}

TEST_F(SkillGroupTest, APickThatRemovesASkillTakesItsGroupOffTheHero) {
    Groups().Select(UnitOf(990120));
    ASSERT_EQ(Groups().NormalCount(), 2);
    Groups().Select(UnitOf(990190));
    EXPECT_EQ(HeroSkills(), (std::vector<int>{990101, 990191}));
    EXPECT_FALSE(UnitOf(990120).IsStore);
    // Still two: 990120 leaves the count as 990190 joins it.
    EXPECT_EQ(Groups().NormalCount(), 2);
    EXPECT_EQ(Ids(Groups().Store()).size(), 2u);
}

TEST_F(SkillGroupTest, OffersAreDrawnByWeightWithoutRepeats) {
    OnlyOffer({990110, 990120});
    // Three are asked for but two have weight, so the offer is shorter and repeats none.
    EXPECT_EQ(Sorted(Ids(Groups().Selector(3))), (std::vector<int>{990110, 990120}));
    UnitOf(990110).Weight = 1000;
    UnitOf(990120).Weight = 1;
    int heavy = 0;
    for (int i = 0; i < 200; ++i)
        heavy += Groups().Selector(1).front()->GroupID == 990110 ? 1 : 0;
    // The heavy group's chance is 1000 in 1001 per draw, so 190 of 200 leaves ample room for luck.
    EXPECT_GE(heavy, 190);
}

TEST_F(SkillGroupTest, WithNothingAdmittedTheOfferIsTheSupplyGroupsOrNothing) {
    // The supply groups have weight 0 here as well, so the fallback does not go by weight.
    OnlyOffer({});
    // In pool order, which the battle's shuffle decided.
    std::vector<int> supply;
    for (const Unit* unit : Groups().Pool())
        if (unit->GroupID == 990160 || unit->GroupID == 990170)
            supply.push_back(unit->GroupID);
    EXPECT_EQ(Ids(Groups().Selector(3)), supply);
    EXPECT_EQ(Ids(Groups().Selector(1)), std::vector<int>{supply.front()});
    EXPECT_EQ(Ids(Groups().GetSupplySkill()), supply);
    // 990170 carries both the supply and the coin flag and counts as supply here, so it is not
    // listed.
    EXPECT_EQ(Ids(Groups().GetCoinSkill()), std::vector<int>{990180});
}

// A battle with the second weapon.
class SecondWeaponTest : public SkillGroupBattle {
protected:
    // Runs before the battle starts, so the stored weapon is there in time. The base call must
    // stay, as it registers the skill group service.
    void AddMakers() override {
        SkillGroupBattle::AddMakers();
        AttributeBridge::OutSideAttributeInfo stored;
        stored.WeaponsID = 990002;
        stored.userData.emplace();
        stored.Save();
    }
};

TEST_F(SecondWeaponTest, TheBattleStartsWithTheGroupOfTheHerosWeapon) {
    EXPECT_EQ(HeroSkills(), std::vector<int>{990201});
    // Group 990200 grants the same skill, so the skill alone would not prove which group was
    // taken.
    EXPECT_EQ(Ids(Groups().Store()), std::vector<int>{990210});
}

// The same pool in a challenge battle.
class ChallengeGroupTest : public SkillGroupBattle {
protected:
    void AddMakers() override {
        SkillGroupBattle::AddMakers();
        AttributeBridge::OutSideAttributeInfo stored;
        stored.EchoInfo.Type = AttributeBridge::BattleType::Challenge;
        stored.userData.emplace();
        stored.Save();
    }
};

TEST_F(ChallengeGroupTest, ASupplyGroupThatIsAlsoACoinGroupIsNoSupplyInAChallenge) {
    OnlyOffer({});
    EXPECT_EQ(Ids(Groups().Selector(3)), std::vector<int>{990160});
    EXPECT_EQ(Ids(Groups().GetSupplySkill()), std::vector<int>{990160});
    // 990170 is not moved over to the coin groups; in a challenge it appears in neither list.
    EXPECT_EQ(Ids(Groups().GetCoinSkill()), std::vector<int>{990180});
}

TEST_F(SkillGroupTest, RuleRowsDoubleTheirGroupsAndAdjustWeightsAfterPicks) {
    // Prop 99: every pick moves the weights, and never below 1.
    Groups().ChangeSkillWeight({990002});
    EXPECT_EQ(Groups().SkillRuleID(), 990002);
    // The rule's fixed group is doubled, from 100 to 200.
    EXPECT_EQ(UnitOf(990120).Weight, 200);
    Groups().Select(UnitOf(990110));
    // Self is -500, far more than the weight, so the floor of 1 applies. The group named by 990110
    // gains 5, from 200 to 205.
    EXPECT_EQ(UnitOf(990110).Weight, 1);
    EXPECT_EQ(UnitOf(990120).Weight, 205);
}

TEST_F(SkillGroupTest, ARuleWithoutChanceLeavesPickWeightsAndDoublesItsRandomCount) {
    std::map<int, int> before;
    for (const Unit* unit : Groups().Pool())
        before[unit->GroupID] = unit->Weight;
    Groups().ChangeSkillWeight({990001});
    int doubled = 0;
    for (const Unit* unit : Groups().Pool()) {
        // Without the test for a positive weight, a unit at 0 would pass as doubled.
        if (unit->Weight == 2 * before[unit->GroupID] && unit->Weight > 0) {
            ++doubled;
            // Compares the whole type, so a group with a further flag beside NORMAL would fail
            // here.
            EXPECT_EQ(unit->Config()->Type, GameConfig::Enum::SkillGroupType::NORMAL) << unit->GroupID;
        }
    }
    EXPECT_EQ(doubled, 1);
    // Read after the rule, since the random doubling may have hit this very group: the pick gives
    // 110 or 210.
    const int weight = UnitOf(990110).Weight;
    Groups().Select(UnitOf(990110));
    EXPECT_EQ(UnitOf(990110).Weight, weight + 10);
}

TEST_F(SkillGroupTest, AMapWithoutRulesLeavesTheWeightsAlone) {
    const int weight = UnitOf(990120).Weight;
    Groups().ChangeSkillWeight({});
    EXPECT_EQ(Groups().SkillRuleID(), 0);
    EXPECT_EQ(UnitOf(990120).Weight, weight);
}

TEST_F(SkillGroupTest, HeldSkillsLeaveTheHeroAtDeathAndComeBackAtRevival) {
    Groups().Select(UnitOf(990110));
    // Takes the skills off the hero but keeps the groups held, which is how the same levels can
    // return.
    Groups().StoreSkill();
    EXPECT_TRUE(HeroSkills().empty());
    Groups().ReStoreSkill();
    EXPECT_EQ(HeroSkills(), (std::vector<int>{990101, 990111}));
    EXPECT_EQ(Groups().ActiveSkills().size(), 2u);
    EXPECT_TRUE(Groups().PassiveSkills().empty());
}

TEST_F(SkillGroupTest, ThePoolSurvivesASaveAndLoad) {
    Groups().ChangeSkillWeight({990002});
    Groups().Select(UnitOf(990110));
    Groups().Select(UnitOf(990130));
    const std::string saved = Groups().OnSave();
    // Empties the hero first, so the skills found after loading must have been granted by OnLoad.
    Groups().StoreSkill();
    ASSERT_TRUE(Groups().OnLoad(saved));
    EXPECT_EQ(Groups().OnSave(), saved);
    EXPECT_EQ(HeroSkills(), (std::vector<int>{990101, 990111, 990131}));
    EXPECT_EQ(Groups().PassiveCount(), 1);
    EXPECT_EQ(Groups().SkillRuleID(), 990002);
}

TEST_F(SkillGroupTest, AStoredPoolWithAUnitItCannotHoldStartsTheBattlesPoolAfresh) {
    // A held unit that is valid by itself for fitting numbers. Group 990110 has two levels, so
    // Index may be 0 or 1 and Next at most 2.
    const auto unit = [](int group, int index, int next) {
        return nlohmann::json{{"Weight", 10},     {"Index", index},  {"Next", next},
                              {"GroupID", group}, {"IsStore", true}, {"IsDirty", false}};
    };
    const auto record = [](nlohmann::json pool) {
        return nlohmann::json{{"pool", pool}, {"nolrmalCount", 1}, {"passiveCount", 0}, {"skillRuleID", 0}}
            .dump();
    };
    const std::string cases[] = {
        record({unit(990110, 0, 1), unit(424242, 0, 1)}), // a group without a row
        record({unit(990110, 2, 2)}),                     // a level past the list
        record({unit(990110, -1, 1)}),                    // a level before it
        record({unit(990110, 0, 3)}),                     // a next pick past the list
        record({unit(990110, 0, -1)}),
        record({unit(990110, 0, 1), unit(990110, 1, 2)}), // a group twice
        nlohmann::json{{"pool", 5}}.dump(),
        nlohmann::json{{"pool", nlohmann::json::array()}, {"skillRuleID", 31337}}.dump(),
        "not a record",
    };
    for (const std::string& text : cases) {
        // Picks a group that a fresh pool does not hold, so a load that left the old pool standing
        // would show up below.
        Groups().Select(UnitOf(990120));
        // A refused record still returns true, because the battle goes on with a new pool holding
        // the weapon's group.
        ASSERT_TRUE(Groups().OnLoad(text)) << text;
        EXPECT_EQ(HeroSkills(), std::vector<int>{990101}) << text;
        EXPECT_EQ(Ids(Groups().Store()), std::vector<int>{990100}) << text;
    }
}

} // namespace
