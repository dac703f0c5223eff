/*
 * Pins down the order in which EffectService works when conditions are added, removed or reported
 * to from inside another condition's action. A recording condition class replaces the service's
 * own, so a report through TrackCondition leaves "see" and "fire" entries in one shared list that
 * the tests compare with the expected order. A report runs in two passes: the registered
 * conditions see it first, then those still registered fire. The last test covers kinds that
 * cannot be created and reads the error log instead.
 */
#include "battle/rules/EffectService.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using GameConfig::Enum::EffectConditionType;

// The service creates the recorders itself, so they write to a list outside the fixture. It
// outlives a single test and has to be emptied in SetUp.
std::vector<std::string> events;

// Fires on every report, and says so.
struct Recorder final : IEffectCondition, engine::IPoolable {
    void OnInit(int i, EffectConditionType t, std::function<void()> a) override {
        id = i;
        type = t;
        action = std::move(a);
    }
    bool IsTrigger() override { return true; }
    void OnTrack(const std::any&) override { events.push_back("see " + std::to_string(id)); }
    void OnTriiger() override {
        events.push_back("fire " + std::to_string(id));
        // Several tests register with nullptr, and calling an empty std::function would throw.
        if (action)
            action();
    }
    EffectConditionType GetCondType() const override { return type; }
    void Release() override {}
    void Clear() override {}
    int id = 0;
    EffectConditionType type{};
    std::function<void()> action;
};

class EffectServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // The service's own kinds give way to the recorder.
        service.ConditionFactory().Clear();
        // KILLS is the one kind with a class after the Clear, which the last test relies on when
        // it asks for MOVE.
        service.ConditionFactory().Register<Recorder>(EffectConditionType::KILLS);
    }
    void TearDown() override { service.OnDestroy(); }
    EffectService service;
};

TEST_F(EffectServiceTest, EveryConditionSeesTheEventBeforeAnyFires) {
    // The first firing registers a newcomer, which does not see the event that made it.
    service.RegisterCondition({EffectConditionType::KILLS, 1}, [&] {
        service.RegisterCondition({EffectConditionType::KILLS, 3}, nullptr);
    });
    service.RegisterCondition({EffectConditionType::KILLS, 2}, nullptr);
    service.TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"see 1", "see 2", "fire 1", "fire 2"}));
    events.clear();
    // No HURT condition is registered, and the KILLS recorders must stay silent for another kind.
    service.TrackCondition(EffectConditionType::HURT, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(EffectServiceTest, AConditionRemovedByAnEarlierFiringDoesNotFire) {
    IEffectCondition* second = nullptr;
    // Captured by reference because the pointer is filled in on the next line, after this action
    // has been handed over.
    service.RegisterCondition({EffectConditionType::KILLS, 1}, [&] { service.RemoveCondition(second); });
    second = service.RegisterCondition({EffectConditionType::KILLS, 2}, nullptr);
    service.TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"see 1", "see 2", "fire 1"}));
    // Removing again, or something never registered, does nothing.
    service.RemoveCondition(second);
    service.RemoveCondition(nullptr);
}

TEST_F(EffectServiceTest, AConditionRemovedWhileFiringIsNeverMistakenForANewcomer) {
    // The first firing drops the second and registers a third in its place: the second must neither
    // fire nor run its action, and the third must not hear the event that made it.
    IEffectCondition* second = nullptr;
    int secondActions = 0;
    service.RegisterCondition({EffectConditionType::KILLS, 1}, [&] {
        service.RemoveCondition(second);
        service.RegisterCondition({EffectConditionType::KILLS, 3}, nullptr);
    });
    second = service.RegisterCondition({EffectConditionType::KILLS, 2}, [&] { ++secondActions; });
    service.TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"see 1", "see 2", "fire 1"}));
    EXPECT_EQ(secondActions, 0);
    events.clear();
    service.TrackCondition(EffectConditionType::KILLS, 1);
    // The third condition takes part from the next report on and comes after the first, in order
    // of registration.
    EXPECT_EQ(events, (std::vector<std::string>{"see 1", "see 3", "fire 1", "fire 3"}));
}

TEST_F(EffectServiceTest, AConditionThatRemovesItselfRunsItsActionOnce) {
    IEffectCondition* self = nullptr;
    int actions = 0;
    self = service.RegisterCondition({EffectConditionType::KILLS, 1}, [&] {
        ++actions;
        // The removal happens while this lambda is still running and about to use its captures
        // again, so the action has to outlive it.
        service.RemoveCondition(self);
        // A report from inside the firing no longer reaches it.
        service.TrackCondition(EffectConditionType::KILLS, 1);
    });
    service.TrackCondition(EffectConditionType::KILLS, 1);
    service.TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(EffectServiceTest, KindsWithoutAClassOrOutOfRangeYieldNothing) {
    engine::log::Capture capture;
    EXPECT_EQ(service.RegisterCondition({EffectConditionType::MOVE, 1}, nullptr), nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:MOVE"), 1);
    EXPECT_EQ(service.RegisterCondition({static_cast<EffectConditionType>(40), 1}, nullptr), nullptr);
    service.TrackCondition(static_cast<EffectConditionType>(-1), 1);
    // One entry comes from registering kind 40 and one from tracking kind -1.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "out of range"), 2);
    EXPECT_EQ(service.GetBehaviour({GameConfig::Enum::EffectType::SUCK, 1, {}}, 0, 0, 0, 1.0f, {}), nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:SUCK"), 1);
}

} // namespace
