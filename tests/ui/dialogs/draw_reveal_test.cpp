/*
 * Buys draws through the shop module and follows the pieces from the reveal window to the results
 * window. Buying opens the reveal from the success callback, and the drawn uids wait in the
 * equipment module's cache, which the tests compare with the pieces shown. Time moves only when a
 * test calls Frames or Seconds, so each check belongs to a chosen moment of the animation. Two bus
 * events are counted across the flow, since a draw must report once however its windows are
 * closed. The last test opens the result windows over a white screen and reads one pixel.
 */
#include "../core/DialogFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Controls.h"
#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShowPropMgr.h"
#include "shell/GameEvents.h"
#include "support/Screenshot.h"
#include "ui/core/DrawCardBtnWidget.h"
#include "ui/core/DrawCardRewardViews.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/SynthesisViews.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

using GameUI::DrawCardRewardResultView;
using GameUI::DrawCardRewardView;

// Pool ids in the form the draw calls take. The prices expected below hang on them: 60 for one
// piece of the first, 2700 for ten of the second, 150 for one of the third.
constexpr int kGreenPool = 0;
constexpr int kEternalPool = 1;
constexpr int kPurplePool = 2;
// The prop spent by key draws from the purple pool, one key for each piece.
constexpr int kPurpleKey = 2001002;

// Stands in for the equipment info window, registered under its name as the real one is.
namespace standin {
// The class name matters: the skip test finds and closes this window by the string
// "EquipmentInfoView".
class EquipmentInfoView : public UIWindow {
public:
    std::string UIPath() const override { return "Test/"; }
};
} // namespace standin

// A bright screen under the results, as the shop's texts are.
class Backdrop : public UIWindow {
public:
    std::string UIPath() const override { return "Test/"; }
};

class DrawRevealTest : public DialogTest {
protected:
    // The base fixture goes first because the dialogs and the player are used right after it. The
    // balance is set rather than added to, so a test can subtract from exactly 10000.
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        Player().Diamonds().SetValue(10000, GameModule::ChangeReason::Normal);
        auto& bus = engine::EventBus::Instance();
        const auto& events = GameDefine::EventDefine::Get();
        // The handlers capture this, so they are subscribed under the token of the fixture's own
        // Lifetime member.
        bus.Subscribe(events.EquipmentCountAddEvnet, lifetime.Token(), [this] { ++countEvents; });
        bus.Subscribe(events.ShopDrawCompleteEvent, lifetime.Token(), [this] { ++drawEvents; });
    }
    static GameModule::ShopModuleDrawCard& Draw() {
        return GameModule::ModuleCenter::Instance().ShopModule().DrawCardPart();
    }
    // A draw as a shop section makes it: the reveal opens on success.
    static DrawCardRewardView* Reveal(int poolId, int rank) {
        // Rank 0 gives one piece and rank 1 gives ten, as the tests below expect. The failure
        // callback is empty: a refused draw opens nothing, and the caller finds out from the null
        // window returned here.
        Draw().DrawCardByDiamonds([] { UIMgr::Instance().ShowWindow<DrawCardRewardView>(); }, {}, poolId,
                                  rank);
        Frames(1);
        return UIMgr::Instance().GetWindow<DrawCardRewardView>();
    }
    // Asks for the state in the hierarchy, so a button under a hidden parent counts as inactive
    // too.
    static bool Active(const engine::Button* button) { return button->Owner()->ActiveInHierarchy(); }
    // Runs the handlers directly, without a pointer and without asking whether the button is
    // shown. A failed assertion here returns from this helper only; the calling test goes on.
    static void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }
    static int Owned(int id) { return GameModule::EquipmentHelper::GetPropCount(id); }

    engine::Lifetime lifetime;
    // GoogleTest builds a new fixture for each test, so both counters start from zero every time.
    int countEvents = 0;
    int drawEvents = 0;
};

// With one piece there is nothing to skip, so the close button is there from the start and the buy
// button follows once the opening has played.
TEST_F(DrawRevealTest, ASingleDrawOpensItsPieceThenOffersToDrawAgainAndClosingTellsTheLobbyOnce) {
    auto* view = Reveal(kGreenPool, 0);
    ASSERT_NE(view, nullptr);
    const int first = view->CurUID();
    const auto* record =
        GameModule::ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().Find(first);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(Active(view->m_btn_Skip));
    EXPECT_TRUE(Active(view->m_btn_Close));
    EXPECT_EQ(view->m_tf_Anm->GetComponent<engine::Animator>()->CurrentState(), "Open");
    // The expectation is computed from the drawn record, so it holds whichever quality comes out:
    // Purple and above glow, lower ones do not.
    EXPECT_EQ(view->m_go_glow->ActiveSelf(), record->Quality >= GameModule::PropQuality::Purple);
    EXPECT_FALSE(view->BtnWidget()->Visible());
    // The widget is still hidden after the first frame and must be up 0.3 seconds later.
    Seconds(0.3);
    ASSERT_TRUE(view->BtnWidget()->Visible());
    EXPECT_EQ(view->BtnWidget()->m_text_CostCount->GetText(), "x60");
    EXPECT_EQ(view->BtnWidget()->m_text_Desc->GetText(), "买一个");

    // Drawing again restarts the reveal over the new piece in the same window.
    Click(view->BtnWidget()->m_btn_Buy);
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<DrawCardRewardView>(), view);
    EXPECT_NE(view->CurUID(), first);
    // Two single draws at 60 each: the one from Reveal and the one from the button.
    EXPECT_FLOAT_EQ(Player().Diamonds().Value(), 10000.0f - 120.0f);
    Seconds(0.3);
    // Two draws and two Close calls must still give one event of each kind, and leave the cache of
    // drawn uids empty.
    view->Close();
    view->Close();
    Frames(30);
    EXPECT_EQ(countEvents, 1);
    EXPECT_EQ(drawEvents, 1);
    EXPECT_TRUE(GameModule::ModuleCenter::Instance().EquipmentModule().GetCacheEquipmentArr().empty());
}

TEST_F(DrawRevealTest, TenPiecesWaitForContinueOneByOneAndEndOnTheResults) {
    auto* view = Reveal(kEternalPool, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Active(view->m_btn_Skip));
    EXPECT_FALSE(Active(view->m_btn_Close));
    // A copy, not a reference: the cache is emptied in the course of the flow, while the list is
    // needed until the results are compared.
    const auto uids = GameModule::ModuleCenter::Instance().EquipmentModule().GetCacheEquipmentArr();
    ASSERT_EQ(uids.size(), 10u);
    for (std::size_t i = 0; i < uids.size(); ++i) {
        // A full second passes before each check, so a reveal that moved on by itself would
        // already show a different uid.
        Seconds(1.0);
        ASSERT_EQ(view->CurUID(), uids[i]) << "each piece waits for continue";
        ASSERT_TRUE(Active(view->m_btn_Continue));
        if (i == 1) {
            Shoot(*view, "ui_draw_reveal_zh.png");
            SetLanguage(DeviceLanguage::English);
            Shoot(*view, "ui_draw_reveal_en.png");
            // Back to Chinese, because the texts checked after the loop are the Chinese ones.
            SetLanguage(DeviceLanguage::ChineseSimplified);
        }
        // Nine of these clicks bring up the next piece; the tenth ends the reveal and leads to the
        // results.
        Click(view->m_btn_Continue);
    }
    Seconds(0.5);
    EXPECT_EQ(UIMgr::Instance().GetWindow<DrawCardRewardView>(), nullptr);
    auto* results = UIMgr::Instance().GetWindow<DrawCardRewardResultView>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Shown(), uids);
    EXPECT_EQ(countEvents, 1);
    EXPECT_EQ(drawEvents, 1);
    // Ten of the day's fifty draws are used, which leaves 40.
    EXPECT_EQ(results->m_text_leftTimes->GetText(), "今日剩余次数：40/50");
    EXPECT_EQ(results->BtnWidget()->m_text_CostCount->GetText(), "x2700");
    EXPECT_EQ(results->BtnWidget()->m_text_Desc->GetText(), "买十个");
    Shoot(*results, "ui_draw_results_zh.png");
    SetLanguage(DeviceLanguage::English);
    results->Refresh();
    Shoot(*results, "ui_draw_results_en.png");
    Click(results->m_btn_Close);
    Frames(30);
    EXPECT_EQ(drawEvents, 1) << "closing the results sends nothing";
}

TEST_F(DrawRevealTest, ASkipOpensTheResultsAtOnceAndTheResultsDrawAgainWithAKey) {
    // Six keys against a draw of five leave one over, which the results window offers to spend
    // further down.
    GameModule::ModuleCenter::Instance().AddProp(kPurpleKey, 6);
    Draw().DrawCardByKey([] { UIMgr::Instance().ShowWindow<DrawCardRewardView>(); }, {}, kPurplePool, 5);
    Frames(1);
    auto* view = UIMgr::Instance().GetWindow<DrawCardRewardView>();
    ASSERT_NE(view, nullptr);
    // Three clicks reach the fourth of five pieces, so the skip happens with one piece not yet
    // seen. The results must list it all the same.
    for (int i = 0; i < 3; ++i) {
        Seconds(0.5);
        Click(view->m_btn_Continue);
    }
    Seconds(0.5);
    Click(view->m_btn_Skip);
    Frames(30);
    EXPECT_EQ(UIMgr::Instance().GetWindow<DrawCardRewardView>(), nullptr);
    auto* results = UIMgr::Instance().GetWindow<DrawCardRewardResultView>();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Shown().size(), 5u);
    EXPECT_EQ(countEvents, 1);
    EXPECT_EQ(drawEvents, 1);

    // A cell past the results is an empty slot: tapping it opens nothing.
    GameModule::ShowPropMgr::showType = GameModule::ShowPropType::Buy;
    results->OnitemClick(7);
    EXPECT_EQ(GameModule::ShowPropMgr::showType, GameModule::ShowPropType::Buy);
    EXPECT_FALSE(results->m_tf_GetItem[7]->ActiveSelf());
    // A drawn piece opens the look-only info window found by its name.
    WriteLayout("Prefab/UI/Test/EquipmentInfoView", WindowLayout("EquipmentInfoView"));
    UIMgr::RegisterWindow<standin::EquipmentInfoView>();
    results->OnitemClick(0);
    EXPECT_EQ(GameModule::ShowPropMgr::showType, GameModule::ShowPropType::EquipmentNone);
    EXPECT_NE(UIMgr::Instance().GetUIWindowByType("EquipmentInfoView"), nullptr);
    UIMgr::Instance().CloseWindow("EquipmentInfoView");

    // One key held out of one needed, since five of the six are gone.
    EXPECT_EQ(results->BtnWidget()->m_text_CostCount->GetText(), "1/1");
    Click(results->BtnWidget()->m_btn_Buy);
    Frames(2);
    EXPECT_EQ(Owned(kPurpleKey), 0);
    view = UIMgr::Instance().GetWindow<DrawCardRewardView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Active(view->m_btn_Skip)) << "one key, one piece";
    Seconds(0.3);
    EXPECT_TRUE(view->BtnWidget()->Visible());
    EXPECT_EQ(view->BtnWidget()->m_text_CostCount->GetText(), "x150") << "no key left: the price";
}

TEST_F(DrawRevealTest, ResultWindowsDarkenWhatIsUnderThemSoItDoesNotReadThrough) {
    // White over the whole 720 by 1280 screen, so the corner pixel would read 255 if nothing
    // darkened it.
    WriteLayout("Prefab/UI/Test/Backdrop", WindowLayout("Backdrop", "#FFFFFFFF", 720, 1280));
    ASSERT_NE(UIMgr::Instance().ShowWindow<Backdrop>(), nullptr);
    // Puts a piece into the dictionary first; std::prev of end() on the next lines needs at least
    // one entry. That piece becomes the merge result to show.
    GameModule::ModuleCenter::Instance().AddProp(3001001, 1, GameModule::PropQuality::Green,
                                                 GameModule::ChangeReason::Normal);
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    equipment.SynInfo = *std::prev(equipment.GetEquipmentInfoDic().end());
    const std::pair<const char*, std::function<UIWindow*()>> results[] = {
        {"draw", [] { return UIMgr::Instance().ShowWindow<DrawCardRewardView>(); }},
        {"draw results", [] { return UIMgr::Instance().ShowWindow<DrawCardRewardResultView>(); }},
        {"merge result", [] { return UIMgr::Instance().ShowWindow<GameUI::EquipmentSyntheticResultView>(); }},
    };
    for (const auto& [name, open] : results) {
        UIWindow* result = open();
        ASSERT_NE(result, nullptr) << name;
        Seconds(1.0);
        engine::Renderer::Instance().Render();
        Frames(1);
        const engine::Image shot = testsupport::RenderAndCapture();
        ASSERT_FALSE(shot.Empty());
        // The top left corner lies outside every result's panel.
        const std::uint8_t* corner = shot.At(10, 10);
        // The brightest channel is tested, so a tint cannot slip through. White under a
        // three-quarters black cover comes to about 64 of 255.
        EXPECT_LE(static_cast<int>(std::max({corner[0], corner[1], corner[2]})), 64) << name;
        // Closed before the next one opens, otherwise its darkening would still lie over the
        // screen and count for the next window.
        UIMgr::Instance().CloseWindow(result);
        Frames(2);
    }
}

} // namespace
