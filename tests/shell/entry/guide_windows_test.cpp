#include "../../ui/lobby/LobbyFixture.h"

#include "battle/recipes/BattleAssembly.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/GuideModule.h"
#include "shell/DevTools.h"
#include "shell/GameEvents.h"
#include "shell/entry/GuideWindows.h"
#include "ui/battle/MainBattleView.h"
#include "ui/core/DrawCardBtnWidget.h"
#include "ui/core/DrawCardRewardViews.h"
#include "ui/core/PauseHolders.h"
#include "ui/dialogs/EquipmentInfoView.h"
#include "ui/dialogs/GuideRoom.h"
#include "ui/dialogs/GuideView.h"
#include "ui/lobby/EquipmentWidget.h"
#include "ui/lobby/ShopBoxPoolWidget.h"
#include "ui/lobby/ShopGoldCoinWidget.h"
#include "ui/lobby/ShopWidget.h"
#include "ui/lobby/TalentWidget.h"

namespace {

using GameModule::GuideModule;
using GameUI::BattleGuideView;
using GameUI::GuideView;
using GameUI::UnlockView;

// The names of the shown controls under `root` whose rectangles `rect` overlaps.
template <typename Control>
std::vector<std::string> Covered(const engine::RectTransform& rect, engine::SceneObject& root) {
    std::vector<Control*> controls;
    root.GetComponentsInChildren(controls);
    std::vector<std::string> covered;
    for (const Control* control : controls) {
        const engine::RectTransform* other = engine::RectOf(control->Owner());
        if (other == nullptr || other == &rect || !control->Owner()->ActiveInHierarchy())
            continue;
        if (rect.WorldMin().x < other->WorldMax().x && other->WorldMin().x < rect.WorldMax().x &&
            rect.WorldMin().y < other->WorldMax().y && other->WorldMin().y < rect.WorldMax().y)
            covered.push_back(control->Owner()->Name());
    }
    return covered;
}

// The shown texts of `root` whose lines, as their masks cut them, `box` overlaps.
std::vector<std::string> TextsUnder(const engine::WorldBounds& box, engine::SceneObject& root) {
    std::vector<engine::Text*> texts;
    root.GetComponentsInChildren(texts);
    std::vector<std::string> under;
    for (const engine::Text* text : texts) {
        if (!text->Owner()->ActiveInHierarchy() || text->GetText().empty())
            continue;
        engine::WorldBounds shown = GameUI::InkOf(*text);
        for (const engine::SceneObject* at = text->Owner(); at != nullptr; at = at->Parent()) {
            if (at->GetComponent<engine::Mask>() != nullptr && engine::RectOf(at) != nullptr)
                shown = shown.Intersect(engine::BoundsOf(*engine::RectOf(at)));
        }
        if (!shown.Empty() && box.Overlaps(shown))
            under.push_back(text->GetText());
    }
    return under;
}

class GuideWindowsTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        GameEntry::GuideWindows::Install();
        Guide().Active();
    }
    static GuideModule& Guide() { return GameModule::ModuleCenter::Instance().GuideModule(); }
    static BattleGuideView* Hint() { return UIMgr::Instance().GetWindow<BattleGuideView>(); }
    static GuideView* Highlight() { return UIMgr::Instance().GetWindow<GuideView>(); }
    // The player's finger on the middle of the highlighted control.
    static void TapHighlight() {
        ASSERT_NE(Highlight(), nullptr);
        const engine::RectTransform* target = Highlight()->Target();
        ASSERT_NE(target, nullptr);
        const glm::vec2 centre = (target->WorldMin() + target->WorldMax()) * 0.5f;
        const glm::vec3 screen = UIMgr::Instance().Camera()->WorldToScreen({centre, 0.0f});
        engine::EventSystem::Instance().Tap({screen.x, screen.y});
    }
};

// One "how to play" hint; the battle tutorial then ends with the hero's first level-up.
TEST_F(GuideWindowsTest, TheBattleHintShowsOnceAndTheFirstLevelUpEndsTheBattleTutorial) {
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    Frames(30);
    EXPECT_EQ(Guide().CurrentGuideId(), 1);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(PauseHolders::Instance().Paused()) << "the battle holds still under the hint";
    Shoot(*Hint(), "shell_battle_hint_zh.png");

    Hint()->Close();
    Frames(30);
    EXPECT_TRUE(Guide().IsGuideComplete(1));
    EXPECT_EQ(Guide().CurrentGuideId(), 2);
    EXPECT_EQ(Hint(), nullptr) << "no second hint: the tap went on with the battle";
    EXPECT_FALSE(PauseHolders::Instance().Paused());

    Guide().TryTriggerEvnet(GuideModule::BattleGuideUpLv);
    EXPECT_TRUE(Guide().IsGuideComplete(2));
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{1}));
}

// Hidden by the tutorial, the hint runs no continuation and lets the battle go on.
TEST_F(GuideWindowsTest, AHiddenHintLetsTheBattleGoOn) {
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    Frames(30);
    ASSERT_NE(Hint(), nullptr);
    GameModule::Links().guideViews->HideAllGuideView();
    Frames(2);
    EXPECT_EQ(Hint(), nullptr);
    EXPECT_FALSE(Guide().IsGuideComplete(1));
    EXPECT_FALSE(PauseHolders::Instance().Paused());
}

// The equipment tutorial as a player meets it: once the first piece is owned, the announcement, the
// tab button, then the tab's first cell, which the tab builds a moment after it shows.
TEST_F(GuideWindowsTest, TheEquipmentStepsLeadToTheFirstCellAndOpenIt) {
    using GameModule::FunctionUnlockMgr;
    OpenLobby();
    engine::log::Capture capture;
    Player().OnSurvival(1, 300, true);
    Seconds(1.0);
    EXPECT_FALSE(FunctionUnlockMgr::Instance().IsUnlcoked(FunctionUnlockMgr::FunctionType::Equipment))
        << "no piece to point at yet";
    EXPECT_EQ(UIMgr::Instance().GetWindow<UnlockView>(), nullptr);
    GameModule::ModuleCenter::Instance().AddProp(3001001, 1, GameModule::PropQuality::Green,
                                                 GameModule::ChangeReason::Normal);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().EquipmentCountAddEvnet);
    Seconds(1.0);
    UnlockView* unlock = UIMgr::Instance().GetWindow<UnlockView>();
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->m_text_title->GetText(), "装备解锁");
    unlock->Close();
    Seconds(1.0);
    EXPECT_EQ(Guide().CurrentGuideId(), 4);
    TapHighlight();
    Seconds(2.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 5);
    ASSERT_NE(Highlight(), nullptr);
    const auto* tab = dynamic_cast<GameUI::EquipmentWidget*>(
        UIMgr::Instance().GetWindow<GameUI::MainLobbyView>()->GetWeightDic(
            GameUI::CenterWeigetType::Equipment));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Highlight()->Target(), tab->FirstItem());
    TapHighlight();
    Seconds(1.0);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::EquipmentInfoView>(), nullptr) << "the cell was tapped";
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{2}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
}

// Over the shop's dense page the finger at the equipment tab still leaves every word readable: it may
// lie over a picture, never over a text.
TEST_F(GuideWindowsTest, OverTheShopTheFingerAtTheEquipmentTabCoversNoText) {
    Unlock({1001});
    GameUI::MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    Click(lobby->m_btn_Shop);
    Seconds(2.0);
    Player().OnSurvival(1, 300, true);
    GameModule::ModuleCenter::Instance().AddProp(3001001, 1, GameModule::PropQuality::Green,
                                                 GameModule::ChangeReason::Normal);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().EquipmentCountAddEvnet);
    Seconds(1.0);
    ASSERT_NE(UIMgr::Instance().GetWindow<UnlockView>(), nullptr);
    UIMgr::Instance().GetWindow<UnlockView>()->Close();
    Seconds(2.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 4);
    ASSERT_NE(Highlight(), nullptr);
    EXPECT_EQ(TextsUnder(Highlight()->FingerReach(), *lobby->gameObject()), std::vector<std::string>{});
    Shoot(*Highlight(), "shell_guide_step4_over_shop.png");
}

// The lobby's developer key G lifts the player to level 4 and starts the tutorials of that level,
// only in a run with the developer tools.
TEST_F(GuideWindowsTest, TheDeveloperLevelKeyStartsTheLevelTutorials) {
    OpenLobby();
    const float level = Player().Level().Value();
    ASSERT_LT(level, 3.0f);
    TapKey(engine::Key::G);
    Seconds(0.5);
    EXPECT_EQ(Player().Level().Value(), level);
    EXPECT_EQ(Guide().CurrentGuideId(), -1);

    DevTools::SetEnabled(true);
    TapKey(engine::Key::G);
    DevTools::SetEnabled(false);
    Seconds(0.5);
    EXPECT_EQ(Player().Level().Value(), 4.0f);
    EXPECT_EQ(Guide().CurrentGuideId(), 6);
    UnlockView* unlock = UIMgr::Instance().GetWindow<UnlockView>();
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->m_text_title->GetText(), "天赋解锁");
}

// The highlight's skip button stays clear of the lobby's own buttons (the settings gear above all).
TEST_F(GuideWindowsTest, TheSkipButtonCoversNoLobbyButton) {
    Unlock({1001, 1003, 1004, 1006, 1007});
    GameUI::MainLobbyView* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    GuideView* highlight = UIMgr::Instance().ShowWindow<GuideView>();
    Frames(30);
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(highlight->m_btn_close, nullptr);
    const engine::RectTransform& skip = *engine::RectOf(highlight->m_btn_close->Owner());
    EXPECT_EQ(Covered<engine::Button>(skip, *lobby->gameObject()), std::vector<std::string>{});
}

// Every highlight of the lobby's tutorial, in each language: the finger, the frame and the skip
// button keep clear of each other and of what the lobby shows, the talent tip's texts and the shop's
// gold packs above all, and the shop key's step frames the draw button that spends the key.
class GuideStepsTest : public GuideWindowsTest, public testing::WithParamInterface<DeviceLanguage> {
protected:
    static std::string Language() {
        switch (GetParam()) {
        case DeviceLanguage::English:
            return "en";
        case DeviceLanguage::ChineseTraditional:
            return "zh_TW";
        default:
            return "zh_CN";
        }
    }
    static engine::WorldBounds Bounds(const engine::SceneObject* object) {
        const engine::RectTransform* rect = engine::RectOf(object);
        return rect == nullptr ? engine::WorldBounds{} : engine::BoundsOf(*rect);
    }
    // The shown step's highlight, looked at once the finger points, and pictured.
    static void LookAtHighlight(engine::SceneObject* keepClear = nullptr) {
        Seconds(1.5);
        GuideView* guide = Highlight();
        ASSERT_NE(guide, nullptr);
        ASSERT_NE(guide->Target(), nullptr);
        const int step = Guide().CurrentGuideId();
        SCOPED_TRACE("step " + std::to_string(step));
        const engine::WorldBounds screen = Bounds(guide->gameObject());
        const engine::WorldBounds frame = Bounds(guide->m_rect_mask->Owner());
        const engine::WorldBounds finger = guide->FingerReach();
        const engine::WorldBounds skip = Bounds(guide->m_btn_close->Owner());
        EXPECT_TRUE(guide->m_btn_close->Owner()->ActiveInHierarchy());
        for (const engine::WorldBounds& box : {finger, skip}) {
            EXPECT_FALSE(box.Empty());
            EXPECT_FALSE(box.Overlaps(frame));
            EXPECT_EQ(box.Intersect(screen).min, box.min);
            EXPECT_EQ(box.Intersect(screen).max, box.max);
        }
        EXPECT_FALSE(finger.Overlaps(skip));
        EXPECT_TRUE(Bounds(guide->m_tf_finger).Overlaps(finger));
        const GameUI::GuideRoom shown(*guide->gameObject(), screen, engine::BoundsOf(*guide->Target()),
                                      guide->Target()->Owner()->Parent());
        EXPECT_EQ(TextsUnder(finger, *Lobby()->gameObject()), std::vector<std::string>{});
        EXPECT_EQ(shown.Hidden(skip), 0.0f) << "the skip button hides what the lobby shows";
        if (keepClear != nullptr) {
            std::vector<engine::Graphic*> parts;
            keepClear->GetComponentsInChildren(parts);
            for (const engine::Graphic* part : parts) {
                if (!part->Owner()->ActiveInHierarchy() || part->Alpha() < 0.1f ||
                    part->Owner() == guide->Target()->Owner())
                    continue;
                const engine::WorldBounds box = Bounds(part->Owner());
                if (dynamic_cast<const engine::Text*>(part) != nullptr) {
                    EXPECT_FALSE(finger.Overlaps(box)) << part->Owner()->Name();
                }
                EXPECT_FALSE(skip.Overlaps(box)) << part->Owner()->Name();
            }
        }
        Shoot(*guide, Picture());
    }
    static std::string Picture() {
        return "shell_guide_step" + std::to_string(Guide().CurrentGuideId()) + "_" + Language() + ".png";
    }
    // The shown step's announcement, pictured and closed.
    static void CloseUnlock() {
        Seconds(1.0);
        UnlockView* unlock = UIMgr::Instance().GetWindow<UnlockView>();
        ASSERT_NE(unlock, nullptr);
        Shoot(*unlock, Picture());
        unlock->Close();
        Seconds(1.0);
    }
    static GameUI::MainLobbyView* Lobby() { return UIMgr::Instance().GetWindow<GameUI::MainLobbyView>(); }
};

TEST_P(GuideStepsTest, EveryHighlightLeavesTheScreenReadable) {
    SetLanguage(GetParam());
    OpenLobby();
    engine::log::Capture capture;
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    Frames(30);
    ASSERT_NE(Hint(), nullptr);
    Shoot(*Hint(), Picture());
    Hint()->Close();
    Guide().TryTriggerEvnet(GuideModule::BattleGuideUpLv);

    // The equipment: the tab button, then the first cell.
    Player().OnSurvival(1, 300, true);
    GameModule::ModuleCenter::Instance().AddProp(3001001, 1, GameModule::PropQuality::Green,
                                                 GameModule::ChangeReason::Normal);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().EquipmentCountAddEvnet);
    CloseUnlock();
    ASSERT_EQ(Guide().CurrentGuideId(), 4);
    LookAtHighlight();
    TapHighlight();
    Seconds(2.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 5);
    LookAtHighlight();
    TapHighlight();
    Seconds(1.0);

    // The talents: the tab button, the first talent, then the unlock button of its tip.
    DevTools::SetEnabled(true);
    TapKey(engine::Key::G);
    DevTools::SetEnabled(false);
    CloseUnlock();
    ASSERT_EQ(Guide().CurrentGuideId(), 7);
    LookAtHighlight();
    TapHighlight();
    Seconds(2.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 8);
    LookAtHighlight();
    TapHighlight();
    Seconds(1.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 9);
    const auto* talents =
        dynamic_cast<GameUI::TalentWidget*>(Lobby()->GetWeightDic(GameUI::CenterWeigetType::Talent));
    ASSERT_NE(talents, nullptr);
    LookAtHighlight(talents->m_go_InfoTip);
    TapHighlight();
    Seconds(1.0);

    // The shop key: the supplies' draw button that spends it.
    Unlock({1001});
    GameModule::ModuleCenter::Instance().AddProp(2001001, 1);
    CloseUnlock();
    Seconds(1.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 11);
    const auto* shop =
        dynamic_cast<GameUI::ShopWidget*>(Lobby()->GetWeightDic(GameUI::CenterWeigetType::Shop));
    ASSERT_NE(shop, nullptr);
    LookAtHighlight(shop->GoldCoin()->gameObject());
    EXPECT_EQ(Highlight()->Target(), engine::RectOf(shop->BoxPool()->Button(0)->m_btn_Buy->Owner()));
    EXPECT_EQ(shop->BoxPool()->Button(0)->m_text_CostCount->GetText(), "1/1");
    EXPECT_EQ(Covered<engine::Button>(*Highlight()->Target(), *shop->BoxPool()->gameObject()),
              std::vector<std::string>{})
        << "nothing is drawn over the framed button";
    TapHighlight();
    Seconds(2.0);
    EXPECT_EQ(GameModule::ModuleCenter::Instance().EquipmentModule().GetPropInfoDic().Count(2001001), 0)
        << "the tap drew with the key";
    auto* reveal = UIMgr::Instance().GetWindow<GameUI::DrawCardRewardView>();
    ASSERT_NE(reveal, nullptr);
    reveal->Close();
    Seconds(1.0);

    // The sign-in's announcement, once the level the key set has opened it.
    GameModule::FunctionUnlockMgr::Instance().AutoLock(
        GameModule::FunctionUnlockMgr::FunctionUnlockType::PlayLv);
    Frames(2);
    ASSERT_EQ(Guide().CurrentGuideId(), 12);
    CloseUnlock();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, GuideStepsTest,
                         testing::Values(DeviceLanguage::English, DeviceLanguage::ChineseSimplified,
                                         DeviceLanguage::ChineseTraditional));

// The battle tutorial's hint about experience leaves the hero's bars and the top display in sight.
TEST_F(GuideWindowsTest, TheExperienceHintCoversNeitherTheHeroNorTheTopDisplay) {
    RegisterBattleAssembly();
    auto* hud = UIMgr::Instance().ShowWindow<GameUI::MainBattleView>();
    Frames(30);
    ASSERT_NE(hud, nullptr);
    engine::EventBus::Instance().Send(GuideModule::BattlePopEventID);
    Frames(2);
    ASSERT_NE(hud->m_rect_guideTip, nullptr);
    ASSERT_TRUE(hud->m_rect_guideTip->ActiveInHierarchy());
    const engine::RectTransform& tip = *engine::RectOf(hud->m_rect_guideTip);
    // The hero stands in the middle of the screen under its status bars.
    for (const char* part : {"Top", "m_rect_status"}) {
        engine::SceneObject* root = hud->FindChild(part);
        ASSERT_NE(root, nullptr) << part;
        EXPECT_EQ(Covered<engine::Graphic>(tip, *root), std::vector<std::string>{}) << part;
    }
}

} // namespace
