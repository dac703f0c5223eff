#include "MetaFixture.h"

#include "meta/AttributeBridgeManager.h"
#include "meta/DataMgr.h"
#include "meta/PopupViewMgr.h"

#include "engine/core/Log.h"
#include "shell/GameEvents.h"

#include <functional>
#include <vector>

using namespace GameModule;
using GameConfig::Json;

namespace {

constexpr int kSignIn = 1;
constexpr int kResume = 2;

struct PopupRow {
    int id;
    int viewType;
    int popTime;
    int showCondition;
    int priority;
    int maxCount;
    int popCondition;
    int resetTime;
};

// The resume offer when entering the game with a stored battle, before the daily sign-in once it
// is unlocked; both when the lobby shows. A sign-in after a tutorial guide waits for the combat tab.
const std::vector<PopupRow> kRows{
    {1, kResume, 3, 1, 1, 0, 1, 0}, {2, kSignIn, 2, 2, 2, 0, 1, 2}, {3, kSignIn, 5, 0, 3, 0, 2, 1}};

// The window manager, faked: it records what opens and keeps each window's close callback.
class PopupTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        engine::SettingsStore::Shared().Remove(AttributeBridge::OutSideAttributeInfo::KEY);
        Links().openPopupView = [this](PopupViewType type, std::function<void()> onClose) {
            opened.push_back(static_cast<int>(type));
            closers.push_back(std::move(onClose));
            return true;
        };
        guide = engine::EventBus::Instance().Subscribe(GameDefine::EventDefine::Get().UpdateGuideListEvent,
                                                       [this] { ++guideGoesOn; });
    }
    void TearDown() override {
        engine::SettingsStore::Shared().Remove(AttributeBridge::OutSideAttributeInfo::KEY);
        MetaTest::TearDown();
    }
    void Rows(const std::vector<PopupRow>& rows) {
        Json table = Json::array();
        for (const PopupRow& row : rows)
            table.push_back({{"ID", row.id},
                             {"ViewType", row.viewType},
                             {"ViewPopTime", row.popTime},
                             {"ShowCondition", row.showCondition},
                             {"Priority", row.priority},
                             {"ViewLayer", 0},
                             {"MaxCount", row.maxCount},
                             {"PopCondition", row.popCondition},
                             {"ResetTime", row.resetTime}});
        SetLobbyTables(MakeConfig({{"tbpopup", table}}));
        Hub();
    }
    static void Send(engine::EventId id) { engine::EventBus::Instance().Send(id); }
    static void StoreBattle() {
        AttributeBridge::OutSideAttributeInfo stored;
        stored.userData.emplace();
        stored.Save();
    }
    // The sign-in unlocks as in play: its first day is counted and can be claimed.
    static void UnlockSignIn() {
        DataMgr::Instance().AddUnlockFun(1003);
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, 1003);
    }
    // A start with a stored battle and the sign-in unlocked, up to the lobby showing.
    void StartWithBattleAndSignIn() {
        Rows(kRows);
        UnlockSignIn();
        StoreBattle();
        const auto& module = GameEvents::ModuleEvent::Get();
        Send(module.NextDayTrigger);
        Send(module.EnterGameTrigger);
        Send(module.BackToHomeTrigger);
    }
    PopupViewMgr& Popups() { return Hub().PopupViewMgr(); }

    std::vector<int> opened;
    std::vector<std::function<void()>> closers;
    int guideGoesOn = 0;
    engine::Subscription guide;
};

TEST_F(PopupTest, DecliningTheResumeOfferOpensTheSignInThenTheTutorialGoesOn) {
    StartWithBattleAndSignIn();
    EXPECT_EQ(opened, std::vector<int>{kResume});
    EXPECT_TRUE(Popups().IsHadPopupView());
    // The resume window drops the record, then runs its callback.
    AttributeBridge::AttributeBridgeManager::Instance().ClearAttributeInfo();
    closers.back()();
    EXPECT_EQ(opened, (std::vector<int>{kResume, kSignIn}));
    EXPECT_EQ(guideGoesOn, 0);
    closers.back()();
    EXPECT_EQ(guideGoesOn, 1);
    EXPECT_FALSE(Popups().IsHadPopupView());
}

TEST_F(PopupTest, AcceptingTheResumeOfferLeavesTheSignInForTheReturnToTheLobby) {
    StartWithBattleAndSignIn();
    Popups().UpdateReadViewListOnly();
    EXPECT_EQ(opened, std::vector<int>{kResume});
    EXPECT_EQ(guideGoesOn, 0);
    EXPECT_TRUE(Popups().IsHadPopupView()) << "the sign-in still waits";
    Send(GameEvents::ModuleEvent::Get().BackToHomeTrigger);
    EXPECT_EQ(opened, (std::vector<int>{kResume, kSignIn}));
}

TEST_F(PopupTest, ConditionsAreTestedWhenCollectedAndAgainWhenOpening) {
    Rows(kRows);
    const auto& module = GameEvents::ModuleEvent::Get();
    // The sign-in is locked on the new day; the battle record is gone before the lobby shows.
    Send(module.NextDayTrigger);
    StoreBattle();
    Send(module.EnterGameTrigger);
    AttributeBridge::AttributeBridgeManager::Instance().ClearAttributeInfo();
    Send(module.BackToHomeTrigger);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Popups().WaitPopViewList().empty());

    // A popup for the combat tab waits for the switch to it.
    Send(GameDefine::EventDefine::Get().GuideCompleteEvent);
    Send(module.BackToHomeTrigger);
    EXPECT_TRUE(opened.empty());
    Send(GameDefine::EventDefine::Get().ComeBackBattleUIEvent);
    EXPECT_EQ(opened, std::vector<int>{kSignIn});
}

TEST_F(PopupTest, ShowsAreCountedAndTheLimitClearsWithItsResetTime) {
    // At most once a day, each time the lobby shows.
    Rows({{5, kSignIn, 4, 0, 1, 1, 1, 2}});
    const auto& module = GameEvents::ModuleEvent::Get();
    Send(module.BackToHomeTrigger);
    ASSERT_EQ(opened.size(), 1u);
    closers.back()();
    Send(module.BackToHomeTrigger);
    EXPECT_EQ(opened.size(), 1u);
    RunFrame();
    EXPECT_EQ(RecordJson::parse(Saved("CommonData"))["PopupViewShowTimes"], (RecordJson{{"5", 1}}));
    Send(module.NextDayTrigger);
    Send(module.BackToHomeTrigger);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PopupTest, TheSignInOpensByItselfOncePerRunAndOnlyWhileSomethingWaitsToBeClaimed) {
    // As shipped: the sign-in at the start, on a new day and after a tutorial guide.
    Rows({{2, kSignIn, 3, 2, 2, 0, 1, 2}, {3, kSignIn, 2, 2, 2, 0, 1, 2}, {4, kSignIn, 5, 2, 3, 0, 2, 1}});
    UnlockSignIn();
    const auto& module = GameEvents::ModuleEvent::Get();
    const auto& events = GameDefine::EventDefine::Get();
    Send(module.NextDayTrigger);
    Send(module.EnterGameTrigger);
    Send(module.BackToHomeTrigger);
    ASSERT_EQ(opened, std::vector<int>{kSignIn});
    // Closed without claiming: the start's second moment does not open it again.
    closers.back()();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(guideGoesOn, 1);

    MainSignInModule& signIn = Hub().MainSignInModule();
    ASSERT_TRUE(signIn.TryGetReward(0, nullptr));
    ASSERT_TRUE(signIn.TryGetReward(1, nullptr));
    ASSERT_TRUE(signIn.TryGetBoxReward(0, nullptr));
    ASSERT_FALSE(signIn.IsHaveReward());
    // Back to the lobby, a guide ended, back on the combat tab, the next start: all claimed.
    Send(module.BackToHomeTrigger);
    Send(events.GuideCompleteEvent);
    Send(events.ComeBackBattleUIEvent);
    Send(module.EnterGameTrigger);
    Send(module.BackToHomeTrigger);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(PopupTest, APopupWithoutAWindowIsSkipped) {
    Rows({{5, kSignIn, 4, 0, 1, 0, 1, 0}, {6, kResume, 4, 0, 2, 0, 1, 0}});
    Links().openPopupView = nullptr;
    engine::log::Capture capture;
    Send(GameEvents::ModuleEvent::Get().BackToHomeTrigger);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "cannot be opened"), 2);
    EXPECT_FALSE(Popups().IsHadPopupView());
    EXPECT_EQ(guideGoesOn, 1);
}

} // namespace
