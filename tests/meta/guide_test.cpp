/*
 * Drives the guide module through whole tutorials without real windows. A test sends an event, the
 * module queues the matching group and opens its current step through FakeGuideViews, which logs
 * the call and keeps the callback; Finish then plays the player's part and lets the module move
 * on. Two kinds of number run through the tests: CurrentGuideId and IsGuideComplete deal in step
 * IDs, whereas ReadyGuideGroupList and CompletetGuideIdList hold group IDs. The module has to be
 * activated through Guide() before events are sent to it.
 */
#include "MetaFixture.h"

#include "meta/GuideViews.h"

#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/scene/Scene.h"
#include "shell/GameEvents.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace GameModule;

namespace {

// The tutorial windows as a list of what was opened, with the callbacks they were given.
class FakeGuideViews final : public GuideViews {
public:
    // Returning true reports the window as opened. There is one callback slot, so a window opened
    // later replaces the callback of the one before it.
    bool OpenBattleGuideView(std::function<void()> closed) override {
        opened.push_back("battle");
        callback = std::move(closed);
        return true;
    }
    // Opens the overlay before its target is known and stores no callback. While "overlay" is the
    // last entry of opened, the module is still looking or the step has ended.
    bool OpenGuideView() override {
        opened.push_back("overlay");
        return true;
    }
    void Guide(engine::SceneObject& target, std::function<void()> pressed) override {
        opened.push_back("target:" + target.Name());
        callback = std::move(pressed);
    }
    void CloseGuideView() override { opened.push_back("close"); }
    bool OpenUnlockView(const std::string& type, std::function<void()> closed) override {
        opened.push_back("unlock:" + type);
        callback = std::move(closed);
        return true;
    }
    // Drops the callback without running it, since hiding is not finishing. It leaves no trace in
    // opened.
    void HideAllGuideView() override { callback = nullptr; }
    void ComeBackToLobby() override { opened.push_back("lobby"); }
    bool Shown(const engine::SceneObject& target) override { return target.ActiveInHierarchy(); }
    // Logs each lookup with its type, and with " reported" when the caller wants a failure
    // reported, so that tests can tell repeated tries from the final one.
    engine::SceneObject* LobbyTarget(int type, const std::vector<std::string>&, bool report) override {
        lookups.push_back(fmt::format("{}{}", type, report ? " reported" : ""));
        return lobbyTarget;
    }

    // The player presses the target or closes the window.
    void Finish() {
        // The slot is emptied before the callback runs, because the callback may open the next
        // window, which stores its own callback there. Clearing it afterwards would wipe that one
        // out.
        auto run = std::exchange(callback, nullptr);
        // A fatal assertion leaves only this function; the calling test carries on with its next
        // line.
        ASSERT_TRUE(run);
        run();
    }

    std::vector<std::string> opened;
    std::function<void()> callback;
    // Null stands for a cell that is not built yet. The object belongs to the scene, not to this
    // class.
    engine::SceneObject* lobbyTarget = nullptr;
    std::vector<std::string> lookups;
};

// Builds one row of the guide table. parameter, complete and viewParameter are pasted in as they
// are, so they have to be valid JSON already, such as "[1004]" or "[]".
std::string Step(int id, int group, int trigger, const std::string& parameter, const std::string& complete,
                 int view, const std::string& viewParameter, int before = 0, int triggerExecute = 0) {
    return fmt::format(R"({{"ID": {}, "Group": {}, "TriggerType": {}, "Parameter": {}, "CompleteType": 0,
        "CompleteParameter": {}, "ViewType": {}, "ViewTypeParameter": {}, "BeforeExecute": {},
        "TriggerExecute": {}, "CompleteExecute": 0}})",
                       id, group, trigger, parameter, complete, view, viewParameter, before, triggerExecute);
}

// Group 1: two battle popups on the battle's start, the second completed by the hero's level-up.
// Group 2: on function 1004, an unlock popup, then a highlight that the equipment tab completes.
// Group 3: at player level 3, an unlock popup that prepares with 600 gold.
// Group 6: on function 1005, a highlight of the equipment tab's first cell.
std::string GuideRows() {
    // Step 4 names its target by parent path and object name, while step 7 uses a
    // "#GuideViewBtnType" text, which leads to LobbyTarget with type 1003. Step IDs and group IDs
    // overlap: 3 is both a step of group 2 and a group of its own.
    return "[" + Step(1, 1, 1, "[1111111]", "[]", 3, "[\"1\"]", 0, 1) + "," +
           Step(2, 1, 1, "[1111111]", "[2222212]", 3, "[\"2\"]") + "," +
           Step(3, 2, 3, "[1004]", "[]", 1, "[\"1004\"]", 1) + "," +
           Step(4, 2, 3, "[1004]", "[2222411]", 2, "[\"GuideRoot/Bottom\", \"m_btn_Equipment\"]") + "," +
           Step(6, 3, 2, "[3]", "[]", 1, "[\"1002\"]", 4) + "," +
           Step(7, 6, 3, "[1005]", "[]", 2, "[\"#GuideViewBtnType1003\"]") + "]";
}

class GuideTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // The table and the links are set before a test first calls Guide(), so the module finds
        // them when it is activated.
        SetLobbyTables(LobbyTest::TablesWith({{"tbguide", RecordJson::parse(GuideRows())}}));
        Links().guideViews = &views;
        // The flag is read at every call, so a test can change it while the module is running.
        Links().isPopupPending = [this] { return popupPending; };
    }
    void TearDown() override {
        // The main scene is shared by the tests. A GuideRoot left behind would let the test that
        // expects a missing target find one.
        engine::Scene::Main().Clear();
        MetaTest::TearDown();
    }

    // Activates the module on first use only, so a test can still prepare state, such as the
    // player's level, before that.
    GuideModule& Guide() {
        GuideModule& guide = Hub().GuideModule();
        if (!activated) {
            activated = true;
            guide.Active();
        }
        return guide;
    }
    // Clears the flag so that the next Guide() call activates the module again after the restart.
    void Restart() {
        MetaTest::Restart();
        activated = false;
    }
    void Send(int id) { engine::EventBus::Instance().Send(id); }
    void Unlock(int function) {
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, function);
    }
    // The last level-up window closed, sent as the window sends it.
    void LevelUpClosed() { engine::EventBus::Instance().SendNamed(GuideModule::GuidePalyerLvEventName); }
    // Has the module look at its ready groups again, which is how a postponed or failed group gets
    // another try.
    void NextMoment() {
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().UpdateGuideListEvent);
    }
    // Builds GuideRoot/Bottom/m_btn_Equipment, the path that step 4 asks for.
    void MakeTarget() {
        engine::SceneObject* root = engine::Scene::Main().Create("GuideRoot");
        engine::Scene::Main().Create("m_btn_Equipment", engine::Scene::Main().Create("Bottom", root));
    }
    // Lets the overlay find its target, or give it up.
    void Wait() { RunSeconds(static_cast<int>(GuideModule::TargetPatience) + 1); }

    FakeGuideViews views;
    bool popupPending = false;
    bool activated = false;
};

// Group 2 starts at step 3, then the battle event brings in group 1, which takes over because its
// number is lower. Group 2 stays in the ready list and runs once group 1 is done.
TEST_F(GuideTest, GroupsRunOneAtATimeAndALowerGroupTakesOver) {
    Guide();
    Unlock(1004);
    EXPECT_EQ(Guide().CurrentGuideId(), 3);
    EXPECT_EQ(views.opened, (std::vector<std::string>{"lobby", "unlock:1004"}));
    int pops = 0;
    auto pop = engine::EventBus::Instance().Subscribe(GuideModule::BattlePopEventID, [&pops] { ++pops; });
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    EXPECT_EQ(Guide().CurrentGuideId(), 1);
    EXPECT_EQ(Guide().ReadyGuideGroupList(), (std::vector<int>{1, 2}));
    EXPECT_EQ(pops, 1);
    views.Finish();
    EXPECT_EQ(Guide().CurrentGuideId(), 2);
    // Closing a battle popup completes its step even though step 2 also names a completion event;
    // for a highlight such as step 4 the press is not enough.
    views.Finish();
    // Group 1 is done; group 2 starts its unfinished first step again.
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{1}));
    EXPECT_EQ(Guide().CurrentGuideId(), 3);
    EXPECT_TRUE(Guide().IsGuideComplete(2));
    std::vector<std::string> types;
    for (const Event& event : Tracked())
        if (event.name == "Guide")
            types.push_back(event.properties.at("GuideType").get<std::string>());
    // One entry for each step started: step 3 as "系统" (system), steps 1 and 2 as "局内" (in battle),
    // then step 3 once more, since its second start is tracked too.
    EXPECT_EQ(types, (std::vector<std::string>{"系统", "局内", "局内", "系统"}));
}

// The trigger is not lost while a popup is pending: the group goes into the ready list, and only
// its start is put off until the next moment. A current ID of -1 means that no step is running.
TEST_F(GuideTest, NothingStartsWhileAPopupIsPending) {
    popupPending = true;
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    EXPECT_EQ(Guide().CurrentGuideId(), -1);
    EXPECT_EQ(Guide().ReadyGuideGroupList(), (std::vector<int>{1}));
    popupPending = false;
    NextMoment();
    EXPECT_EQ(Guide().CurrentGuideId(), 1);
}

TEST_F(GuideTest, AStepWithACompletionEventWaitsForIt) {
    MakeTarget();
    Guide();
    Unlock(1004);
    views.Finish();
    Wait();
    EXPECT_EQ(views.opened.back(), "target:m_btn_Equipment");
    // Pressed: still waiting for the equipment tab.
    views.Finish();
    EXPECT_FALSE(Guide().IsGuideComplete(4));
    // The event completes step 4, the last of group 2, so the group is recorded and the module
    // stops listening for that event.
    Send(GuideModule::NavigateEquipmentID);
    EXPECT_TRUE(Guide().IsGuideComplete(4));
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{2}));
    EXPECT_FALSE(Guide().IsExistGuideEvnet(GuideModule::NavigateEquipmentID));
}

// The target exists here, so a search that was still alive would add a "target:" entry during
// Wait. That "overlay" stays last shows that completing the step also ended the search.
TEST_F(GuideTest, TheCompletionEventMayComeBeforeThePress) {
    MakeTarget();
    Guide();
    Unlock(1004);
    views.Finish();
    Send(GuideModule::NavigateEquipmentID);
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{2}));
    // The overlay's late target search finds the step over.
    Wait();
    EXPECT_EQ(views.opened.back(), "overlay");
}

TEST_F(GuideTest, AFailedStepIsNotRecordedAndRunsAgainAtTheNextMoment) {
    Guide();
    Unlock(1004);
    views.Finish();
    engine::log::Capture capture;
    // No target was made, so the search runs out of patience: it logs one error with the path,
    // closes the overlay and leaves the group unrecorded.
    Wait();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "引导弹窗找不到点击控件: GuideRoot/Bottom"), 1);
    EXPECT_EQ(views.opened.back(), "close");
    EXPECT_EQ(Guide().CurrentGuideId(), -1);
    EXPECT_TRUE(Guide().Data().CompletetGuideIdList.empty());
    MakeTarget();
    // The group resumes at step 4, not at its unlock popup: step 3 is still known as complete, so
    // no further Finish is needed to reach the highlight.
    NextMoment();
    Wait();
    EXPECT_EQ(views.opened.back(), "target:m_btn_Equipment");
    // The overlay's close button: the group stops again, unrecorded.
    Send(GuideModule::CurrenGuideGroupErrorEventID);
    EXPECT_EQ(Guide().CurrentGuideId(), -1);
    EXPECT_FALSE(Guide().IsGuideComplete(4));
    NextMoment();
    EXPECT_EQ(Guide().CurrentGuideId(), 4);
}

// The equipment tab builds its cells a few frames after it shows, and shows them a moment later.
TEST_F(GuideTest, ALobbyTargetBuiltLateIsHighlightedOnceItIsShown) {
    Guide();
    engine::log::Capture capture;
    Unlock(1005);
    // The three one-second runs together have to stay within TargetPatience, or the step would be
    // given up before the cell is shown.
    RunSeconds(1);
    EXPECT_EQ(views.opened.back(), "overlay");
    engine::SceneObject* cell = engine::Scene::Main().Create("Cell");
    cell->SetActive(false);
    views.lobbyTarget = cell;
    RunSeconds(1);
    EXPECT_EQ(views.opened.back(), "overlay") << "a hidden cell is waited for, not given up";
    cell->SetActive(true);
    RunSeconds(1);
    EXPECT_EQ(views.opened.back(), "target:Cell");
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
    EXPECT_EQ(views.lookups.front(), "1003");
    // Step 7 has no completion event, so the press alone completes it and with it group 6.
    views.Finish();
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{6}));
}

TEST_F(GuideTest, ALobbyTargetThatNeverComesIsReportedOnceAfterThePatience) {
    Guide();
    engine::log::Capture capture;
    Unlock(1005);
    // Stops a second short of the patience, where a missing target is not yet an error. Wait then
    // carries the search past the limit.
    RunSeconds(static_cast<int>(GuideModule::TargetPatience) - 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
    Wait();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "装备页组件获取失败"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "引导表Id: 7 引导弹窗参数配置错误!"), 1);
    EXPECT_EQ(views.opened.back(), "close");
    EXPECT_EQ(views.lookups.back(), "1003 reported");
    // The repeated tries ask quietly; only the last lookup asks for a report, so the log is not
    // filled while the tab is still being built.
    EXPECT_EQ(std::ranges::count(views.lookups, "1003 reported"), 1);
    EXPECT_EQ(Guide().CurrentGuideId(), -1);
}

TEST_F(GuideTest, ResetForgetsTheGroupsStepsAndItsGoldIsGrantedOnce) {
    // The level is set before the module is activated, and the group starts only when the level-up
    // window's closing event arrives.
    Hub().PlayerModule().Level().SetValue(3, ChangeReason::Normal);
    Guide();
    LevelUpClosed();
    EXPECT_EQ(Guide().CurrentGuideId(), 6);
    EXPECT_EQ(Player().GoldCoin().Value(), 600.0f);
    // The reset empties the ready list, so the same trigger can start step 6 again. The 600 gold
    // is not granted a second time, because the grant is remembered apart from the step's
    // completion.
    Send(GuideModule::ReSetCurrentGuideEvent);
    EXPECT_TRUE(Guide().ReadyGuideGroupList().empty());
    LevelUpClosed();
    EXPECT_EQ(Guide().CurrentGuideId(), 6);
    // Gives the module a frame to save before the restart; the grant has to be read back for the
    // gold to stay at 600.
    RunFrame();
    Restart();
    Guide();
    LevelUpClosed();
    EXPECT_EQ(Guide().CurrentGuideId(), 6);
    EXPECT_EQ(Player().GoldCoin().Value(), 600.0f);
}

TEST_F(GuideTest, FirstGroupCompletionSurvivesARestart) {
    EXPECT_FALSE(Guide().IsGuideComplete(2));
    // An ID that is not in the table counts as not complete.
    EXPECT_FALSE(Guide().IsGuideComplete(99));
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    views.Finish();
    // A step interrupted by a restart leaves its group to start over.
    EXPECT_TRUE(Guide().IsGuideComplete(1));
    // Only finished groups are saved, so step 1 is forgotten here and its popup has to be closed
    // again.
    Restart();
    EXPECT_FALSE(Guide().IsGuideComplete(1));
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    views.Finish();
    // The level-up event completes step 2 while its popup is still open, without a second Finish.
    Send(GuideModule::BattleGuideUpLv);
    EXPECT_TRUE(Guide().IsGuideComplete(2));
    RunFrame();
    Restart();
    EXPECT_TRUE(Guide().IsGuideComplete(2));
    // A completed group listens no more.
    EXPECT_FALSE(Guide().IsExistGuideEvnet(GuideModule::BattleGuideWinTip));
}

// Replaces the saved data under a running module. ReInit has to drop the completion held in memory
// and listen again for the triggers of groups that the new data shows as unfinished.
TEST_F(GuideTest, AnAdoptedArchiveRegistersThePendingGroupsAgain) {
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    views.Finish();
    views.Finish();
    RunFrame();
    // Copied before the store is overwritten, so that the saved form can be compared at the end.
    // The gold list is empty because no step of group 1 grants any.
    const std::string completed = Saved("ModuleData_GuideModule");
    store.SetString("ModuleData_GuideModule", R"({"CompletetGuideIdList":[]})");
    Guide().ReInit();
    EXPECT_FALSE(Guide().IsGuideComplete(2));
    EXPECT_TRUE(Guide().IsExistGuideEvnet(GuideModule::BattleGuideWinTip));
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    EXPECT_EQ(Guide().CurrentGuideId(), 1);
    EXPECT_EQ(completed, R"({"CompletetGuideIdList":[1],"GoldGrantedGuideIdList":[]})");
}

} // namespace
