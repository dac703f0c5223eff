/*
 * Builds a small pool of skill groups, weapons and weight rules as table rows and starts a battle
 * over them, so that tests can state exact skills, weights and offers. The rows refer to each
 * other by id, and the numbers expected in the tests depend on them. The tables are written before
 * the battle, AddMakers registers the service, and SetUp starts the pool a second time once a hero
 * exists.
 */
#pragma once

#include "skills_fixture.h"

#include "battle/rules/SkillGroupService.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Groups: NORMAL 1, PASSIVE 2, HEIGHT 4, DISPOSABLE 8, COIN 16, RESUME 32.
inline nlohmann::json GroupRows() {
    nlohmann::json evolved = GroupRow(990140, {990141}, 100, 1 | 4);
    // Skill 990112 is the second level of group 990110, so two picks of that group open this one.
    evolved["RequireID"] = {990112};
    nlohmann::json second = GroupRow(990110, {990111, 990112}, 100, 1);
    // Picking 990110 under a rule also moves the weight of 990120.
    second["ChangeWeightGroup"] = {990120};
    nlohmann::json replacing = GroupRow(990190, {990191}, 100, 1);
    // Names a skill, not a group: 990121 is the level that group 990120 grants.
    replacing["RemoveID"] = {990121};
    return {GroupRow(990100, {990101, 990102, 990103}, 0, 1),
            second,
            GroupRow(990120, {990121}, 100, 1),
            GroupRow(990130, {990131}, 50, 2),
            evolved,
            GroupRow(990150, {990151}, 30, 1 | 8),
            GroupRow(990160, {990161}, 20, 32),
            GroupRow(990170, {990171}, 20, 32 | 16),
            GroupRow(990180, {990181}, 20, 16),
            replacing,
            GroupRow(990200, {990201}, 40, 1 | 4),
            GroupRow(990210, {990201}, 0, 1)};
}

// The test weapon first, so it is the default, and a second one of group 990210.
inline nlohmann::json Weapons(const nlohmann::json& rows) {
    // The rows must already hold a weapon, since the second one is a copy of the first.
    nlohmann::json weapons = rows["inweapon"];
    nlohmann::json second = weapons[0];
    second["ID"] = 990002;
    second["SkilGroup"] = 990210;
    weapons.push_back(second);
    return weapons;
}

inline nlohmann::json RuleRows() {
    const auto rule = [](int id, std::vector<int> fixed, int randomCount, int prop, int self,
                         int corresponding) {
        // Both numbered sets of columns get the same values, so the expected weights do not depend
        // on which set applies.
        return nlohmann::json{{"ID", id},      {"FixedGroup", fixed}, {"RandomCount", randomCount},
                              {"Prop1", prop}, {"Self1", self},       {"Corresponding1", corresponding},
                              {"Prop2", prop}, {"Self2", self},       {"Corresponding2", corresponding}};
    };
    return {rule(990001, {}, 1, 0, 50, 50), rule(990002, {990120}, 0, 99, -500, 5)};
}

// A battle whose pool holds only the groups above; the weapon's group is 990100.
class SkillGroupBattle : public SkillsBattle {
protected:
    using Unit = SkillGroupService::Unit;

    static void SetUpTestSuite() {
        nlohmann::json rows = SkillTestRows();
        // Static, so the suites derived from this class share one folder.
        static const std::filesystem::path root = Folder(
            "skill_groups_assets", rows,
            {{"inskillgroup", GroupRows()}, {"inskillrules", RuleRows()}, {"inweapon", Weapons(rows)}});
        UseAssetsOf(root);
    }
    void AddMakers() override {
        GameService::SetMaker(GameService::Slot::SkillGroupService,
                              [] { return std::make_unique<SkillGroupService>(); });
    }
    void SetUp() override {
        SkillsBattle::SetUp();
        Hero();
        // A fixed seed before the pool is begun again makes its shuffle and the later draws
        // repeatable.
        MathHelper::random.InitState(7);
        // The battle began before the hero existed; begin it again with the hero there.
        Groups().OnNew();
        Groups().OnStart();
    }
    SkillGroupService& Groups() { return Service<SkillGroupService>(); }
    Unit& UnitOf(int group) {
        for (Unit* unit : Groups().Pool())
            if (unit->GroupID == group)
                return *unit;
        // Records the failure but still returns a valid unit, so the test can run on; the pool
        // must not be empty.
        ADD_FAILURE() << "no unit of group " << group;
        return *Groups().Pool().front();
    }
    static std::vector<int> Ids(const SkillGroupService::Units& units) {
        std::vector<int> ids;
        for (const Unit* unit : units)
            ids.push_back(unit->GroupID);
        return ids;
    }
    static std::vector<int> Sorted(std::vector<int> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Offers only these groups: every other unit's weight goes to 0.
    void OnlyOffer(const std::vector<int>& groups) {
        for (Unit* unit : Groups().Pool())
            if (std::find(groups.begin(), groups.end(), unit->GroupID) == groups.end())
                unit->Weight = 0;
    }
};
