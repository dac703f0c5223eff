/*
 * Checks the headless player's steering and its answer to a level-up against a running battle. The
 * first test sets monsters and drops around the hero, asks a freshly built pilot for a direction
 * and compares it with the expected way. The second shows the pilot the skill selection window and
 * watches the total of held skill levels.
 */
#include "battle/rules/monsters_fixture.h"

#include "battle/headless/AutoPilot.h"
#include "battle/headless/PilotSteering.h"
#include "battle/rules/SkillGroupService.h"
#include "battle/world/Components.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <numeric>
#include <vector>

namespace {

constexpr int Chaser = 990001;
constexpr int SmallExp = 1005001;

class AutoPilotTest : public MonsterBattle {};

TEST_F(AutoPilotTest, RunsFromTheNearestThreatsAndOtherwiseWalksToTheNearestDrop) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> monsters;
        std::vector<glm::vec2> drops;
        // A unit vector: a steer of length one must lie within about 37 degrees of it to bring the
        // dot product above 0.8.
        glm::vec2 way;
    };
    const Case cases[] = {
        {"away from a monster beside it", {{2.0f, 0.0f}}, {}, {-1.0f, 0.0f}},
        {"the nearest of two decides", {{0.0f, 2.0f}, {0.0f, -5.0f}}, {}, {0.0f, -1.0f}},
        {"a close monster outweighs a drop", {{-1.5f, 0.0f}}, {{-6.0f, 0.0f}}, {1.0f, 0.0f}},
        {"to the nearer drop when nothing threatens", {}, {{0.0f, 5.0f}, {0.0f, -8.0f}}, {0.0f, 1.0f}},
    };
    // Only the case's own drops lie on the field.
    std::vector<int> laid;
    // The ids are gathered before the deletions, so that no entity leaves the filter while it is
    // being walked.
    for (int e : Mgr().World().GetFilter<GameComponents::Element::ItemComponent>().Entities())
        laid.push_back(e);
    for (int e : laid)
        Mgr().Delete(e);
    Frames(1);
    for (const Case& c : cases) {
        std::vector<int> made;
        for (glm::vec2 at : c.monsters)
            made.push_back(Spawn(Chaser, at));
        for (glm::vec2 at : c.drops)
            made.push_back(Mgr().CreateItem(HeroAt() + at, SmallExp));
        // Built after the spawns with no frame in between, so the steering is judged on the
        // positions as placed.
        const PilotSteering pilot(*host.GetGameService());
        // Steered away, a little sideways so the hero circles instead of backing into a wall.
        EXPECT_GT(glm::dot(pilot.Steer(), c.way), 0.8f) << c.what;
        for (int e : made)
            Mgr().Delete(e);
        Frames(1);
    }
}

TEST_F(AutoPilotTest, ALevelUpTakesTheFirstOfferedChoice) {
    SkillGroupService& groups = Service<SkillGroupService>();
    // Index counts from zero, so a new unit at index 0 and a held unit raised by one index both
    // add exactly one.
    const auto levels = [&groups] {
        const SkillGroupService::Units held = groups.Store();
        return std::accumulate(held.begin(), held.end(), 0, [](int sum, const SkillGroupService::Unit* unit) {
            return sum + unit->Index + 1;
        });
    };
    const int before = levels();
    AutoPilot pilot(*host.GetGameService());
    pilot.Show(BattleWindow::SelectSkillView);
    EXPECT_EQ(levels(), before + 1);
}

} // namespace
