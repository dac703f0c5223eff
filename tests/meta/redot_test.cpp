#include "MetaFixture.h"

#include "meta/DataMgr.h"
#include "meta/RedotMgr.h"

#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"

#include <vector>

using namespace GameModule;
using GameConfig::Json;

namespace {

constexpr int kBattlePage = 3000000;
constexpr int kActivityBtn = 3000500;
constexpr int kActivityNode = 3000510;
constexpr int kTaskBtn = 3000400;
constexpr int kTalentUp = 5010000;

// The combat tab (Combat) holds the seven-day button (Combat, ActivityBtn) and the task button
// (Combat, TaskBtn); the seven-day node sits below its button; the talent dot needs the talents.
class RedotTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        const auto row = [](int id, int func, Json path) {
            return Json{{"ID", id}, {"FuncID", func}, {"Type", 0}, {"RedotPath", std::move(path)}};
        };
        SetLobbyTables(MakeConfig(
            {{"tbredot", Json::array({row(kBattlePage, -1, {3}), row(kActivityBtn, -1, {3, 31}),
                                      row(kActivityNode, -1, {3, 31, 32}), row(kTaskBtn, -1, {3, 24}),
                                      row(kTalentUp, 1002, {5, 23})})}}));
        Hub();
    }
    RedotMgr& Redot() { return RedotMgr::Instance(); }
    int Value(int id) { return Redot().GetRedNode(id)->Value(); }
};

TEST_F(RedotTest, ACountClimbsOneLevelPerLateFrame) {
    Redot().SetRedNodeState(kActivityNode, 3);
    EXPECT_EQ(Value(kActivityNode), 3);
    EXPECT_EQ(Value(kActivityBtn), 0);
    RunFrame();
    EXPECT_EQ(Value(kActivityBtn), 3);
    EXPECT_EQ(Value(kBattlePage), 0);
    RunFrame();
    EXPECT_EQ(Value(kBattlePage), 3);

    // Siblings add up; a child going to 0 lowers the parent a late frame later.
    Redot().SetRedNodeState(kTaskBtn, 2);
    RunFrame();
    EXPECT_EQ(Value(kBattlePage), 5);
    Redot().SetRedNodeState(kTaskBtn, 0);
    EXPECT_EQ(Value(kBattlePage), 5);
    RunFrame();
    EXPECT_EQ(Value(kBattlePage), 3);
}

TEST_F(RedotTest, ListenersHearEachChangeOnceAndAParentIsMarkedOnce) {
    std::vector<int> heard;
    Redot().GetRedNode(kTaskBtn)->AddListener([&heard](int value) { heard.push_back(value); });
    std::vector<int> sums;
    Redot().GetRedNode(kBattlePage)->AddListener([&sums](int value) { sums.push_back(value); });
    Redot().SetRedNodeState(kTaskBtn, 1);
    Redot().SetRedNodeState(kActivityBtn, 4);
    Redot().SetRedNodeState(kTaskBtn, 2);
    Redot().SetRedNodeState(kTaskBtn, 2);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    RunFrame();
    EXPECT_EQ(sums, std::vector<int>{6});

    // A pushed node with children keeps its value until a child changes.
    Redot().SetRedNodeState(kActivityNode, 1);
    RunFrame();
    EXPECT_EQ(Value(kActivityBtn), 1);
}

TEST_F(RedotTest, ADotOfALockedFunctionShowsZeroUntilItUnlocks) {
    Redot().SetRedNodeState(kTalentUp, 2);
    EXPECT_EQ(Value(kTalentUp), 0);
    DataMgr::Instance().AddUnlockFun(1002);
    Redot().SetRedNodeState(kTalentUp, 2);
    EXPECT_EQ(Value(kTalentUp), 2);

    // Unknown ids change nothing; a bound node is the node of its row's path.
    Redot().SetRedNodeState(123, 5);
    EXPECT_FALSE(Redot().BindNode(123).has_value());
    const auto binding = Redot().BindNode(kActivityBtn);
    ASSERT_TRUE(binding.has_value());
    EXPECT_EQ(binding->node, Redot().GetRedNode(kActivityBtn));
}

TEST_F(RedotTest, AnEntrySwitchDropsTheBadgeListeners) {
    int heard = 0;
    Redot().GetRedNode(kActivityNode)->AddListener([&heard](int) { ++heard; });
    engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      GameDefine::GameEntryDefine::Battle);
    Redot().SetRedNodeState(kActivityNode, 1);
    EXPECT_EQ(heard, 0);
}

} // namespace
