/*
 * Edits single cells of the game tables, hands the edits to FindingsWith in one call and compares
 * the complete list of texts that comes back. A finding too many therefore fails the test just as
 * a missing one does. The edits sit in separate tables or rows, so each expected text can be
 * traced to one spoiled cell.
 */
#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CheckFixture;

// A parameter list with one entry. What counts below is that the list is not empty: configured
// Params are what the check objects to, not the numbers in them.
const Json Value = Json::array({{{"Type", 0}, {"Value", 2}}});

TEST(EffectRulesCheck, ReportsWhatTheEffectAndBulletRulesCannotDoWithARow) {
    auto findings = FindingsWith({
        {"inskill",
         [](Json& rows) {
             rows[0]["Effect"] = {{"Type", 0}, {"ID", 1}, {"Params", Value}};
         }},
        // A self buff needs no target: only the second reference is reported.
        {"inbullet",
         [](Json& rows) {
             // The third reference has the Type and ID that inskill is reported for, but its
             // Params are empty, so it must pass.
             rows[0]["HitEffects"] = Json::array({{{"Type", 10}, {"ID", 1}, {"Params", Value}},
                                                  {{"Type", 10}, {"ID", 2}, {"Params", Value}},
                                                  {{"Type", 0}, {"ID", 1}, {"Params", Json::array()}}});
             // Zero does not mean unlimited here; the expected text names -1 for that. Row 1 is
             // used so that row 0 keeps its own finding.
             rows[1]["MaxEffectTimes"] = 0;
         }},
        {"ineffectbuff", [](Json& rows) { rows[0]["Overlays"] = 0; }},
        {"ineffectjump", [](Json& rows) { rows[0]["Duration"] = 0; }},
        {"ineffectrush", [](Json& rows) { rows[0]["Duration"] = -0.5; }},
        {"ineffectbulletsplit", [](Json& rows) { rows[0]["Value"] = 0; }},
    });
    // The expected texts below stand in sorted order, so a new one must be inserted at its
    // alphabetical place. The split edit shows up under ineffectmodifybullet, the table whose row
    // refers to the split.
    std::sort(findings.begin(), findings.end());
    EXPECT_EQ(
        findings,
        (std::vector<std::string>{
            "inbullet.txt row 0 (1) HitEffects[1].Params: configured Params replace the run-time "
            "parameters, so this BUFF effect never learns the target to carry it and does nothing",
            "inbullet.txt row 1 (2) MaxEffectTimes: MaxEffectTimes 0: the bullet never applies its "
            "HitEffects "
            "(use -1 for no limit)",
            "ineffectbuff.txt row 0 (1) Overlays: Overlays 0 below 1: the first buff of this id is taken "
            "and every later one refused for the rest of the battle",
            "ineffectjump.txt row 0 (1) Duration: Duration 0 is not above 0: the effect is refused and does "
            "nothing",
            "ineffectmodifybullet.txt row 1 (2) ExtraHitEffects[0]: split 1 has Value 0: its pieces carry "
            "none "
            "of this modification",
            "ineffectrush.txt row 0 (1) Duration: Duration -0.5 is not above 0: the effect is refused and "
            "does nothing",
            "inskill.txt row 0 (1001) Effect.Params: configured Params replace the run-time parameters, "
            "so this DAMAGE effect never learns the target it hits and does nothing",
        }));
}

} // namespace
