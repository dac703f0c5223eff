#include "LobbyFixture.h"

#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/InfoBubbleWidget.h"
#include "ui/core/InfoPropBubbleWidget.h"

#include <utility>
#include <vector>

namespace {

using GameModule::ModuleCenter;
using GameUI::MainLobbyView;

constexpr glm::vec3 kOffset{0.0f, 50.0f, 0.0f};
const std::vector<std::pair<int, int>> kFive = {
    {1001001, 120}, {1001002, 5000}, {2001001, 3}, {2002001, 2}, {2004001, 1}};

class InfoBubbleTest : public LobbyTest {};

TEST_F(InfoBubbleTest, ThePropRowReusesItsCellsStaysInsideTheLayerAndGoesWithTheItemBubble) {
    // No lobby: nobody shows a bubble, and nothing breaks.
    ModuleCenter::Instance().ShowInfoPropBubble({0, 0, 0}, kFive, kOffset);
    ModuleCenter::Instance().ShowInfoBubble({0, 0, 0}, 1001001, nullptr, kOffset);

    MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    ModuleCenter::Instance().ShowInfoPropBubble({0, 0, 0}, kFive, kOffset);
    InfoPropBubbleWidget* row = lobby->PropBubbleWidget();
    ASSERT_NE(row, nullptr);
    Frames(2);
    EXPECT_TRUE(row->Visible());
    EXPECT_EQ(row->gameObject()->LocalPosition(), kOffset);
    ASSERT_EQ(row->Cells().size(), 5u);
    Shoot(*lobby, "ui_prop_bubble_zh.png");

    // Three props after five: five cells, the last two idle; anchored past the right edge, the row
    // moves left once its width is final, so its right edge meets the layer's.
    const float layerWidth = engine::RectOf(lobby->m_tf_TipLayerMid)->Width();
    const glm::vec3 nearRight = lobby->m_tf_TipLayerMid->Position() + glm::vec3(layerWidth * 0.45f, 0, 0);
    ModuleCenter::Instance().ShowInfoPropBubble(nearRight, {kFive.begin(), kFive.begin() + 3}, kOffset);
    ASSERT_EQ(row->Cells().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(row->Cells()[i]->gameObject()->ActiveSelf(), i < 3) << i;
    }
    EXPECT_EQ(row->Cells()[2]->ItemID(), 2001001);
    Frames(2);
    const float rowWidth = engine::RectOf(row->m_tf_propItemPoint)->Width();
    const float rightEdge =
        row->gameObject()->LocalPosition().x + row->m_tf_propItemPoint->LocalPosition().x + rowWidth / 2.0f;
    EXPECT_NEAR(rightEdge, layerWidth / 2.0f, 0.5f);
    SetLanguage(DeviceLanguage::English);
    Shoot(*lobby, "ui_prop_bubble_en.png");

    // A cell opens its item's bubble above it; dismissing that bubble hides the row too.
    Click(row->Cells()[1]->m_btn_ClickPanel);
    InfoBubbleWidget* bubble = lobby->BubbleWidget();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->Visible());
    EXPECT_EQ(bubble->m_text_Title->GetText(), "Gold");
    Click(bubble->m_btn_Mask);
    EXPECT_FALSE(bubble->Visible());
    EXPECT_FALSE(row->Visible());

    // The row's own mask hides it alone.
    ModuleCenter::Instance().ShowInfoPropBubble({0, 0, 0}, kFive, kOffset);
    EXPECT_TRUE(row->Visible());
    Click(row->m_btn_Mask);
    EXPECT_FALSE(row->Visible());
}

} // namespace
