/*
 * These tests run the task module on hand-written tables: a daily group, a career group behind a
 * function unlock and a seven-day event. A test raises statistics through the data fields, the
 * tasks turn them into node states, and a claim pays the node's reward into the player's
 * currencies. Red-dot counts and group-change notices are caught by the fixture and are checked
 * after frames have run. Time is moved by setting the date and then running frames, which is how
 * period turnover and the end of the event are reached. Several tests also restart the game or
 * read the saved record back.
 */
#include "MetaFixture.h"

#include "meta/TaskGroupActivityDetail.h"
#include "meta/TaskHelper.h"

#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace GameModule;

namespace {

constexpr int kDaily = 1;
constexpr int kCareer = 3;
constexpr int kEvent = 4;

// A daily group that turns over at 11:00 (points task 100 on DailyTaskPoint), a locked career
// group and the seven-day event with two days.
std::string TaskOpenRows() {
    // Duration is in hours: 24 gives the daily group one day, 168 gives the event seven, and the
    // career group's -1 leaves it without a turnover. A TaskUnlock of -1 opens a group at once,
    // while 1007 holds it back until that function is unlocked. The event has no start time in its
    // row; its week is counted from when it starts for the player.
    return R"([
      {"ID": 1, "TaskGroupType": 0, "TaskUnlock": -1, "TriggerType": 0, "RedotId": 11,
       "StartTime": "2026-01-01 11:00:00", "EndTime": "2099-12-31 00:00:00", "Duration": 24,
       "PointProp": 2006001, "PointTaskId": 100},
      {"ID": 3, "TaskGroupType": 2, "TaskUnlock": 1007, "TriggerType": 0, "RedotId": 31,
       "StartTime": "2026-01-01 00:00:00", "EndTime": "2099-12-31 00:00:00", "Duration": -1,
       "PointProp": 0, "PointTaskId": 0},
      {"ID": 4, "TaskGroupType": 3, "TaskUnlock": -1, "TriggerType": 1, "RedotId": 41,
       "StartTime": "", "EndTime": "", "Duration": 168, "PointProp": 2006003, "PointTaskId": 400}
    ])";
}

// Fields, rewards and nodes are pasted in as raw JSON, so each must be a complete array such as
// "[17, 18]". The doubled braces are how fmt writes a literal brace.
std::string Task(int id, int group, int nodeType, int dataType, const std::string& fields,
                 const std::string& rewards, const std::string& nodes) {
    return fmt::format(
        R"({{"ID": {}, "GroupId": {}, "TaskType": 0, "Desc": "", "NodeType": {}, "GetDataType": {},
       "CenterWidget": 2, "Navigate": 0, "DataFields": {}, "RewardPropId": {}, "NodeInfo": {}, "RewardEquip": []}})",
        id, group, nodeType, dataType, fields, rewards, nodes);
}

// Conditions pair by position with the task's DataFields, and rewards with its RewardPropId. Task
// 105 thus asks for 5 of statistic 17 and 0 of statistic 18, and pays 30 of 1001002 and 0 of
// 1001001. The metCount is how many of the conditions have to be reached.
std::string Node(const std::string& conditions, const std::string& rewards, int metCount = 1) {
    return fmt::format(R"({{"Conditions": {}, "RewardProp": {}, "MetCount": {}}})", conditions, rewards,
                       metCount);
}

// Statistics: 0 PlayerLevel, 2 LoginDay, 4 DailyTaskPoint, 6 SevenDayPointCollect, 8 PartakeMainLine,
// 17 MonsterKill, 18 BossKill. Node types 0 Order, 1 Enumeration; data types 0 Total, 1 Recalculate.
std::string TaskRows() {
    // Tasks 103 and 104 watch the same statistic but differ in node type, so one rise in kills
    // shows both behaviours. Task 102 recalculates and counts from the start of the period,
    // whereas a Total task such as 104 uses the statistic as it stands and can be met again right
    // after a turnover.
    const std::vector<std::string> rows{
        Task(100, 1, 1, 0, "[4]", "[1001002]",
             "[" + Node("[20]", "[500]") + "," + Node("[40]", "[900]") + "]"),
        Task(101, 1, 0, 1, "[8]", "[2006001, 1001001]", "[" + Node("[1]", "[20, 2.9]") + "]"),
        Task(102, 1, 0, 1, "[8]", "[2006001]", "[" + Node("[3]", "[30]") + "]"),
        Task(103, 1, 0, 0, "[17]", "[1001002]",
             "[" + Node("[10]", "[1]") + "," + Node("[20]", "[2]") + "," + Node("[50]", "[3]") + "]"),
        Task(104, 1, 1, 0, "[17]", "[1001002]",
             "[" + Node("[1]", "[1]") + "," + Node("[2]", "[1]") + "," + Node("[3]", "[1]") + "," +
                 Node("[4]", "[1]") + "," + Node("[9]", "[1]") + "]"),
        Task(105, 1, 0, 0, "[17, 18]", "[1001002, 1001001]", "[" + Node("[5, 0]", "[30, 0]", 2) + "]"),
        Task(300, 3, 0, 0, "[0]", "[1001001]", "[" + Node("[5]", "[10]") + "," + Node("[50]", "[10]") + "]"),
        Task(400, 4, 1, 0, "[6]", "[1001002]", "[" + Node("[10]", "[1]") + "," + Node("[20]", "[1]") + "]"),
        Task(401, 4, 0, 1, "[2]", "[1001001]", "[" + Node("[1]", "[5]") + "]"),
        Task(402, 4, 0, 1, "[17]", "[1001001]", "[" + Node("[1]", "[5]") + "]"),
    };
    std::string text = "[";
    // The text starts as "[", of size 1, so the first row gets no comma and each later one does.
    for (const std::string& row : rows)
        text += (text.size() > 1 ? "," : "") + row;
    return text + "]";
}

// The fixture stands in for the module's surroundings. Functions listed in unlocked count as open,
// redots keeps the last count sent for each red-dot id, and changed lists group notices in the
// order they came, repeats included.
class TaskTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        SetLobbyTables(LobbyTest::TablesWith(
            {{"tbtaskopen", RecordJson::parse(TaskOpenRows())},
             {"tbtaskdetailinfo", RecordJson::parse(TaskRows())},
             {"tbsevenday", RecordJson::parse(R"([{"ID": 1, "TaskIDArr": [401], "StartTime": 0},
                                                  {"ID": 2, "TaskIDArr": [402], "StartTime": 24}])")}}));
        // The link only answers when asked. Adding an id to the set tells nobody, so a test must
        // also send FunctionUnlockEvent for a waiting group to open.
        Links().isUnlcoked = [this](int function) { return unlocked.contains(function); };
        Links().setRedNodeState = [this](int id, int count) { redots[id] = count; };
        changes = engine::EventBus::Instance().Subscribe(GameEvents::ModuleEvent::Get().TaskGroupStateChange,
                                                         [this](int group) { changed.push_back(group); });
    }
    void TearDown() override {
        // The handler captures this fixture and writes to its list, so it is dropped before the
        // base class starts taking things down.
        changes.Reset();
        MetaTest::TearDown();
    }

    TaskModule& Tasks() { return Hub().TaskModule(); }
    // The pointer is dereferenced unchecked, so the group must exist. The career group is null
    // until its unlock, which is why its test asks Tasks() first.
    TaskGroupDetail& Group(int id) { return *Tasks().GetGroupDetailById(id); }
    TaskDetail& Detail(int group, int task) { return *Group(group).GetTaskDetail(task); }
    void Add(DataFieldName name, float value) { Fields().AddDataField(name, value); }
    // ReceiveReward takes one routine for success and one for failure, and mark builds both around
    // the same local flag. The claim has to finish inside Start: if neither routine has run by
    // then, the result stays false, and the flag they refer to is gone once Claim returns.
    bool Claim(int group, int task, int node) {
        bool succeeded = false;
        auto mark = [&succeeded](bool result) {
            return [&succeeded, result]() -> engine::Routine {
                succeeded = result;
                co_return;
            };
        };
        engine::Routines::Start(Detail(group, task).ReceiveReward(node, mark(true), mark(false)));
        return succeeded;
    }
    // Gives the states of the nodes the task currently shows: every node for an enumeration task,
    // but a single one for an order task.
    std::vector<ReceiveState> States(int group, int task) {
        std::vector<ReceiveState> states;
        for (const TaskNode& node : Detail(group, task).GetTaskNodes())
            states.push_back(node.State);
        return states;
    }

    std::set<int> unlocked;
    std::map<int, int> redots;
    std::vector<int> changed;
    engine::Subscription changes;
};

using S = ReceiveState;

TEST_F(TaskTest, OrderTaskShowsOneNodeAfterAnother) {
    // 25 kills pass the targets 10 and 20 but not 50. Two nodes can be claimed, yet the second
    // appears only after the first is taken.
    Add(DataFieldName::MonsterKill, 25);
    TaskDetail& task = Detail(kDaily, 103);
    EXPECT_EQ(task.GetTaskNodes(), (std::vector<TaskNode>{{0, S::Receivable}}));
    EXPECT_TRUE(Claim(kDaily, 103, 0));
    EXPECT_EQ(task.GetTaskNodes(), (std::vector<TaskNode>{{1, S::Receivable}}));
    EXPECT_TRUE(Claim(kDaily, 103, 1));
    EXPECT_EQ(task.GetTaskNodes(), (std::vector<TaskNode>{{2, S::NotReceive}}));
    EXPECT_EQ(task.GetShowPrgStr(), "25/50");
    Add(DataFieldName::MonsterKill, 25);
    EXPECT_TRUE(Claim(kDaily, 103, 2));
    // With no node left to move on to, the last one stays in view as received, and a second claim
    // on it is refused.
    EXPECT_EQ(task.GetTaskNodes(), (std::vector<TaskNode>{{2, S::Received}}));
    EXPECT_FALSE(Claim(kDaily, 103, 2));
    // 1 + 2 + 3 gold from the three nodes.
    EXPECT_EQ(Player().GoldCoin().Value(), 6.0f);
}

TEST_F(TaskTest, EnumerationTurnsEveryMetNodeAtOnceAndClaimsInAnyOrder) {
    // The targets are 1, 2, 3, 4 and 9, so 4 kills meet the first four nodes and leave the fifth,
    // which is why the claim on node 4 fails below.
    Add(DataFieldName::MonsterKill, 4);
    EXPECT_EQ(States(kDaily, 104),
              (std::vector<S>{S::Receivable, S::Receivable, S::Receivable, S::Receivable, S::NotReceive}));
    EXPECT_TRUE(Claim(kDaily, 104, 2));
    EXPECT_TRUE(Claim(kDaily, 104, 0));
    EXPECT_FALSE(Claim(kDaily, 104, 4));
    EXPECT_EQ(States(kDaily, 104),
              (std::vector<S>{S::Received, S::Receivable, S::Received, S::Receivable, S::NotReceive}));
}

TEST_F(TaskTest, NodeConditionsAndRewardsFollowTheRow) {
    // Targets {5, 0} with MetCount 2: the 0 target counts as reached.
    Add(DataFieldName::MonsterKill, 5);
    EXPECT_EQ(Detail(kDaily, 105).GetNodeState(0), S::Receivable);
    // With a MetCount of 2 the text counts reached conditions, not kills; otherwise it would read
    // 5/5.
    EXPECT_EQ(Detail(kDaily, 105).GetShowPrgStr(), "2/2");
    // Counts of 0 give nothing; 2.9 gives 2.
    const std::vector<std::pair<int, int>> expected{{1001002, 30}};
    std::vector<std::pair<int, int>> got;
    for (const PropInfo& prop : TaskHelper::GetTaskNodeReward(105, 0))
        got.emplace_back(prop.PropID, prop.Count);
    EXPECT_EQ(got, expected);
    // Both rewards are above zero here, so both are kept, and the 2.9 in second place is cut to 2.
    ASSERT_EQ(TaskHelper::GetTaskNodeReward(101, 0).size(), 2u);
    EXPECT_EQ(TaskHelper::GetTaskNodeReward(101, 0)[1].Count, 2);
    // A task that has lost its row meets nothing and grants nothing.
    EXPECT_FALSE(TaskHelper::MetTaskConditions(999, 0, {}));
    EXPECT_TRUE(TaskHelper::GetTaskNodeReward(999, 0).empty());
}

TEST_F(TaskTest, TasksOnOneStatisticShareOneListener) {
    Add(DataFieldName::PartakeMainLine, 1);
    // Counted since the period began: one change moves each task once.
    EXPECT_EQ(Detail(kDaily, 101).GetShowCurValue(), 1.0f);
    EXPECT_EQ(Detail(kDaily, 102).GetShowCurValue(), 1.0f);
    EXPECT_EQ(Detail(kDaily, 101).GetNodeState(0), S::Receivable);
    // Two tasks moved, but the group is reported once, in the frame that follows.
    RunFrame();
    EXPECT_EQ(changed, (std::vector<int>{kDaily}));
}

TEST_F(TaskTest, DailyPeriodTurnsOverWithinASecondOfItsHour) {
    Add(DataFieldName::MonsterKill, 4);
    ASSERT_TRUE(Claim(kDaily, 104, 0));
    // 30 points pass the first box at 20 but not the second at 40. Two runs meet task 101's target
    // of 1 and fall short of task 102's 3, and 4 kills are too few for tasks 103 and 105. That
    // makes 3 + 1 + 1 = 5 claimable nodes.
    Add(DataFieldName::DailyTaskPoint, 30);
    Add(DataFieldName::PartakeMainLine, 2);
    RunFrame();
    // Task 104: three claimable nodes left; the points task: its first box; task 101: its node.
    EXPECT_EQ(redots[11], 5);
    const int phase = Group(kDaily).Data().Phase;
    changed.clear();
    // The period that began yesterday at 11:00 ends today at 11:00.
    date->Set(At(2026, 12, 27, 10, 59, 58));
    // The clock goes from 10:59:58 to 10:59:59, still inside the old period, so neither the phase
    // nor the claim may change.
    RunSeconds(1);
    EXPECT_EQ(Group(kDaily).Data().Phase, phase);
    EXPECT_EQ(Detail(kDaily, 104).GetNodeState(0), S::Received);
    EXPECT_TRUE(changed.empty());
    // Two more seconds bring it to 11:00:01. The new period counts from 11:00:00 and not from the
    // moment it was noticed, hence 24 x 3600 - 1 seconds left below.
    RunSeconds(2);
    EXPECT_EQ(Group(kDaily).Data().Phase, phase + 1);
    // The turnover clears the points statistic itself. Task 100 reads that statistic as a total,
    // so its boxes close again with it.
    EXPECT_EQ(Fields().GetDataField(DataFieldName::DailyTaskPoint), 0.0f);
    // Fresh tasks: the claim is gone, counted progress starts over, "reach" progress stays.
    EXPECT_EQ(Detail(kDaily, 104).GetNodeState(0), S::Receivable);
    EXPECT_EQ(Detail(kDaily, 102).GetShowCurValue(), 0.0f);
    EXPECT_EQ(Detail(kDaily, 100).GetNodeState(0), S::NotReceive);
    EXPECT_EQ(Group(kDaily).GetTaskLeftTime(), 24 * 3600 - 1);
    EXPECT_EQ(changed, (std::vector<int>{kDaily}));
}

TEST_F(TaskTest, RestartInTheSamePeriodKeepsProgressAndClaims) {
    Add(DataFieldName::MonsterKill, 25);
    ASSERT_TRUE(Claim(kDaily, 103, 0));
    Add(DataFieldName::PartakeMainLine, 2);
    // Lets a frame pass so that the progress is in the record before the restart reads it.
    RunFrame();
    Restart();
    // 10:30 is on the next calendar day but before 11:00, so it still belongs to the period in
    // which the claim was made.
    date->Set(At(2026, 12, 27, 10, 30));
    EXPECT_EQ(Detail(kDaily, 103).GetTaskNodes(), (std::vector<TaskNode>{{1, S::Receivable}}));
    EXPECT_EQ(Detail(kDaily, 102).GetShowCurValue(), 2.0f);
    date->Set(At(2026, 12, 27, 11, 0, 0));
    RunSeconds(1);
    EXPECT_EQ(Detail(kDaily, 102).GetShowCurValue(), 0.0f);
}

TEST_F(TaskTest, ReachTargetsCountWhatThePlayerHasAlready) {
    // The level is raised before the career group exists. When the group opens, its task must see
    // the 10 already reached instead of counting from zero.
    Fields().SetDataField(DataFieldName::PlayerLevel, 10);
    unlocked.insert(1007);
    // The function is in the set by now, but no event has been sent, so the group is still closed.
    EXPECT_EQ(Tasks().GetGroupDetailById(kCareer), nullptr);
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, 1007);
    ASSERT_NE(Tasks().GetGroupDetailById(kCareer), nullptr);
    EXPECT_EQ(Detail(kCareer, 300).GetNodeState(0), S::Receivable);
    EXPECT_EQ(Detail(kCareer, 300).GetShowPrgStr(), "5/5") << "at most the target";
    // A career group has one period for its whole window.
    EXPECT_EQ(Group(kCareer).GetTaskLeftTime(), 0);
}

TEST_F(TaskTest, DisplayOrderIsClaimableThenInProgressThenClaimed) {
    Add(DataFieldName::PartakeMainLine, 1);
    ASSERT_TRUE(Claim(kDaily, 101, 0));
    // 10 kills meet the first node of task 103 exactly. Once that is claimed the next target is
    // 20, which puts the task back in progress at 10 of 20.
    Add(DataFieldName::MonsterKill, 10);
    ASSERT_TRUE(Claim(kDaily, 103, 0));
    // 101 claimed; 103 at 10 of 20; 104 claimable; 102 at 1 of 3.
    std::vector<TaskDetail*> list{&Detail(kDaily, 101), &Detail(kDaily, 103), &Detail(kDaily, 104),
                                  &Detail(kDaily, 102)};
    std::vector<int> ids;
    for (const TaskDetail* task : TaskGroupDetail::GetSortTaskDetails(list))
        ids.push_back(task->GetTaskId());
    EXPECT_EQ(ids, (std::vector<int>{104, 103, 102, 101}));
}

TEST_F(TaskTest, SevenDayEventRunsOneWeekFromItsStartAndStaysEnded) {
    // Taken before the group is first fetched, since the rest of the test measures from it: day 1
    // opens after 24 hours and the event ends after 168.
    const DateTime start = Now();
    // This reference and the activity pointer made from it are used only up to the restart. After
    // that the group is fetched anew.
    TaskGroupDetail& event = Group(kEvent);
    // The day of the start is login day 1: its task is claimable at once.
    EXPECT_EQ(Detail(kEvent, 401).GetNodeState(0), S::Receivable);
    // One kill already meets task 402, but that task belongs to day 1, counted from 0. The red dot
    // therefore shows 1 for task 401 until the day opens, and 2 afterwards.
    Add(DataFieldName::MonsterKill, 1);
    auto* activity = dynamic_cast<TaskGroupActivityDetail*>(&event);
    ASSERT_NE(activity, nullptr);
    // Day 1 opens strictly after the start.
    RunSeconds(1);
    EXPECT_EQ(redots[41], 1);
    date->Set(start.AddSeconds(24 * 3600));
    EXPECT_FALSE(activity->IsDayOpen(1));
    date->Set(start.AddSeconds(24 * 3600 + 1));
    EXPECT_TRUE(activity->IsDayOpen(1));
    // Setting the date changes no statistic, so the group is marked by hand to have its red dot
    // counted again in the next frame.
    Tasks().SetGroupIdDirty(kEvent);
    RunFrame();
    EXPECT_EQ(redots[41], 2);
    RunFrame();
    Restart();
    EXPECT_EQ(Group(kEvent).Data().EndTime, start.AddSeconds(168 * 3600));
    EXPECT_EQ(Detail(kEvent, 402).GetNodeState(0), S::Receivable);
    changed.clear();
    // Half a second before the end. The two seconds that follow cross it, and the group must close
    // while the game is running.
    date->Set(start.AddSeconds(168 * 3600 - 0.5));
    RunSeconds(2);
    // A phase of -1 marks the event as ended. It is saved, so the restart below finds the event
    // over and starts no second week.
    EXPECT_EQ(Group(kEvent).Data().Phase, -1);
    EXPECT_TRUE(Group(kEvent).Data().TaskList.empty());
    EXPECT_EQ(Group(kEvent).GetPointTaskDetail(), nullptr);
    EXPECT_EQ(redots[41], 0);
    // Counts the event's notices alone, because the jump of several days also turns the daily
    // group over and puts its id in the list.
    EXPECT_EQ(std::ranges::count(changed, kEvent), 1);
    // The points statistic no longer reaches a task.
    Add(DataFieldName::SevenDayPointCollect, 50);
    Restart();
    RunSeconds(1);
    EXPECT_EQ(Group(kEvent).Data().Phase, -1);
    EXPECT_EQ(Group(kEvent).GetReceivableCount(), 0);
}

TEST_F(TaskTest, SavedRecordReadsBack) {
    Add(DataFieldName::MonsterKill, 3);
    RunFrame();
    const std::string saved = Saved("ModuleData_TaskModule");
    TaskModuleData read;
    // Collects the paths of entries that could not be read. It is still empty after the good
    // record, so the second read can use it again.
    BadFields bad;
    ASSERT_TRUE(FromJson(RecordJson::parse(saved), read, bad));
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(ToJson(read).dump(), saved);
    // The daily group's six tasks, 100 to 105, including its points task.
    EXPECT_EQ(read.GroupDataDic.at(kDaily).TaskList.size(), 6u);
    // A group that does not read whole is left out; the others stay.
    RecordJson broken = RecordJson::parse(saved);
    // Two kinds of damage: a group key that is not a number, and a node state of 9 deep inside the
    // daily group. The second one costs the whole group, not just the node.
    broken["GroupDataDic"]["x"] = RecordJson::object();
    broken["GroupDataDic"][std::to_string(kDaily)]["TaskList"][0]["Nodes"][0]["State"] = 9;
    TaskModuleData mended;
    ASSERT_TRUE(FromJson(broken, mended, bad));
    EXPECT_EQ(bad, (BadFields{"GroupDataDic." + std::to_string(kDaily), "GroupDataDic.x"}));
    EXPECT_FALSE(mended.GroupDataDic.contains(kDaily));
    // One less than before: the daily group is dropped, and "x" was never among the groups of the
    // good record.
    EXPECT_EQ(mended.GroupDataDic.size(), read.GroupDataDic.size() - 1);
}

} // namespace
