/*
 * Opens a draw pool's chance window through ShowPropMgr and compares its rows with the pool's
 * content groups. Clicking a piece goes back through the same manager, whose static showType and
 * showInfo are where the test reads the new request. The percentage format is checked without a
 * window, as it is a static function.
 */
#include "../core/DialogFixture.h"

#include "engine/ui/Controls.h"
#include "meta/ShowPropMgr.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/EquipmentProbabilityView.h"

namespace {

using GameModule::DrawCardPoolType;
using GameModule::ShowPropMgr;
using GameModule::ShowPropType;
using GameUI::EquipmentProbabilityView;
using GameUI::PoolProbabilityWidget;

class PoolProbabilityTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
    }
    // Returns null if no window came of the request, so callers assert before use; the 30 frames
    // let it open.
    static EquipmentProbabilityView* Open(DrawCardPoolType pool) {
        ShowPropMgr::Instance().ShowProp(ShowPropType::PoolContent, pool);
        Frames(30);
        return UIMgr::Instance().GetWindow<EquipmentProbabilityView>();
    }
};

TEST(PoolProbabilityFormat, ChancesPrintWithTwoDecimals) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.125f, "12.50%"}, {1.0f, "100.00%"}, {0.055f, "5.50%"}, {0.0f, "0.00%"}, {0.3333f, "33.33%"}};
    for (const auto& [probability, shown] : cases) {
        EXPECT_EQ(PoolProbabilityWidget::FormatProbability(probability), shown) << probability;
    }
}

TEST_F(PoolProbabilityTest, EachGroupShowsItsQualityChanceAndPiecesAndAPieceOpensItsLookOnlyInfo) {
    auto* view = Open(DrawCardPoolType::EternalPool);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_text_Title->GetText(), "永恒宝库");
    const auto groups = GameModule::ShopModuleDrawCard::GetPoolContentInfos(DrawCardPoolType::EternalPool);
    ASSERT_EQ(view->Rows().size(), groups.size());
    // Fixes the count before the rows are indexed by number further down.
    ASSERT_EQ(groups.size(), 3u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const PoolProbabilityWidget& row = *view->Rows()[i];
        EXPECT_EQ(row.m_go_STag->ActiveSelf(), groups[i].type == GameModule::PropType::EquipmentS) << i;
        EXPECT_EQ(row.Cells().size(), groups[i].Ids.size()) << i;
    }
    EXPECT_EQ(view->Rows()[0]->m_text_Probability->GetText(), "含保底综合概率55.00%");
    EXPECT_EQ(view->Rows()[2]->m_text_Probability->GetText(), "含保底综合概率5.00%");
    Shoot(*view, "ui_pool_probability_zh.png");

    engine::log::Capture logs;
    // at(0) throws on an empty row instead of reading past the end.
    engine::SceneObject* cell = view->Rows()[1]->Cells().at(0);
    cell->Find("BgImg")->GetComponent<engine::Button>()->OnClick().Invoke();
    // A copy of the static request left by the click: the piece's id, its group's quality and a 1.
    const auto shown = ShowPropMgr::showInfo;
    EXPECT_EQ(ShowPropMgr::showType, ShowPropType::EquipmentNone);
    EXPECT_EQ(shown.ParamInt1, groups[1].Ids[0]);
    EXPECT_EQ(shown.ParamQuality1, groups[1].quality);
    EXPECT_EQ(shown.ParamInt2, 1);

    // Opened again after the language change, so the English texts here come from a new window.
    view->Close();
    Frames(30);
    SetLanguage(DeviceLanguage::English);
    view = Open(DrawCardPoolType::EternalPool);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Rows()[0]->m_text_Probability->GetText(), "Chance with guarantees 55.00%");
    Shoot(*view, "ui_pool_probability_en.png");
}

} // namespace
