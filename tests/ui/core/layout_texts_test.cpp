/*
 * Runs CheckLayoutTexts over the shipped assets and expects an empty list of faults, and that the
 * language chosen beforehand is still set once the check has gone through.
 */
#include "DialogFixture.h"

#include "battle/recipes/BattleAssembly.h"
#include "ui/LayoutCheck.h"

#include <string>
#include <vector>

namespace {

class LayoutTextsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        RegisterBattleAssembly();
    }
};

TEST_F(LayoutTextsTest, EveryLocalisedLayoutTextHasARowInItsSheet) {
    SetLanguage(DeviceLanguage::ChineseTraditional);
    EXPECT_EQ(CheckLayoutTexts(QUVARDE_TEST_ASSETS), std::vector<std::string>{});
    EXPECT_EQ(LocalizationMgr::Instance().Language(), DeviceLanguage::ChineseTraditional);
}

} // namespace
