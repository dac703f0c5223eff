// The battle's windows over a running battle. In order: the fixture; the heads-up display (hit points,
// energy, aim, item arrows); the pause dialog; the revive dialog; results and damage shares; the skill
// choice (cards, stars, re-rolls); the skill train (spins, bands, quick results, the reward list).

#include "../core/DialogFixture.h"

#include "battle/bridge/BattleRecords.h"
#include "battle/recipes/BattleAssembly.h"
#include "battle/world/GameProcedureDefine.h"
#include "config/battle/SkillTables.h"
#include "engine/ui/Controls.h"
#include "shell/BattleEventStruct.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "shell/math/MathHelper.h"
#include "ui/battle/BattleSkills.h"
#include "ui/battle/HeroDieView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/battle/MessageBoxView.h"
#include "ui/battle/PauseView.h"
#include "ui/battle/ResultViews.h"
#include "ui/battle/RewardSkillView.h"
#include "ui/battle/SelectSkillView.h"
#include "ui/battle/SkillTrainView.h"
#include "ui/battle/StatisticsView.h"
#include "ui/core/RewardButtons.h"

#include <cmath>
#include <set>

namespace {

using Define = GameProcedure::GameProcedureDefine;
using namespace GameUI;

// Gives the windows a skill list that the test controls. Owned returns a copy, so a test that
// wants skills shown fills the member before it opens the window.
class Skills : public IBattleSkills {
public:
    std::vector<OwnedSkill> Owned() const override { return owned; }
    std::vector<OwnedSkill> owned;
};

// The windows talk to the battle through the event bus. This fixture listens on the other end: it
// records the procedures and entries a window asks for and counts the pops, but carries none of
// them out. A test that needs the procedure to change has to announce it itself with Send.
class BattleScreenTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        RegisterBattleAssembly();
        const auto& events = GameEvents::BattleEvent::Get();
        auto& bus = engine::EventBus::Instance();
        subscriptions.push_back(
            bus.Subscribe(events.PushProcedure, [this](Define d) { pushed.push_back(d); }));
        subscriptions.push_back(bus.Subscribe(events.PopProcedure, [this] { ++pops; }));
        subscriptions.push_back(
            bus.Subscribe(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                          [this](GameDefine::GameEntryDefine e) { entries.push_back(e); }));
        // Hands out the address of a member, so it has to be withdrawn in TearDown before the
        // fixture is destroyed.
        IBattleSkills::Set(&skills);
    }
    // Undoes SetUp in reverse. The subscribed handlers hold this fixture, so they go before the
    // base class takes its part down.
    void TearDown() override {
        IBattleSkills::Set(nullptr);
        subscriptions.clear();
        DialogTest::TearDown();
    }
    // Invokes the click event directly, without a position, so it does not test whether a finger
    // could reach the button. On null the assertion leaves this helper only; the test is marked as
    // failed and goes on.
    static void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }
    // Plays the battle's part by announcing the procedure as current. Clicking a button only asks
    // for a procedure, which ends up in pushed.
    static void Send(Define define) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnChangeProcedure, define);
    }
    // Every language, with every text inside its box.
    void ShootEach(const UIWindowBase& window, const std::string& name) {
        // Simplified Chinese comes last on purpose: the tests go on to compare Chinese texts after
        // the pictures, so the language has to be back by then.
        SetLanguage(DeviceLanguage::ChineseTraditional);
        Shoot(window, name + "_tw.png");
        SetLanguage(DeviceLanguage::English);
        Shoot(window, name + "_en.png");
        SetLanguage(DeviceLanguage::ChineseSimplified);
        Shoot(window, name + "_zh.png");
    }

    Skills skills;
    std::vector<Define> pushed;
    int pops = 0;
    std::vector<GameDefine::GameEntryDefine> entries;
    // Holds the subscriptions for as long as a test runs; clearing it in TearDown ends them.
    std::vector<engine::Subscription> subscriptions;
};

// Walks one display through health, procedures and counters in turn. The steps build on each
// other: the boss bar is drained before the return to Normal, so that its refill can be seen.
TEST_F(BattleScreenTest, TheHeadsUpDisplayShowsOneHitPointBarAndTheBossBarOnlyInTheBossProcedure) {
    auto* hud = UIMgr::Instance().ShowWindow<MainBattleView>();
    ASSERT_NE(hud, nullptr);
    // The values sit on both sides of each border. Above 0.5 bar 0 shows, from 0.5 down to just
    // above 0.25 bar 1, and from 0.25 down bar 2, so a border belongs to the lower bar.
    const struct {
        float p;
        int shown;
    } cases[] = {{1.0f, 0}, {0.5001f, 0}, {0.5f, 1}, {0.26f, 1}, {0.25f, 2}, {0.0f, 2}};
    for (const auto& c : cases) {
        const auto& events = GameEvents::BattleEvent::Get();
        engine::EventBus::Instance().Send(events.OnHeroHPChange, c.p);
        const engine::UiImage* bars[] = {hud->m_img_hp, hud->m_img_hp1, hud->m_img_hp2};
        // All three bars take the new fill, not just the visible one, so the bar that appears at a
        // border already has the right length.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bars[i]->Owner()->ActiveSelf(), i == c.shown) << c.p << " bar " << i;
            EXPECT_FLOAT_EQ(bars[i]->FillAmount(), c.p);
        }
    }
    Send(Define::Boss);
    EXPECT_TRUE(hud->m_go_boss->ActiveSelf());
    EXPECT_FALSE(hud->m_go_exp->ActiveSelf());
    // Pausing or levelling up in the middle of a boss fight must not hide the boss bar.
    for (Define other : {Define::Pause, Define::LevelUp}) {
        Send(other);
        EXPECT_TRUE(hud->m_go_boss->ActiveSelf());
    }
    // 50 hit points left of 200 give a fill of 0.25.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnBossHPChange,
                                      GameEvents::BattleEventStruct::BossHPChange{200.0f, 50.0f, "7"});
    EXPECT_FLOAT_EQ(hud->m_img_boss_hp->FillAmount(), 0.25f);
    Send(Define::Normal);
    EXPECT_FALSE(hud->m_go_boss->ActiveSelf());
    EXPECT_TRUE(hud->m_go_exp->ActiveSelf());
    // The bar stood at 0.25; leaving the boss procedure fills it again, so the next boss does not
    // start with the old value.
    EXPECT_FLOAT_EQ(hud->m_img_boss_hp->FillAmount(), 1.0f);

    // The time arrives in whole seconds: 125 is 2 times 60 plus 5, shown as 02:05 with both parts
    // padded.
    const auto& events = GameEvents::BattleEvent::Get();
    engine::EventBus::Instance().Send(events.OnTimeChange, 125);
    engine::EventBus::Instance().Send(events.OnHeroLevelUp, 3);
    engine::EventBus::Instance().Send(events.OnHeroEXPChange, 0.4f);
    engine::EventBus::Instance().Send(events.OnMonsterKill, 57);
    engine::EventBus::Instance().Send(events.OnCoinChange, 1234);
    EXPECT_EQ(hud->m_text_time->GetText(), "02:05");
    EXPECT_EQ(hud->m_text_lv->GetText(), "3");
    EXPECT_EQ(hud->m_text_count->GetText(), "57");
    EXPECT_FLOAT_EQ(hud->m_img_exp->FillAmount(), 0.4f);
    // The health cases ended at 0, so the bar is filled again for the pictures.
    engine::EventBus::Instance().Send(events.OnHeroHPChange, 0.7f);
    Shoot(*hud, "ui_hud_zh.png");
    Send(Define::Boss);
    Shoot(*hud, "ui_hud_boss_zh.png");
}

// An energy of 0 switches to the cooldown bar and a higher value brings the slots back, so exactly
// one of the two bars shows at a time.
TEST_F(BattleScreenTest, EnergyShowsTheSlotsOrTheCooldownAndTheAimKeepsItsLastDirection) {
    auto* hud = UIMgr::Instance().ShowWindow<MainBattleView>();
    const auto& events = GameEvents::BattleEvent::Get();
    const auto& skills = ConfigMgr::Instance().Tables().InSkill();
    // Energy weapon skills 1022 and 1021: six slots, then five in their place.
    for (int skill : {1022, 1021}) {
        // Initialising a second weapon must replace the slots of the first, not add to them: with
        // six and then five, the list has to end at five.
        engine::EventBus::Instance().Send(events.OnHeroWeaponInit, *skills.GetOrDefault(skill));
    }
    Frames(1);
    ASSERT_EQ(hud->weaponEnergySlots.size(), 5u);
    engine::EventBus::Instance().Send(events.OnHeroWeaponEnergy, 0);
    EXPECT_TRUE(hud->m_go_cd_bar->ActiveSelf());
    EXPECT_FALSE(hud->m_go_energy_bar->ActiveSelf());
    engine::EventBus::Instance().Send(events.OnHeroWeaponEnergy, 2);
    EXPECT_FALSE(hud->m_go_cd_bar->ActiveSelf());
    EXPECT_TRUE(hud->m_go_energy_bar->ActiveSelf());
    std::vector<bool> lit;
    for (engine::SceneObject* slot : hud->weaponEnergySlots) {
        lit.push_back(slot->ActiveSelf());
    }
    // Energy 2 lights the first two of the five slots, counted from the left of the list.
    EXPECT_EQ(lit, (std::vector<bool>{true, true, false, false, false}));
    // Counts the scene objects and not the list. Copies left over from the six-slot weapon would
    // push this above 6 even when the list itself is right.
    EXPECT_EQ(hud->m_go_energy_bar->ChildCount(), 6) << "the template and its five copies";

    hud->OnJoystick({1.0f, 0.0f});
    const glm::quat right = hud->m_rect_dir->Owner()->Rotation();
    // The arrow points up at angle 0, so pointing right is a quarter turn clockwise, which can
    // read as -90 or 270. Adding 360 and taking the remainder turns both into 270.
    EXPECT_NEAR(std::fmod(hud->m_rect_dir->Owner()->LocalEulerAngles().z + 360.0f, 360.0f), 270.0f, 0.1f);
    // A released stick has no direction. The rotation is compared exactly, since it must not be
    // touched at all, where working out an angle from zero would turn the arrow.
    hud->OnJoystick({0.0f, 0.0f});
    EXPECT_EQ(hud->m_rect_dir->Owner()->Rotation(), right);
}

// Covers the place and label of each arrow first, then the reuse of the arrow widgets when fewer
// or more items come in.
TEST_F(BattleScreenTest, ItemArrowsSitOnTheEdgeTowardsItemsOutOfSightAndAreKeptForLater) {
    auto* hud = UIMgr::Instance().ShowWindow<MainBattleView>();
    Frames(30);
    using Tip = GameEvents::BattleEventStruct::ItemTips;
    // A view 20 units wide around the camera at the origin.
    const auto view = [](const glm::vec3& world) {
        // Maps world units to view coordinates in which 0 to 1 is in sight. x = 10 gives exactly
        // 1.0 and x = -30 gives -1.0, while the item at (3, 4) lands on (0.65, 0.7) and needs no
        // arrow.
        return glm::vec3(world.x / 20.0f + 0.5f, world.y / 20.0f + 0.5f, 0.0f);
    };
    // The last value of each item is the squared distance. For (-30, 5) it is 900 + 25 = 925,
    // whose root is about 30.4 and is labelled 30m.
    const std::vector<Tip> five = {{1005001, {0.0f, 0.0f}, 0.0f},
                                   {1005001, {10.0f, 0.0f}, 100.0f},
                                   {1005002, {-30.0f, 5.0f}, 925.0f},
                                   {1005003, {0.0f, -10.0f}, 100.0f},
                                   {1005001, {3.0f, 4.0f}, 25.0f}};
    hud->ShowItemTips(five, 5, {0.0f, 0.0f}, view);
    ASSERT_EQ(hud->itemTipsList.size(), 5u);
    const glm::vec2 box = hud->FindChildComponent<engine::RectTransform>("m_rect_item_tips_root")->Size();
    // Positions are measured from the middle of the box and held at its edge. The item at (-30, 5)
    // maps to (-1.0, 0.75); less 0.5 that is (-1.5, 0.25), and x is held at -0.5 of the width. An
    // item exactly on the edge counts as out of sight.
    const struct {
        bool shown;
        glm::vec2 at;
        const char* distance;
    } expected[] = {{false, {}, ""},
                    {true, {0.5f * box.x, 0.0f}, "10m"},
                    {true, {-0.5f * box.x, 0.25f * box.y}, "30m"},
                    {true, {0.0f, -0.5f * box.y}, "10m"},
                    {false, {}, ""}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ItemTipsWidget* arrow = hud->itemTipsList[i];
        EXPECT_EQ(arrow->Visible(), expected[i].shown);
        if (expected[i].shown) {
            EXPECT_NEAR(arrow->gameObject()->LocalPosition().x, expected[i].at.x, 0.01f);
            EXPECT_NEAR(arrow->gameObject()->LocalPosition().y, expected[i].at.y, 0.01f);
            EXPECT_EQ(arrow->FindChildComponent<engine::Text>("m_text_distance")->GetText(),
                      expected[i].distance);
        }
    }
    // The item to the right: the arrow's upward axis turns onto the way back to the camera.
    EXPECT_NEAR(
        std::fmod(hud->itemTipsList[1]->FindChild("m_rect_arow")->LocalEulerAngles().z + 360.0f, 360.0f),
        90.0f, 0.1f);

    // The count limits the list: five items are passed but two are used. The arrows past the count
    // are hidden and stay in the list.
    hud->ShowItemTips(five, 2, {0.0f, 0.0f}, view);
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_FALSE(hud->itemTipsList[i]->Visible()) << i;
    }
    std::vector<Tip> six = five;
    six.push_back({1005001, {0.0f, 40.0f}, 1600.0f});
    hud->ShowItemTips(six, 6, {0.0f, 0.0f}, view);
    // One new widget joins the five kept ones. A list rebuilt on top of the old one would be
    // longer than 6.
    EXPECT_EQ(hud->itemTipsList.size(), 6u);
    EXPECT_TRUE(hud->itemTipsList[5]->Visible());
    Frames(30);
    Shoot(*hud, "ui_hud_item_arrows.png");
}

// Four clicks lead to two pushes. The second click comes before the battle has answered the first
// and the third while it is paused; after the return to Normal the button works again.
TEST_F(BattleScreenTest, ASecondPauseWhileTheFirstIsAnsweredDoesNothing) {
    auto* hud = UIMgr::Instance().ShowWindow<MainBattleView>();
    Frames(30);
    Click(hud->m_btn_pause);
    Click(hud->m_btn_pause);
    EXPECT_EQ(pushed, std::vector<Define>{Define::Pause});
    Send(Define::Pause);
    Click(hud->m_btn_pause);
    Send(Define::Normal);
    Click(hud->m_btn_pause);
    EXPECT_EQ(pushed, (std::vector<Define>{Define::Pause, Define::Pause}));
}

TEST_F(BattleScreenTest, ThePauseDialogListsOwnedSkillsByKindAndItsHomeBoxLeavesWithoutTheRun) {
    // The values go by position: 3 in the first entry is the level that lights its stars, the
    // first flag decides which of the two lists takes the skill, and the second flag turns on the
    // max mark.
    skills.owned = {{101, 101, "手枪", {}, 3, true, false},
                    {201, 201, "守护法球", {}, 5, false, true},
                    {102, 102, "霰弹枪", {}, 1, true, false}};
    auto* pause = UIMgr::Instance().ShowWindow<PauseView>();
    ASSERT_NE(pause, nullptr);
    Frames(30);
    // The order within a kind is kept, so 101 and 102 fill the first two places of one list
    // although 201 stands between them. The third place stays empty.
    EXPECT_TRUE(pause->skilWidgets1[0]->m_go_root->ActiveSelf());
    EXPECT_TRUE(pause->skilWidgets1[1]->m_go_root->ActiveSelf());
    EXPECT_FALSE(pause->skilWidgets1[2]->m_go_root->ActiveSelf());
    EXPECT_TRUE(pause->skilWidgets2[0]->m_go_root->ActiveSelf());
    EXPECT_TRUE(pause->skilWidgets2[0]->FindChild("m_go_root/m_go_max")->ActiveSelf());
    // Level 3 lights the third star and leaves the fourth dark.
    EXPECT_TRUE(pause->skilWidgets1[0]->FindChild("m_go_root/m_rect_star/star_bg3/star")->ActiveSelf());
    EXPECT_FALSE(pause->skilWidgets1[0]->FindChild("m_go_root/m_rect_star/star_bg4/star")->ActiveSelf());
    ShootEach(*pause, "ui_pause");

    // Stores something under the key of the saved run, so that the later check can tell clearing
    // it from never having had it.
    engine::SettingsStore::Shared().SetString(AttributeBridge::OutSideAttributeInfo::KEY, "{}");
    Click(pause->m_btn_home);
    auto* box = UIMgr::Instance().GetWindow<MessageBoxView>();
    ASSERT_NE(box, nullptr);
    Frames(30);
    EXPECT_EQ(box->m_text_yes->GetText(), "继续游戏");
    ShootEach(*box, "ui_message_box");
    // Staying closes the box alone: the pause dialog remains and no change of entry is asked for.
    Click(box->m_btn_continue);
    EXPECT_FALSE(box->Visible());
    EXPECT_TRUE(pause->Visible());
    EXPECT_TRUE(entries.empty());
    // The box is opened a second time and reached through the pointer taken at the first opening,
    // so this test relies on a hidden box being kept and shown again.
    Click(pause->m_btn_home);
    Click(box->m_btn_exit);
    EXPECT_EQ(entries, std::vector<GameDefine::GameEntryDefine>{GameDefine::GameEntryDefine::Lobby});
    // Leaving for the lobby has to clear the saved run, or it would still be there after the
    // player gave it up.
    EXPECT_EQ(engine::SettingsStore::Shared().GetString(AttributeBridge::OutSideAttributeInfo::KEY), "");

    Click(pause->m_btn_continue);
    // Continuing takes the pause procedure off with one pop. The clicks in the message box before
    // it must not have popped anything.
    EXPECT_EQ(pops, 1);
    EXPECT_FALSE(pause->Visible());
}

// The same window is shown twice with different means to pay, which proves that the button is
// chosen at each showing and not once when the window is made.
TEST_F(BattleScreenTest, TheReviveDialogCountsDownAndChoosesItsPayButtonEachTimeItShows) {
    Player().ReviveCoin().SetValue(1, GameModule::ChangeReason::Normal);
    auto* die = UIMgr::Instance().ShowWindow<HeroDieView>();
    ASSERT_NE(die, nullptr);
    Frames(1);
    EXPECT_EQ(die->m_text_time->GetText(), "5");
    EXPECT_TRUE(die->m_btn_reviveCoin->Owner()->ActiveSelf());
    EXPECT_FALSE(die->m_btn_daimond->Owner()->ActiveSelf());
    std::vector<std::string> shown;
    // Reads the text before letting each second pass, so six rounds collect 5 down to 0, including
    // the value at the very start.
    for (int second = 0; second < 6; ++second) {
        shown.push_back(die->m_text_time->GetText());
        Seconds(1.0);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(die->m_img_progress->FillAmount(), 0.0f) << "the ring is empty at 0";
    EXPECT_TRUE(die->Visible()) << "the countdown only informs";
    ShootEach(*die, "ui_revive");

    // Paying uses up the one coin, pops the procedure so that the battle goes on, and hides the
    // dialog.
    Click(die->m_btn_reviveCoin);
    EXPECT_EQ(pops, 1);
    EXPECT_FALSE(die->Visible());
    EXPECT_FLOAT_EQ(Player().ReviveCoin().Value(), 0.0f);

    // The second death: no revive coin left, so the diamond button shows.
    Player().Diamonds().SetValue(100, GameModule::ChangeReason::Normal);
    UIMgr::Instance().ShowWindow<HeroDieView>();
    Frames(1);
    EXPECT_FALSE(die->m_btn_reviveCoin->Owner()->ActiveSelf());
    EXPECT_TRUE(die->m_btn_daimond->Owner()->ActiveSelf());
    // Giving up pushes Failed and pops nothing, so the count stays at the 1 from the first
    // revival.
    Click(die->m_btn_exit);
    EXPECT_EQ(pushed, std::vector<Define>{Define::Failed});
    EXPECT_EQ(pops, 1);
}

// One result is shown in several windows. 125 seconds against a stored best of 100 is a new
// record, so the best time shown is the new 02:05 and not the old one.
TEST_F(BattleScreenTest, AResultListsThePassRewardsFirstAndKeepsTheBestTime) {
    SettleResult result;
    result.info.EchoInfo.Chapter = 2;
    result.info.SurvivalTime = 125;
    result.info.MonsterKills = 321;
    result.passList = {{1001001, 50, GameModule::PropQuality::White}};
    result.rewardList = {{1001002, 1500, GameModule::PropQuality::White},
                         {1001004, 1, GameModule::PropQuality::White}};
    result.maxTime = 100;
    auto* failed = UIMgr::Instance().ShowWindow<FailedNormalView>();
    ASSERT_NE(failed, nullptr);
    failed->Show(result);
    // A second Show has to start the list afresh: one pass reward and two others make 3, where
    // adding to the old list would give 6.
    failed->Show(result);
    Frames(30);
    EXPECT_EQ(failed->itemCount, 3);
    EXPECT_EQ(failed->m_text_time->GetText(), "02:05");
    EXPECT_EQ(failed->m_text_count->GetText(), "321");
    EXPECT_EQ(failed->m_text_chapter->GetText(), "章节 2");
    EXPECT_TRUE(failed->m_go_new_record->ActiveSelf());
    EXPECT_EQ(failed->m_text_best_time->GetText(), "02:05");
    engine::SceneObject* first = failed->m_rect_content->Child(0);
    EXPECT_TRUE(first->Find("m_go_pass")->ActiveSelf());
    EXPECT_FALSE(failed->m_rect_content->Child(1)->Find("m_go_pass")->ActiveSelf());
    // The pass reward takes place 0, so the first ordinary reward, with 1500 pieces, stands at
    // place 1 and is shortened to 1.5K.
    EXPECT_EQ(failed->m_rect_content->Child(1)->Find("m_text_count")->GetComponent<engine::Text>()->GetText(),
              "x 1.5K");
    ShootEach(*failed, "ui_result_failed");
    Click(failed->m_btn_continue);
    EXPECT_EQ(entries, std::vector<GameDefine::GameEntryDefine>{GameDefine::GameEntryDefine::Lobby});
    UIMgr::Instance().CloseWindow<FailedNormalView>();

    // With -1 as the old best, no record is announced, although 125 is the larger number.
    result.maxTime = -1;
    auto* again = UIMgr::Instance().ShowWindow<FailedNormalView>();
    again->Show(result);
    EXPECT_FALSE(again->m_go_new_record->ActiveSelf());
    UIMgr::Instance().CloseWindow<FailedNormalView>();

    auto* won = UIMgr::Instance().ShowWindow<RewardNormalView>();
    won->Show(result);
    Frames(30);
    ShootEach(*won, "ui_result_reward");
    auto* challenge = UIMgr::Instance().ShowWindow<RewardChallengeView>();
    challenge->Show(result);
    // The challenge window lists no items even though the result still carries three.
    EXPECT_EQ(challenge->itemCount, 0);
}

// Tests the sums per group and the order of the rows separately. The rows get their progress by
// hand, so their order does not depend on the sums.
TEST_F(BattleScreenTest, DamageSharesGoToEveryGroupHoldingTheSkillLargestFirstAndTiesKeepTheirOrder) {
    const std::vector<OwnedSkill> owned = {{1, 101, "手枪", {1011, 1012}, 1, true, false},
                                           {2, 201, "守护法球", {2011}, 1, false, false},
                                           {3, 202, "闪电", {2011, 3011}, 1, false, false}};
    // Skill 2011 belongs to groups 2 and 3, so each gets the full 100 and it is not split. Group 1
    // adds up 300 + 0.5, and 9999 is dropped because no group holds it.
    const auto shares =
        StatisticsView::GroupShares({{2011, 100.0}, {1011, 300.0}, {9999, 50.0}, {1012, 0.5}}, owned);
    ASSERT_EQ(shares.size(), 3u);
    // This list runs upwards: the two groups with 100 come first in their owned order and 300.5 is
    // last. Largest first is the order that RowsInOrder gives further down.
    EXPECT_EQ(shares[0].group.groupId, 2);
    EXPECT_EQ(shares[1].group.groupId, 3);
    EXPECT_EQ(shares[2].group.groupId, 1);
    EXPECT_DOUBLE_EQ(shares[2].damage, 300.5);
    // Takes a fraction, multiplies it by 100 and keeps two decimals even when they are zeros.
    EXPECT_EQ(HurtWidget::Percent(0.75f), "75.00%");
    EXPECT_EQ(HurtWidget::Percent(0.125f), "12.50%");

    auto* statistics = UIMgr::Instance().ShowWindow<StatisticsView>();
    ASSERT_NE(statistics, nullptr);
    const float progress[] = {0.25f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        statistics->widgets[static_cast<std::size_t>(i)]->SetProgress(progress[i]);
    }
    const auto order = statistics->RowsInOrder();
    // 0.5 leads, then the two rows with 0.25 in the order they had. Without a stable sort rows 0
    // and 2 could change places.
    EXPECT_EQ(order[0], statistics->widgets[1]);
    EXPECT_EQ(order[1], statistics->widgets[0]);
    EXPECT_EQ(order[2], statistics->widgets[2]);
    for (int i = 0; i < 3; ++i) {
        auto* row = statistics->widgets[static_cast<std::size_t>(i)];
        row->SetDisplay(true);
        row->SetIcon(owned[static_cast<std::size_t>(i)].icon);
        row->SetName(owned[static_cast<std::size_t>(i)].name);
    }
    Frames(30);
    ShootEach(*statistics, "ui_statistics");
}

// With no damage yet, the total that shares are measured against is 0. Progress has to be exactly
// 0, and a result that is not a number would fail the comparison.
TEST_F(BattleScreenTest, BeforeAnyHitTheDamageWindowListsTheOwnedSkillsAtNothing) {
    skills.owned = {{1, 101, "手枪", {1011}, 1, true, false}, {2, 201, "守护法球", {2011}, 1, false, false}};
    auto* statistics = UIMgr::Instance().ShowWindow<StatisticsView>();
    ASSERT_NE(statistics, nullptr);
    Frames(30);
    for (std::size_t i = 0; i < statistics->widgets.size(); ++i) {
        HurtWidget* row = statistics->widgets[i];
        // Both owned skills get a row, and the unused rows are hidden, not removed.
        EXPECT_EQ(row->m_go_root->ActiveSelf(), i < 2) << i;
        EXPECT_EQ(row->Progress(), 0.0f) << i;
    }
    ShootEach(*statistics, "ui_statistics_before_a_hit");
}

// Taps at canvas positions instead of invoking a button, because the question is what lies under
// the finger. A tap on the panel must not fall through to whatever closes the window from outside.
TEST_F(BattleScreenTest, TheDamageWindowClosesFromItsCloseButtonOrOutsideButNotFromATapOnItsPanel) {
    const struct {
        const char* where;
        float x, y;
        bool closes;
    } cases[] = {{"close button", 262.0f, 362.0f, true},
                 {"outside", 0.0f, -560.0f, true},
                 {"panel", 0.0f, -100.0f, false}};
    for (const auto& c : cases) {
        ASSERT_NE(UIMgr::Instance().ShowWindow<StatisticsView>(), nullptr);
        Frames(30);
        TapCanvas(c.x, c.y);
        Frames(30);
        EXPECT_EQ(UIMgr::Instance().GetWindow<StatisticsView>() == nullptr, c.closes) << c.where;
        // Needed after the panel case, which leaves the window open; each case is to start from a
        // newly opened one.
        UIMgr::Instance().CloseWindow<StatisticsView>();
    }
}

} // namespace

namespace {

// A scripted skill choice: the test queues the offers and reads back what was picked, granted and
// paid. Granting changes no level here, so the windows must work out what they show from the units
// they are given.
class Choice : public GameUI::ISkillChoice {
public:
    // Each call uses up one queued offer, so opening the window takes the first and a re-roll the
    // second. With none left it returns an empty offer. What is returned, after trimming to count,
    // is remembered for Select.
    std::vector<Unit> Selector(int count) override {
        std::vector<Unit> next = offers.empty() ? std::vector<Unit>{} : offers.front();
        if (!offers.empty()) {
            offers.erase(offers.begin());
        }
        if (static_cast<int>(next.size()) > count) {
            next.resize(static_cast<std::size_t>(count));
        }
        last = next;
        return next;
    }
    // The index refers to the offer handed out last. The checked access throws on an index outside
    // it, so a click on a card that should be empty does not go unnoticed.
    void Select(int index) override { picked.push_back(last.at(static_cast<std::size_t>(index)).groupId); }
    bool HasPoolSkill(int groupId) const override { return pool.contains(groupId); }
    bool HasStoreSkill(int groupId) const override { return store.contains(groupId); }
    int ReselectCount() const override { return reselect; }
    void SetReselectCount(int count) override { reselect = count; }
    int ChapterCoin(int) const override { return 300; }
    int Level() const override { return 4; }
    int Time() const override { return 61; }
    int MonsterKills() const override { return 12; }
    void Grant(int groupId) override { granted.push_back(groupId); }
    void RewardCoin(int coin) override { coins.push_back(coin); }

    std::vector<std::vector<Unit>> offers;
    std::vector<int> granted;
    std::vector<int> coins;
    std::vector<Unit> last;
    std::vector<int> picked;
    std::set<int> pool;
    std::set<int> store;
    int reselect = 0;
};

class SkillChoiceTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        GameUI::ISkillChoice::Set(&choice);
    }
    // The choice is a member of this fixture, so its address is withdrawn before the base class
    // tears the rest down.
    void TearDown() override {
        GameUI::ISkillChoice::Set(nullptr);
        BattleScreenTest::TearDown();
    }
    // Offers must be queued before this call. When there are none, the view that comes back is
    // already hidden.
    GameUI::SelectSkillView* Open() {
        auto* view = UIMgr::Instance().ShowWindow<GameUI::SelectSkillView>();
        Frames(30);
        return view;
    }
    Choice choice;
};

TEST_F(SkillChoiceTest, OffersOfThreeTwoAndOneHideTheCardsTheyDoNotFill) {
    for (std::size_t count : {3u, 2u, 1u}) {
        // Each unit is a group and an index into its levels that starts at 0, so {101, 2} is the
        // third level. The list is cut to the wanted count below.
        std::vector<GameUI::ISkillChoice::Unit> offer{{101, 2}, {202, 0}, {301, 0}};
        offer.resize(count);
        choice.offers = {offer};
        auto* view = Open();
        ASSERT_NE(view, nullptr);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(view->groupWidgets[i]->Visible(), i < count) << count << " card " << i;
        }
        UIMgr::Instance().CloseWindow<GameUI::SelectSkillView>();
        Frames(2);
    }
}

// Opens with one offer and re-rolls into a second. The pool holds 401, 402, 403 and 305, which
// limits the related groups that may appear on the cards.
TEST_F(SkillChoiceTest, CardsShowStarsTheNewMarkAndOnlyPooledRelatedGroupsAndAReRollAddsItsIds) {
    choice.pool = {402, 401, 305, 403};
    choice.store = {403};
    choice.reselect = 1;
    // The second offer is shorter and ends with a group that the tables do not have, so the
    // re-roll also tests a hidden third card and an unknown id.
    choice.offers = {{{101, 2}, {202, 0}, {307, 0}}, {{102, 0}, {999, 0}}};
    skills.owned = {{101, 101, "手枪", {}, 2, true, false}, {301, 301, "力量", {}, 1, false, false}};
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    GameUI::SelectSkillWidget* pistol = view->groupWidgets[0];
    EXPECT_EQ(pistol->m_text_name->GetText(), "手枪");
    // Index 2 is the third level, so this card is no longer new; the index 0 next to it is.
    EXPECT_FALSE(pistol->m_go_new->ActiveSelf());
    EXPECT_TRUE(view->groupWidgets[1]->m_go_new->ActiveSelf()) << "level 1 is new";
    EXPECT_TRUE(pistol->FindChild("m_btn_select/m_go_fetter/m_img_fetter_a")->ActiveSelf());
    EXPECT_FALSE(pistol->FindChild("m_btn_select/m_go_fetter/m_img_fetter_b")->ActiveSelf());
    GameUI::SelectSkillWidget* lightning = view->groupWidgets[1];
    EXPECT_TRUE(lightning->FindChild("m_btn_select/m_go_fetter/m_img_fetter_b")->ActiveSelf());
    EXPECT_TRUE(lightning->FindChild("m_btn_select/m_go_fetter/m_img_fetter_b/arrow")->ActiveSelf());
    EXPECT_FALSE(view->groupWidgets[2]->FindChild("m_btn_select/m_go_fetter")->ActiveSelf())
        << "a related group not in the pool is not shown";
    EXPECT_TRUE(view->m_btn_reselect->Owner()->ActiveSelf());
    ShootEach(*view, "ui_select_skill");

    // Has to exist before the click, since the error is logged while the re-roll fills the cards.
    engine::log::Capture logs;
    Click(view->m_btn_reselect);
    EXPECT_EQ(choice.reselect, 0);
    EXPECT_FALSE(view->m_btn_reselect->Owner()->ActiveSelf());
    EXPECT_FALSE(view->groupWidgets[2]->Visible());
    EXPECT_EQ(logs.Count(engine::log::Level::Error, "Error :999"), 1)
        << "a unit past its list shows an empty card";
    // The first offer leaves 1003 for {101, 2}, 2011 for {202, 0} and 3071 for {307, 0}. The
    // re-roll appends 1011 for {102, 0}, and the unknown group adds nothing.
    EXPECT_EQ(view->tA.show, (std::vector<int>{1003, 2011, 3071, 1011}));
    EXPECT_TRUE(view->tA.isRefresh);

    // Two clicks in a row must count as one choice, which the single entry in picked and the
    // single pop confirm later.
    Click(view->groupWidgets[0]->m_btn_select);
    Click(view->groupWidgets[0]->m_btn_select);
    // After 0.3 seconds the half second is not over and nothing is picked; after 0.7 in total it
    // is.
    Seconds(0.3);
    EXPECT_TRUE(choice.picked.empty()) << "the choice waits for its half second";
    Seconds(0.4);
    EXPECT_EQ(choice.picked, std::vector<int>{102});
    EXPECT_EQ(pops, 1);
    EXPECT_FALSE(view->Visible());
    EXPECT_EQ(view->tA.select, 1011);
}

// No offer is queued, so Selector returns an empty list. The window must hide and pop by itself,
// or the battle would stay stopped behind a choice without cards.
TEST_F(SkillChoiceTest, AnEmptyOfferClosesAndPopsAtTheNextFrame) {
    auto* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Visible());
    EXPECT_EQ(pops, 1);
}

// Shipped groups: 202 lightning (five levels, active), 205 (two levels), 301 (passive), 401 (evolved).
class SkillTrainTest : public SkillChoiceTest {
protected:
    using Unit = SkillGroupService::Unit;
    // The fixed seed makes the wheel's slots and spins the same on each run, which the time limits
    // below depend on.
    void SetUp() override {
        SkillChoiceTest::SetUp();
        MathHelper::random.InitState(11);
        for (int id : {202, 205, 301, 401, 203, 204}) {
            auto unit = std::make_unique<Unit>();
            unit->GroupID = id;
            units.push_back(std::move(unit));
        }
    }
    // Returns null for an id that SetUp does not create. The tests use the result directly, so
    // they may name only the six groups listed there.
    Unit* Of(int id) {
        for (auto& unit : units) {
            if (unit->GroupID == id) {
                return unit.get();
            }
        }
        return nullptr;
    }
    // A group may be named twice in won; both places then point to the same unit, as for a group
    // won twice. The pool is always all six units. The views get plain pointers, and the fixture
    // keeps the ownership.
    SkillTrainView* Open(const std::vector<int>& won, int coin) {
        SkillGroupService::Units select;
        for (int id : won) {
            select.push_back(Of(id));
        }
        SkillGroupService::Units pool;
        for (auto& unit : units) {
            pool.push_back(unit.get());
        }
        auto* view = UIMgr::Instance().ShowWindow<SkillTrainView>();
        if (view != nullptr) {
            view->Display(select, static_cast<int>(select.size()), coin, pool);
            Frames(30);
        }
        return view;
    }
    // Takes the state to ask for as a member function, so one helper collects both the lit and the
    // triggered slots. A set is returned because the order in which they were reached does not
    // matter.
    static std::set<int> Slots(const SkillTrainView& view, bool (Skill3Widget::*state)() const) {
        std::set<int> slots;
        for (int i = 0; i < SkillTrainView::MAX_SIZE; ++i) {
            if ((view.skill3Widgets[static_cast<std::size_t>(i)]->*state)()) {
                slots.insert(i);
            }
        }
        return slots;
    }
    // Runs the wheel until its results show; false when they never do.
    static bool RunToResults(const SkillTrainView& view, double limit) {
        // Moves in steps of a tenth of a second, so it stops shortly after the results appear and
        // the caller can still look at what follows. The limit keeps a wheel that never ends from
        // hanging the test.
        for (double t = 0.0; t < limit && !view.ResultsShown(); t += 0.1) {
            Seconds(0.1);
        }
        return view.ResultsShown();
    }
    // Counts the lit stars from 1 to 5. A star that the row does not have counts as unlit, so
    // groups with fewer levels can be counted too.
    static int StarsLit(Skill2Widget& row) {
        int lit = 0;
        for (int k = 1; k <= 5; ++k) {
            engine::SceneObject* star =
                row.FindChild("m_btn_select/level/m_rect_star/star_bg" + std::to_string(k) + "/star");
            lit += star != nullptr && star->ActiveSelf() ? 1 : 0;
        }
        return lit;
    }
    std::vector<std::unique_ptr<Unit>> units;
};

// Runs one win and then three in the same fixture. Granting and paying must wait for the results
// and then happen once.
TEST_F(SkillTrainTest, EachSpinStopsOnItsRewardSlotAndTheWinsArePaidOnceWithTheResults) {
    const struct {
        std::vector<int> won;
        int coin;
    } cases[] = {{{202}, 0}, {{202, 301, 401}, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won.size());
        // The choice outlives the window, so the records of the first case would otherwise show up
        // in the second.
        choice.granted.clear();
        choice.coins.clear();
        auto* view = Open(c.won, c.coin);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->result.size(), c.won.size());
        // As a set the slots keep their number only if no two wins share one; two wins on a slot
        // could not be told apart.
        EXPECT_EQ(std::set<int>(view->result.begin(), view->result.end()).size(), c.won.size());
        EXPECT_EQ(view->FindChild("Main/bgk/m_go_coin")->ActiveSelf(), c.coin > 0);
        Seconds(2.0);
        EXPECT_TRUE(Slots(*view, &Skill3Widget::Lit).empty()) << "the wheel waits for the start press";

        Click(view->m_btn_continue);
        // A spin runs eight turns and more: a few seconds, never under two.
        Seconds(2.0);
        EXPECT_TRUE(Slots(*view, &Skill3Widget::Triggered).empty());
        // Allows 12 seconds for each win, so 12 for the first case and 36 for the second.
        ASSERT_TRUE(RunToResults(*view, 12.0 * static_cast<double>(c.won.size())));
        EXPECT_EQ(Slots(*view, &Skill3Widget::Triggered),
                  std::set<int>(view->result.begin(), view->result.end()));
        EXPECT_EQ(choice.granted, c.won);
        // The coin is handed over even when it is 0: the first case expects one entry with 0, not
        // an empty list.
        EXPECT_EQ(choice.coins, std::vector<int>{c.coin});
        EXPECT_EQ(view->m_text_coin->GetText(), std::to_string(c.coin));
        Seconds(1.0);
        EXPECT_EQ(choice.granted.size(), c.won.size()) << "paid once";

        // The first case has already popped once, so the second compares with the count before its
        // own click. The button that started the wheel now closes the window.
        const int before = pops;
        Click(view->m_btn_continue);
        Frames(2);
        EXPECT_FALSE(view->Visible());
        EXPECT_EQ(pops, before + 1);
    }
}

TEST_F(SkillTrainTest, FiveWinsRunAsOneBandThatLeavesOnlyItsOwnSlotsLit) {
    auto* view = Open({202, 203, 204, 205, 301}, 0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->result.size(), 5u);
    for (std::size_t i = 1; i < view->result.size(); ++i) {
        // The five slots lie side by side and wrap round the end of the wheel, for example from
        // MAX_SIZE - 1 to 0.
        EXPECT_EQ(view->result[i], (view->result[0] + static_cast<int>(i)) % SkillTrainView::MAX_SIZE);
    }
    Click(view->m_btn_continue);
    Seconds(1.0);
    EXPECT_LE(Slots(*view, &Skill3Widget::Lit).size(), 7u) << "the band and the slots it is leaving";
    ShootEach(*view, "ui_skill_train_band");
    ASSERT_TRUE(RunToResults(*view, 15.0));
    const std::set<int> won(view->result.begin(), view->result.end());
    // Triggered marks the wins and Lit the light that passes over the slots. Both must end as the
    // same five, so no slot may stay lit behind the band.
    EXPECT_EQ(Slots(*view, &Skill3Widget::Triggered), won);
    EXPECT_EQ(Slots(*view, &Skill3Widget::Lit), won);
    EXPECT_EQ(choice.granted, (std::vector<int>{202, 203, 204, 205, 301}));
}

// Skipping must end in the same state as a full spin: each win granted once, the coin paid once,
// and the running spin stopped for good.
TEST_F(SkillTrainTest, QuickShowsTheEndAtOnceAndAGroupWonTwiceClimbsTwoLevels) {
    // The first win of 205 then leads to its second level, which is also its last, so the second
    // win has nothing left to climb.
    Of(205)->Next = 1;
    auto* view = Open({205, 205, 202}, 400);
    ASSERT_NE(view, nullptr);
    Click(view->m_btn_continue);
    // The skip button is held back at first: still hidden one second after the start and there
    // after 1.7.
    Seconds(1.0);
    EXPECT_FALSE(view->m_btn_quick->Owner()->ActiveSelf());
    Seconds(0.7);
    ASSERT_TRUE(view->m_btn_quick->Owner()->ActiveSelf());
    Click(view->m_btn_quick);
    // The coin and the winning slots jump to their end at once, but the results follow about a
    // second later, so they are tested after a further wait.
    EXPECT_EQ(view->m_text_coin->GetText(), "400");
    EXPECT_EQ(Slots(*view, &Skill3Widget::Triggered),
              std::set<int>(view->result.begin(), view->result.end()));
    EXPECT_FALSE(view->ResultsShown());
    Seconds(1.1);
    ASSERT_TRUE(view->ResultsShown());
    // A group won twice is granted twice, in the order of the wins.
    EXPECT_EQ(choice.granted, (std::vector<int>{205, 205, 202}));
    EXPECT_EQ(choice.coins, std::vector<int>{400});
    ASSERT_EQ(view->skill2Widgets.size(), 3u);
    // 205 has two levels: its second win stays at the last one.
    EXPECT_EQ(StarsLit(*view->skill2Widgets[0]), 2);
    EXPECT_EQ(StarsLit(*view->skill2Widgets[1]), 2);
    EXPECT_EQ(StarsLit(*view->skill2Widgets[2]), 1);
    ShootEach(*view, "ui_skill_train");
    // Long enough for the skipped spin to have finished if it were still running, in which case it
    // would grant a second time.
    Seconds(10.0);
    EXPECT_EQ(choice.granted.size(), 3u) << "the stopped spin pays nothing more";
}

// This window only reports. It shows the level at Index as it stands, where the train window shows
// the level a win leads to, and closing it must grant nothing.
TEST_F(SkillTrainTest, TheRewardListShowsTheLevelEachGroupHoldsAndAppliesNothing) {
    // The index starts at 0, so 2 is the third level and lights three stars. Group 401 shows the
    // max mark already at index 0.
    Of(202)->Index = 2;
    Of(401)->Index = 0;
    auto* view = UIMgr::Instance().ShowWindow<RewardSkillView>();
    ASSERT_NE(view, nullptr);
    view->Reward({Of(202), Of(401)});
    Frames(30);
    ASSERT_EQ(view->skilWidgets.size(), 2u);
    EXPECT_EQ(StarsLit(*view->skilWidgets[0]), 3);
    EXPECT_TRUE(view->skilWidgets[1]->FindChild("m_btn_select/m_go_max")->ActiveSelf());
    ShootEach(*view, "ui_reward_skill");
    // A shorter second list reuses the rows: the one no longer needed is hidden but stays in
    // skilWidgets, so it can still be asked here.
    view->Reward({Of(301)});
    EXPECT_FALSE(view->skilWidgets[1]->Visible());
    Click(view->m_btn_continue);
    Frames(2);
    EXPECT_FALSE(view->Visible());
    EXPECT_EQ(pops, 1);
    EXPECT_TRUE(choice.granted.empty());
}

} // namespace
