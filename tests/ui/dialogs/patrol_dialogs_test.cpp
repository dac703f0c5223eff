/*
 * Takes the patrol dialog, the fast patrol dialog and the chain of windows after a claim through
 * simulated time. Two clocks are in play: the fake date clock decides how long the patrol has
 * lasted, and frames let the open dialogs notice it, so a jump of the clock is followed by frames
 * before the screen is checked. The fake clock is installed before the modules start and removed
 * after the base teardown. Locked functions are modelled by a set that the unlock query reads at
 * the time of the call.
 */
#include "../core/DialogFixture.h"

#include "engine/ui/Controls.h"
#include "meta/DateTime.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/GuideViews.h"
#include "meta/LobbyTables.h"
#include "shell/GameEvents.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/LevelUpView.h"
#include "ui/dialogs/PatrolViews.h"

#include <set>

namespace {

using GameModule::DateTime;
using GameUI::LevelUpView;
using GameUI::PatrolFastView;
using GameUI::PatrolView;
using GameUI::PropRewardView;

constexpr int kExp = 1001006;
constexpr int kFastPatrol = static_cast<int>(GameModule::FunctionUnlockMgr::FunctionType::FastPatrol);

class PatrolDialogTest : public DialogTest {
protected:
    void SetUp() override {
        // Installed before the modules start, so the fresh patrol starts on this clock.
        auto fake =
            std::make_unique<GameModule::FakeDateClock>(*DateTime::Parse("2026-03-02T10:00:00+00:00"));
        // Taken before the move empties fake. The pointer is for advancing the clock and must not
        // be used once TearDown has set another.
        clock = fake.get();
        GameModule::SetClock(std::move(fake));
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        GameModule::Links().isUnlcoked = [this](int function) { return unlocked.contains(function); };
    }
    void TearDown() override {
        // The base teardown runs while the fake clock is still in place, so nothing in it reads a
        // different time.
        DialogTest::TearDown();
        GameModule::SetClock(nullptr);
    }
    // The wall clock and the frames move on together, second by second.
    void Wait(int seconds) {
        // A wait of 3 runs 180 frames in steps of one clock second. Jumps over hours use
        // clock->Advance with some frames after it instead.
        for (int i = 0; i < seconds; ++i) {
            clock->Advance(1.0);
            Frames(60);
        }
    }
    static void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }

    GameModule::FakeDateClock* clock = nullptr;
    std::set<int> unlocked;
};

TEST_F(PatrolDialogTest, TheClaimOpensAfterTheFirstMinuteAndTheRewardsGrowEachMinuteUpToTheCap) {
    // 58 seconds and the one waited below make 59, still short of the first minute; two more make
    // 61 and open the claim.
    clock->Advance(58.0);
    auto* view = UIMgr::Instance().ShowWindow<PatrolView>();
    ASSERT_NE(view, nullptr);
    Wait(1);
    EXPECT_EQ(view->m_text_PatrolTime->GetText(), "巡逻时间 00:59");
    EXPECT_FALSE(view->m_btn_Receive->Interactable());
    EXPECT_TRUE(view->RewardCells().empty());
    EXPECT_FALSE(view->m_btn_Fast->Owner()->ActiveSelf());
    EXPECT_EQ(view->m_text_PatrolMaxTime_Desc->GetText(), "最长巡逻时间12小时");

    Wait(2);
    EXPECT_TRUE(view->m_btn_Receive->Interactable());
    ASSERT_EQ(view->RewardCells().size(), 2u) << "gold and experience of the first minute";
    // A reward cell asks for its item's bubble, a little above the cell, also after the list was
    // rebuilt over the same cells.
    std::vector<std::pair<int, glm::vec3>> bubbles;
    // The position and the offset are added up here, so the check compares one point, 50 above the
    // cell.
    GameModule::Links().showInfoBubble = [&](glm::vec3 at, int id, std::function<void()>, glm::vec3 offset) {
        bubbles.emplace_back(id, at + offset);
    };
    // The jump of a minute changes the rewards, so the list is rebuilt before the click below.
    clock->Advance(60.0);
    Frames(60);
    Click(view->RewardCells()[1]->m_btn_ClickPanel);
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].first, kExp);
    EXPECT_EQ(bubbles[0].second, view->RewardCells()[1]->gameObject()->Position() + glm::vec3(0, 50, 0));

    // A fast-patrol unlock while the dialog is open shows its button.
    unlocked.insert(kFastPatrol);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, kFastPatrol);
    EXPECT_TRUE(view->m_btn_Fast->Owner()->ActiveSelf());
    Wait(1);
    Shoot(*view, "ui_patrol_zh.png");
    SetLanguage(DeviceLanguage::English);
    Wait(1);
    Shoot(*view, "ui_patrol_en.png");
    SetLanguage(DeviceLanguage::ChineseSimplified);

    // Past the longest patrol the clock stands at the cap.
    clock->Advance(13 * 3600.0);
    Wait(1);
    EXPECT_EQ(view->m_text_PatrolTime->GetText(), "巡逻时间 12:00:00");
    // Read before the claim, which starts the patrol again from 00:00 and takes the capped rewards
    // with it.
    const auto capped = GameModule::ModuleCenter::Instance().ShopModule().RewardGetPart().CalPatrolReward();

    const float gold = Player().GoldCoin().Value();
    Click(view->m_btn_Receive);
    Frames(30);
    EXPECT_GT(Player().GoldCoin().Value(), gold);
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_EQ(view->m_text_PatrolTime->GetText(), "巡逻时间 00:00");
    EXPECT_FALSE(view->m_btn_Receive->Interactable());
    ASSERT_FALSE(capped.empty());
    EXPECT_EQ(capped.front().first, kGold);
    EXPECT_EQ(capped[1].first, kExp);
}

TEST_F(PatrolDialogTest, AFastPatrolPaysEnergyWithinTheDailyLimitAndClosesOnItsStatisticAlsoAfterAReload) {
    // 5 energy against a price of 15: the price is red and the paid patrol is refused.
    Player().Enegry().SetValue(5, GameModule::ChangeReason::Normal);
    auto* view = UIMgr::Instance().ShowWindow<PatrolFastView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    EXPECT_EQ(view->m_text_Enegry_Desc->GetText(), "今日剩余次数：3");
    EXPECT_EQ(view->m_text_AD_Desc->GetText(), "今日剩余次数：2");
    EXPECT_EQ(view->m_text_AD_Count->GetText(), "免费");
    EXPECT_EQ(view->m_text_Enegry_Count->GetText(), "x15");
    EXPECT_EQ(view->m_text_Enegry_Count->GetColor(), (engine::Color{1, 0, 0, 1}));
    EXPECT_FALSE(view->RewardCells().empty());
    Shoot(*view, "ui_patrol_fast_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*view, "ui_patrol_fast_en.png");
    SetLanguage(DeviceLanguage::ChineseSimplified);

    // Refused for want of energy: nothing changes on screen.
    Click(view->m_btn_Enegry_Get);
    Frames(30);
    EXPECT_EQ(UIMgr::Instance().GetWindow<PatrolFastView>(), view);
    EXPECT_EQ(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);

    // An adopted archive reloads the modules; the statistics keep their listeners.
    GameModule::ModuleCenter::Instance().ReInitModule();
    // The view was opened before the reload and is not opened again, so the white price shows that
    // it still follows the energy value.
    Player().Enegry().SetValue(100, GameModule::ChangeReason::Normal);
    EXPECT_EQ(view->m_text_Enegry_Count->GetColor(), engine::Color::White());
    // Three rounds use up the daily count of 3. At 15 each they cost 45 of the 100 energy, so it
    // is the limit and not the energy that disables the button afterwards.
    for (int round = 0; round < 3; ++round) {
        // In round 0 the view is still open from above; later rounds need it anew, since a paid
        // patrol closes it.
        view = UIMgr::Instance().ShowWindow<PatrolFastView>();
        ASSERT_NE(view, nullptr);
        Frames(30);
        ASSERT_TRUE(view->m_btn_Enegry_Get->Interactable()) << round;
        Click(view->m_btn_Enegry_Get);
        Frames(30);
        EXPECT_EQ(UIMgr::Instance().GetWindow<PatrolFastView>(), nullptr) << round;
        auto* rewards = UIMgr::Instance().GetWindow<PropRewardView>();
        ASSERT_NE(rewards, nullptr) << round;
        rewards->Close();
        Frames(30);
    }
    EXPECT_EQ(GameModule::ModuleCenter::Instance().DataFieldModule().GetDataField(
                  GameModule::DataFieldName::AllFastPatrol),
              3.0);
    view = UIMgr::Instance().ShowWindow<PatrolFastView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    EXPECT_EQ(view->m_text_Enegry_Desc->GetText(), "今日剩余次数：0");
    EXPECT_FALSE(view->m_btn_Enegry_Get->Interactable());
    // The free patrols have their own count and remain available.
    EXPECT_TRUE(view->m_btn_AD_Get->Interactable());
}

// The tutorial's windows, recorded; going back to the lobby closes every window as in play.
class RecordedGuideViews final : public GameModule::GuideViews {
public:
    bool OpenBattleGuideView(std::function<void()>) override { return false; }
    bool OpenGuideView() override { return false; }
    void Guide(engine::SceneObject&, std::function<void()>) override {}
    void CloseGuideView() override {}
    // The callback is dropped, so an announcement never reports that it is finished; the test sees
    // the one shown and the groups still waiting.
    bool OpenUnlockView(const std::string& type, std::function<void()>) override {
        unlocks.push_back(type);
        return true;
    }
    void HideAllGuideView() override {}
    void ComeBackToLobby() override { UIMgr::Instance().ComeBackWidow(nullptr); }
    bool Shown(const engine::SceneObject&) override { return true; }
    engine::SceneObject* LobbyTarget(int, const std::vector<std::string>&, bool) override { return nullptr; }

    std::vector<std::string> unlocks;
};

TEST_F(PatrolDialogTest, AClaimThatUnlocksTalentsShowsItsRewardsAndTheLevelUpBeforeTheTutorial) {
    // Links is given the address of this local object, and the guide module is activated once that
    // is set.
    RecordedGuideViews guide;
    GameModule::Links().guideViews = &guide;
    GameModule::ModuleCenter::Instance().GuideModule().Active();
    // Level 2 with the experience of the next level all but reached: the claim's experience passes it.
    Player().Level().SetValue(2, GameModule::ChangeReason::Normal);
    const auto* level2 = GameModule::LobbyTables().TbPlayerUpgrade().GetOrDefault(2);
    ASSERT_NE(level2, nullptr);
    Player().Exp().SetValue(level2->Exp, GameModule::ChangeReason::Normal);
    auto* view = UIMgr::Instance().ShowWindow<PatrolView>();
    ASSERT_NE(view, nullptr);
    clock->Advance(120.0);
    Frames(60);

    Click(view->m_btn_Receive);
    Frames(30);
    // The claim raises the level at once; what waits is its window, which follows the rewards, and
    // the tutorial, which follows both.
    EXPECT_EQ(Player().Level().Value(), 3.0f);
    auto* rewards = UIMgr::Instance().GetWindow<PropRewardView>();
    ASSERT_NE(rewards, nullptr);
    Seconds(1.0);
    EXPECT_EQ(rewards->UsedCells().size(), 2u) << "the patrol's gold and experience";
    EXPECT_NE(UIMgr::Instance().GetWindow<PatrolView>(), nullptr);
    EXPECT_TRUE(guide.unlocks.empty()) << "the talents' announcement waits for the rewards";

    // Closing the rewards is what brings up the level-up window, and closing that lets the
    // tutorial start.
    Click(rewards->m_btn_BottomClose);
    Frames(30);
    auto* levelUp = UIMgr::Instance().GetWindow<LevelUpView>();
    ASSERT_NE(levelUp, nullptr);
    EXPECT_TRUE(guide.unlocks.empty()) << "and for the level-up";
    Click(levelUp->m_btn_BottomClose);
    Frames(2);
    // Level 3 starts the talents' tutorial; the sign-in's announcement, queued at the unlock, follows it.
    EXPECT_EQ(guide.unlocks, std::vector<std::string>{"4"}) << "the talents' announcement";
    EXPECT_EQ(GameModule::ModuleCenter::Instance().GuideModule().ReadyGuideGroupList(),
              (std::vector<int>{3, 5}));
}

} // namespace
