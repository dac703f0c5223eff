/*
 * Checks how a request to show a prop is stored and which window it opens. ShowProp writes its
 * arguments into one shared static record and asks the installed opener for a window, and
 * GetShowPropInfo reads the record back for a given mode. The fixture installs an opener that only
 * notes the window names. Since the record is shared, a later call can change what an earlier mode
 * reads.
 */
#include "MetaFixture.h"

#include "meta/ShowPropMgr.h"

#include "config/lobby/ShopLookup.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

using namespace GameModule;

namespace {

// Keeps the requested window names in call order, so a test can compare the whole sequence.
class FakeWindows final : public PropWindowOpener {
public:
    void ShowWindow(std::string_view windowClass) override { opened.emplace_back(windowClass); }
    std::vector<std::string> opened;
};

class ShowPropTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        ShowPropMgr::SetWindowOpener(&windows);
    }
    // The manager holds the opener in static state, so it is cleared before the `windows` member
    // it points to is destroyed.
    void TearDown() override {
        ShowPropMgr::SetWindowOpener(nullptr);
        MetaTest::TearDown();
    }
    ShowPropMgr& Mgr() { return ShowPropMgr::Instance(); }
    FakeWindows windows;
};

TEST_F(ShowPropTest, EachModeOpensItsWindowAndReadsItsOwnFields) {
    int bought = 0;
    Mgr().ShowProp(ShowPropType::Equipment, 77);
    Mgr().ShowProp(ShowPropType::Buy, BuyItemInfo{3001001, 1, PropQuality::Blue, 1001001, 50},
                   [&] { ++bought; });
    // The second Buy replaces the fields and callback of the first. It also opens another window,
    // so the mode alone does not decide which one is shown.
    Mgr().ShowProp(ShowPropType::Buy, BuyItemInfo{2002001, 5, PropQuality::White, 1001002, 300},
                   [&] { bought += 10; });
    const auto buy = Mgr().GetShowPropInfo(ShowPropType::Buy);
    EXPECT_EQ(buy.ParamInt2, 2002001);
    EXPECT_EQ(buy.ParamInt3, 5);
    EXPECT_EQ(buy.ParamInt5, 300);
    buy.CallBack();
    // 10 and not 11: showing a prop runs no callback, and only the last one given is kept.
    EXPECT_EQ(bought, 10);
    Mgr().ShowProp(ShowPropType::PoolContent, DrawCardPoolType::PurplePool);
    Mgr().ShowProp(ShowPropType::PoolSPreView);
    Mgr().ShowProp(ShowPropType::EquipmentNone, 3005001, PropQuality::Purple, 4);
    EXPECT_EQ(windows.opened, (std::vector<std::string>{"EquipmentInfoView", "EquipmentInfoView",
                                                        "ConfirmBuyPropView", "EquipmentProbabilityView",
                                                        "EquipmentInfoView", "EquipmentInfoView"}));
    EXPECT_EQ(ShowPropMgr::showType, ShowPropType::EquipmentNone);

    // The pool survives the later EquipmentNone call, which does not write that field.
    EXPECT_EQ(Mgr().GetShowPropInfo(ShowPropType::PoolContent).ParamPoolType1, DrawCardPoolType::PurplePool);
    const auto none = Mgr().GetShowPropInfo();
    EXPECT_EQ(none.ParamInt1, 3005001);
    EXPECT_EQ(none.ParamInt2, 4);
    EXPECT_EQ(none.ParamQuality1, PropQuality::Purple);
    // The shared record keeps the last call's fields: the equipment mode now reads the item id.
    EXPECT_EQ(Mgr().GetShowPropInfo(ShowPropType::Equipment).ParamInt1, 3005001);
}

TEST_F(ShowPropTest, ThePreviewListsTheEternalPoolsSGradePieces) {
    std::vector<int> expected;
    for (const auto& entry :
         GameConfig::GetPoolEquipment(LobbyTables(), DrawCardPoolType::EternalPool)->EquipmentWeigh)
        if (entry.Type == GameConfig::Enum::PropType::EquipmentS)
            expected.push_back(entry.EquipmentID);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    // Stale values that the preview must replace, not add to.
    ShowPropMgr::showInfo.ParamIntArr1 = {1, 2, 3};
    EXPECT_EQ(Mgr().GetShowPropInfo(ShowPropType::PoolSPreView).ParamIntArr1, expected);
}

TEST_F(ShowPropTest, WithoutAnOpenerOrAHandlerNothingOpensAndItIsSaid) {
    ShowPropMgr::SetWindowOpener(nullptr);
    engine::log::Capture capture;
    Mgr().ShowProp(ShowPropType::Equipment, 1);
    Mgr().ShowProp(ShowPropType::Bubble);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "EquipmentInfoView"), 1);
    // Bubble has no handler, and the logged text says that no type with ID 2 was found.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:2"), 1);
    // Reads 0 although the Equipment call above passed 1.
    EXPECT_EQ(Mgr().GetShowPropInfo(ShowPropType::BubbleProp).ParamInt1, 0);
}

} // namespace
