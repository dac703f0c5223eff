/*
 * Checks the tutorial windows: the guide that highlights a control, the unlock announcement and
 * the battle hint. The fixture writes a small backdrop window with controls in known places, so
 * that taps can be aimed by canvas coordinates, and counts the events by which a guide gives its
 * group up. Tests hand each window a continuation and check whether it ran, how often, and in what
 * order with the give-up, pause and resume events. Windows animate, so time has to pass between
 * showing one and tapping it.
 */
#include "../core/DialogFixture.h"

#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/view/Camera.h"
#include "meta/LobbyTables.h"
#include "shell/GameEvents.h"
#include "ui/core/MaskClickCheck.h"
#include "ui/core/PauseHolders.h"
#include "ui/dialogs/GuideView.h"

#include <map>
#include <string>

namespace {

using GameUI::BattleGuideView;
using GameUI::GuideView;
using GameUI::UnlockView;

// Stands in for a game window. Its path and class name match the layout stored under
// Prefab/UI/Test/Backdrop, which has to be written before the window is shown.
class Backdrop : public UIWindow {
public:
    std::string UIPath() const override { return "Test/"; }
};

class GuideTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Brace depth matters here: the JSON library turns a list made up wholly of name and value
        // pairs into an object and other lists into arrays. Rect takes width, height, x and y, so
        // this button is 160 by 80 at (100, -200).
        nlohmann::json target = {
            {"name", "m_btn_Target"},
            {"rect", Rect(160, 80, 100, -200)},
            {"components",
             {{{"type", "Image"}, {"settings", {{"color", "#40C060FF"}}}}, {{"type", "Button"}}}}};
        // Placed at x = 2000, far outside the 600-wide panel, to serve as the off-screen target.
        nlohmann::json far = {{"name", "m_btn_Far"},
                              {"rect", Rect(160, 80, 2000, 0)},
                              {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}};
        WriteLayout("Prefab/UI/Test/Backdrop",
                    WindowLayout("Backdrop", "#3a8a50", 600, 900,
                                 {target, far, Node("Row1", -150), Node("Row2", 150)}));
        giveUps = engine::EventBus::Instance().Subscribe(GameUI::CurrenGuideGroupErrorEventID(),
                                                         [this] { ++gaveUp; });
        backdrop = UIMgr::Instance().ShowWindow<Backdrop>();
        Frames(30);
    }
    // A node as the talent rows have it: a backdrop that takes no taps, its button drawn over it;
    // every row names its parts alike.
    static nlohmann::json Node(const char* name, float x) {
        // Guides are pointed at the 116-unit LockBg, but the button sits on the smaller Icon, its
        // sibling. The tap therefore has to be matched to the Icon of the same row, although the
        // other row has one with the same name.
        nlohmann::json backdrop = {
            {"name", "LockBg"},
            {"rect", Rect(116, 116)},
            {"components",
             {{{"type", "Image"}, {"settings", {{"color", "#606060FF"}, {"raycastTarget", false}}}}}}};
        nlohmann::json button = {{"name", "Icon"},
                                 {"rect", Rect(80, 80)},
                                 {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}};
        return {{"name", name}, {"rect", Rect(200, 200, x, 200)}, {"children", {backdrop, button}}};
    }
    engine::Button* TargetButton() const {
        return backdrop->FindChildComponent<engine::Button>("Panel/m_btn_Target");
    }
    engine::Button* ButtonAt(const std::string& path) const {
        return backdrop->FindChildComponent<engine::Button>("Panel/" + path);
    }
    engine::RectTransform* TargetRect(const std::string& name) const {
        return backdrop->FindChildComponent<engine::RectTransform>("Panel/" + name);
    }

    Backdrop* backdrop = nullptr;
    int gaveUp = 0;
    // Kept for the whole test, since its callback counts into gaveUp. As the last member it is
    // destroyed before that counter.
    engine::Subscription giveUps;
};

TEST_F(GuideTest, ATapOnTheHighlightedControlClicksItOnceAndEndsTheStep) {
    GuideView* guide = UIMgr::Instance().ShowWindow<GuideView>();
    ASSERT_NE(guide, nullptr);
    int steps = 0;
    guide->Guide(TargetRect("m_btn_Target"), [&] { ++steps; });
    Seconds(1.0);
    EXPECT_NEAR(guide->m_rect_mask->Size().x, 160.0f, 0.5f);
    Shoot(*guide, "ui_guide_zh.png");
    UIMgr::Instance().CloseWindow<GuideView>();

    const struct {
        const char* target;
        const char* pressed;
        glm::vec2 at;
        // Swallowed: beside the control, or the like-named control of another row.
        glm::vec2 beside;
    } cases[] = {
        {"m_btn_Target", "m_btn_Target", {100, -200}, {-200, 300}},
        {"Row1/LockBg", "Row1/Icon", {-150, 200}, {150, 200}},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.target);
        std::map<std::string, int> clicks;
        // Declared after clicks and so destroyed before it, which the listeners need because they
        // hold the map by reference.
        engine::Lifetime listening;
        for (const char* button : {"m_btn_Target", "Row1/Icon", "Row2/Icon"})
            ButtonAt(button)->OnClick().AddListener([&clicks, button] { ++clicks[button]; },
                                                    listening.Token());
        steps = 0;
        guide = UIMgr::Instance().ShowWindow<GuideView>();
        ASSERT_NE(guide, nullptr);
        guide->Guide(TargetRect(step.target), [&] { ++steps; });
        Seconds(1.0);

        // For Row1 this lands exactly on Row2's Icon, a real button that must stay unpressed while
        // the guide is up.
        TapCanvas(step.beside.x, step.beside.y);
        Frames(2);
        EXPECT_TRUE(clicks.empty());
        EXPECT_NE(UIMgr::Instance().GetWindow<GuideView>(), nullptr);

        TapCanvas(step.at.x, step.at.y);
        Frames(2);
        // Comparing the whole map proves both that the right button was pressed and that it was
        // pressed once, with no other entry.
        EXPECT_EQ(clicks, (std::map<std::string, int>{{step.pressed, 1}}));
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(UIMgr::Instance().GetWindow<GuideView>(), nullptr);
        EXPECT_FALSE(MaskClickCheck::Active());
        EXPECT_EQ(gaveUp, 0);
    }
}

// The skip button moves off the highlight and the finger, and still gives the step up when pressed.
TEST_F(GuideTest, TheSkipButtonTakesAFreePlaceAndStillGivesTheStepUp) {
    GuideView* guide = UIMgr::Instance().ShowWindow<GuideView>();
    ASSERT_NE(guide, nullptr);
    int steps = 0;
    guide->Guide(TargetRect("m_btn_Target"), [&] { ++steps; });
    Seconds(1.0);
    const engine::WorldBounds skip = engine::BoundsOf(*engine::RectOf(guide->m_btn_close->Owner()));
    EXPECT_FALSE(skip.Overlaps(engine::BoundsOf(*TargetRect("m_btn_Target"))));
    EXPECT_FALSE(skip.Overlaps(guide->FingerReach()));
    EXPECT_FALSE(guide->FingerReach().Overlaps(engine::BoundsOf(*TargetRect("m_btn_Target"))));

    // The event system takes screen positions, unlike TapCanvas, so the middle of the button's
    // world bounds is projected through the UI camera first.
    const glm::vec3 at = UIMgr::Instance().Camera()->WorldToScreen({(skip.min + skip.max) * 0.5f, 0.0f});
    engine::EventSystem::Instance().Tap({at.x, at.y});
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<GuideView>(), nullptr);
    // Skipping does both: the continuation runs and the group is given up. A target that cannot be
    // shown, as in the next test, only gives the group up.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(gaveUp, 1);
}

TEST_F(GuideTest, AHiddenOrOffScreenTargetGivesTheGroupUpWithoutTheContinuation) {
    int steps = 0;
    GuideView* guide = UIMgr::Instance().ShowWindow<GuideView>();
    guide->Guide(TargetRect("m_btn_Far"), [&] { ++steps; });
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<GuideView>(), nullptr);
    EXPECT_EQ(gaveUp, 1);

    TargetRect("m_btn_Target")->Owner()->SetActive(false);
    guide = UIMgr::Instance().ShowWindow<GuideView>();
    // The other way to name a target: the window first, then the control inside it. The control
    // exists but is inactive, which counts as a give-up just like the off-screen one.
    guide->Guide(std::vector<std::string>{"Backdrop", "m_btn_Target"}, [&] { ++steps; });
    Frames(2);
    EXPECT_EQ(gaveUp, 2);
    EXPECT_EQ(steps, 0);

    // A name that matches nothing only logs and closes.
    engine::log::Capture logs;
    guide = UIMgr::Instance().ShowWindow<GuideView>();
    // One letter short of the real name. A lookup that accepted prefixes would find the hidden
    // button and raise gaveUp to 3.
    guide->Guide(std::vector<std::string>{"Backdrop", "m_btn_Targe"}, [&] { ++steps; });
    EXPECT_EQ(logs.Count(engine::log::Level::Error, "m_btn_Targe"), 1);
    EXPECT_EQ(gaveUp, 2);
}

TEST_F(GuideTest, TheUnlockAnnouncementNamesItsFeatureAndRunsOnOnce) {
    int steps = 0;
    UnlockView* unlock = UIMgr::Instance().ShowWindow<UnlockView>();
    ASSERT_NE(unlock, nullptr);
    unlock->Init("1", [&] { ++steps; });
    Seconds(1.2);
    EXPECT_EQ(unlock->m_text_title->GetText(), "装备解锁");
    EXPECT_EQ(unlock->m_img_unlcokIcon->Owner()->LocalScale(), glm::vec3(1.0f, 1.0f, 0.0f));
    Shoot(*unlock, "ui_unlock_zh.png");
    SetLanguage(DeviceLanguage::English);
    unlock->Init("1", [&] { ++steps; });
    Seconds(1.2);
    EXPECT_EQ(unlock->m_text_title->GetText(), "Equipment unlocked");
    Shoot(*unlock, "ui_unlock_en.png");
    unlock->Close();
    // The second Close must not run the continuation again. Init was also called twice on this
    // window, yet the total stays at one.
    unlock->Close();
    EXPECT_EQ(steps, 1);

    SetLanguage(DeviceLanguage::ChineseSimplified);
    unlock = UIMgr::Instance().ShowWindow<UnlockView>();
    Frames(30);
    // A null continuation is allowed here. The title is expected to stay as the layout has it,
    // which is why the language was set back before the window was shown.
    unlock->Init("2", nullptr);
    EXPECT_EQ(unlock->m_text_title->GetText(), "功能解锁") << "combat keeps the layout's own text";
    // Read in the middle of the pop animation; by 1.2 s, as checked above, the scale has settled
    // at 1.
    Seconds(0.55);
    EXPECT_NE(unlock->m_img_unlcokIcon->Owner()->LocalScale().x, 1.0f) << "but still pops its icon";
}

// Each announcement the shipped tutorial makes says which feature opened, in every language.
TEST_F(GuideTest, EveryTutorialUnlockNamesItsFeature) {
    const struct {
        DeviceLanguage language;
        const char* bare;
    } languages[] = {{DeviceLanguage::ChineseSimplified, "功能解锁"},
                     {DeviceLanguage::English, "Unlocked"},
                     {DeviceLanguage::ChineseTraditional, "功能解鎖"}};
    int announced = 0;
    for (const auto* step : GameModule::LobbyTables().TbGuide().DataList()) {
        if (step->ViewType != GameConfig::Enum::GuideViewType::UnlockView)
            continue;
        ++announced;
        for (const auto& [language, bare] : languages) {
            SetLanguage(language);
            UnlockView* unlock = UIMgr::Instance().ShowWindow<UnlockView>();
            ASSERT_NE(unlock, nullptr);
            Frames(2);
            unlock->Init(step->ViewTypeParameter.at(0), nullptr);
            EXPECT_NE(unlock->m_text_title->GetText(), bare) << "step " << step->ID;
            EXPECT_FALSE(unlock->m_text_desc->GetText().empty()) << "step " << step->ID;
            // Closed after each language so that the next title is checked on a newly shown
            // window, not one that still holds the previous text.
            UIMgr::Instance().CloseWindow<UnlockView>();
            Frames(2);
        }
    }
    // Without this the test would pass on a table that has no unlock steps at all.
    EXPECT_GT(announced, 0);
}

TEST_F(GuideTest, TheBattleHintResumesOnlyWhenNothingElseHoldsThePause) {
    std::vector<std::string> sent;
    const auto& events = GameEvents::BattleEvent::Get();
    auto pause = engine::EventBus::Instance().Subscribe(events.OnGamePause, [&] { sent.push_back("pause"); });
    auto resume =
        engine::EventBus::Instance().Subscribe(events.OnGameResume, [&] { sent.push_back("resume"); });
    // Touched before the hint opens, so that it is already there to take note of the first pause.
    PauseHolders::Instance();
    int steps = 0;
    auto* hint = UIMgr::Instance().ShowWindow<BattleGuideView>();
    ASSERT_NE(hint, nullptr);
    hint->Init([&] {
        ++steps;
        sent.push_back("continue");
    });
    Frames(30);
    Shoot(*hint, "ui_battle_guide_zh.png");
    EXPECT_EQ(sent, std::vector<std::string>{"pause"});
    TapCanvas(0, 600);
    Frames(30);
    // The continuation runs before the resume is sent. The next test depends on that order, as it
    // lets a follow-up hint take the pause before the first one lets go.
    EXPECT_EQ(sent, (std::vector<std::string>{"pause", "continue", "resume"}));

    // The pause dialog paused the battle as well: closing the hint leaves it paused.
    sent.clear();
    hint = UIMgr::Instance().ShowWindow<BattleGuideView>();
    Frames(30);
    // Sent by hand in place of the pause dialog, so there are now two holders. Closing the hint
    // releases one of them, and no resume may follow.
    engine::EventBus::Instance().Send(events.OnGamePause);
    hint->Close();
    EXPECT_EQ(sent, (std::vector<std::string>{"pause", "pause"}));
    EXPECT_TRUE(PauseHolders::Instance().Paused());
}

// A hint whose continuation shows the next hint in the same window class.
TEST_F(GuideTest, AHintThatShowsTheNextHintKeepsTheBattlePaused) {
    PauseHolders::Instance();
    auto* hint = UIMgr::Instance().ShowWindow<BattleGuideView>();
    ASSERT_NE(hint, nullptr);
    bool secondClosed = false;
    // The second hint is shown from inside the first one's closing, with the same window class.
    // Closing must not take the new hint down with it or release its pause.
    hint->Init([&] { UIMgr::Instance().ShowWindow<BattleGuideView>()->Init([&] { secondClosed = true; }); });
    Frames(30);
    TapCanvas(0, 600);
    Frames(30);
    EXPECT_TRUE(PauseHolders::Instance().Paused()) << "the second hint is up";
    // The tap that closed the first hint must not carry through to the second, which needs a tap
    // of its own.
    EXPECT_FALSE(secondClosed);
    TapCanvas(0, 600);
    Frames(30);
    EXPECT_TRUE(secondClosed);
    EXPECT_FALSE(PauseHolders::Instance().Paused());
}

} // namespace
