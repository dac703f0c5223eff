/*
 * Checks how the game component replaces one entry with another. A request sent on the event bus
 * is only noted; at the frame's safe point the old entry is left, the switch recorded and the new
 * entry created, and the new one is entered 0.1 s later. Recording entries stand in for the real
 * ones and write their steps to the shared log, so most checks compare that log with an expected
 * sequence.
 */
#include "EntryFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using GameDefine::GameEntryDefine;
using Guide = TestGameEntry::Guide;

// N only labels the log lines. StartRecorded pairs 0, 1 and 2 with the lobby, battle and ceremony,
// matching the numbers in the "record:" lines, which are not written here.
template <int N> struct RecordingEntry : GameEntry::IGameEntry {
    RecordingEntry() { EntryLog().push_back("create:" + std::to_string(N)); }
    void OnEnter() override { EntryLog().push_back("enter:" + std::to_string(N)); }
    void OnLeave() override { EntryLog().push_back("leave:" + std::to_string(N)); }
};

// Asks for the battle from inside its own enter step and then goes on using itself.
struct HastyLobby : GameEntry::IGameEntry {
    std::string name = "lobby";
    void OnEnter() override {
        engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                          GameEntryDefine::Battle);
        // Reads a member after the send. Were the switch carried out inside Send, this object
        // would already be destroyed here; the logged "still:lobby" shows that it is alive.
        EntryLog().push_back("still:" + name);
    }
    void OnLeave() override { EntryLog().push_back("leave:" + name); }
};

class EntrySwitchTest : public EntryTest {
protected:
    // Started with recording entries, the lobby entered; the log starts empty.
    TestGameEntry& StartRecorded() {
        // Built by hand because the factory has to be refilled between construction and Launch,
        // before the first entry is created.
        entry = std::make_unique<TestGameEntry>(Guide::Complete);
        entry->EntryFactory().Clear();
        entry->EntryFactory()
            .Register<RecordingEntry<0>>(GameEntryDefine::Lobby)
            .Register<RecordingEntry<1>>(GameEntryDefine::Battle)
            .Register<RecordingEntry<2>>(GameEntryDefine::Ceremony);
        entry->Launch();
        RunUntil([] { return !EntryLog().empty() && EntryLog().back() == "enter:0"; });
        EntryLog().clear();
        return *entry;
    }
};

TEST_F(EntrySwitchTest, ASwitchLeavesRecordsCreatesAndEntersATenthOfASecondLater) {
    StartRecorded();
    Send(GameEntryDefine::Battle);
    // Carried out at the frame's safe point, not inside the send.
    EXPECT_TRUE(EntryLog().empty());
    const int switched = RunUntil([] { return !EntryLog().empty(); });
    EXPECT_EQ(EntryLog(), (std::vector<std::string>{"leave:0", "record:1", "create:1"}));
    EXPECT_EQ(RunUntil([] { return EntryLog().back() == "enter:1"; }), switched + 6);

    // The same entry again still makes a new one.
    Send(GameEntryDefine::Battle);
    RunUntil([] { return EntryLog().back() == "enter:1"; });
    // The first switch wrote four lines, from "leave:0" to "enter:1", so the second one starts at
    // index 4.
    EXPECT_EQ(std::vector<std::string>(EntryLog().begin() + 4, EntryLog().end()),
              (std::vector<std::string>{"leave:1", "record:1", "create:1", "enter:1"}));
}

TEST_F(EntrySwitchTest, ANewSwitchCancelsTheEntryWaitingToBeEntered) {
    StartRecorded();
    Send(GameEntryDefine::Battle);
    // Two frames are enough to create the battle entry but fewer than the six before it is
    // entered. The next request therefore meets a waiting entry, which gets "leave:1" without an
    // "enter:1": OnLeave must cope with an entry that was never entered.
    RunFrames(2);
    Send(GameEntryDefine::Ceremony);
    RunFrames(30);
    EXPECT_EQ(EntryLog(), (std::vector<std::string>{"leave:0", "record:1", "create:1", "leave:1", "record:2",
                                                    "create:2", "enter:2"}));

    // Two requests in one frame: only the last is carried out.
    EntryLog().clear();
    Send(GameEntryDefine::Battle);
    Send(GameEntryDefine::Lobby);
    RunFrames(30);
    // The battle leaves no line at all, not even a record, because the later request replaced it
    // before the safe point.
    EXPECT_EQ(EntryLog(), (std::vector<std::string>{"leave:2", "record:0", "create:0", "enter:0"}));
}

TEST_F(EntrySwitchTest, ASwitchAskedForInsideAnEnterStepWaitsForTheSafePoint) {
    entry = std::make_unique<TestGameEntry>(Guide::Complete);
    entry->EntryFactory().Clear();
    entry->EntryFactory()
        .Register<HastyLobby>(GameEntryDefine::Lobby)
        .Register<RecordingEntry<1>>(GameEntryDefine::Battle);
    entry->Launch();
    RunUntil([] { return !EntryLog().empty() && EntryLog().back() == "enter:1"; });
    const std::vector<std::string> expected{"still:lobby", "leave:lobby", "record:1", "create:1", "enter:1"};
    // Start-up writes lines of its own first, so only the last five are compared. This check keeps
    // end() - 5 from reaching before the beginning.
    ASSERT_GE(EntryLog().size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(EntryLog().end() - 5, EntryLog().end()), expected);
}

TEST_F(EntrySwitchTest, TheRedDotHandlerRegisteredEarlierRunsFirst) {
    // Registered as the red-dot manager does, during start-up, before the entry component.
    std::vector<std::string> order;
    // The handler holds `entry` by reference and reads it only when an event arrives, so it can
    // subscribe before the component exists. A pending entry at that moment would mean that the
    // component's handler had run first.
    engine::Subscription redot = engine::EventBus::Instance().Subscribe(
        GameEvents::GameEntryEvent::Get().OnChangeEntry,
        [&](GameEntryDefine) { order.push_back(entry->PendingEntry() ? "after entry" : "redot first"); });
    TestGameEntry& game = StartRecorded();
    Send(GameEntryDefine::Battle);
    EXPECT_EQ(order, std::vector<std::string>{"redot first"});
    // No frame has run since the send, so the request is still waiting.
    EXPECT_EQ(game.PendingEntry(), GameEntryDefine::Battle);
}

TEST_F(EntrySwitchTest, AnEntryTheFactoryLacksLeavesNoCurrentAndTheNextSwitchStillWorks) {
    engine::log::Capture capture;
    TestGameEntry& game = StartRecorded();
    // No entry is registered for 7. The old entry is still given up, so the lobby request below
    // starts with no current entry.
    Send(static_cast<GameEntryDefine>(7));
    RunFrames(10);
    EXPECT_EQ(game.Current(), nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "7"), 1);
    Send(GameEntryDefine::Lobby);
    RunFrames(10);
    EXPECT_EQ(EntryLog().back(), "enter:0");
}

TEST_F(EntrySwitchTest, DestroyingTheComponentLeavesTheCurrentEntryOnce) {
    StartRecorded();
    entry.reset();
    EXPECT_EQ(EntryLog(), std::vector<std::string>{"leave:0"});
}

} // namespace
