/*
 * Exercises an event bus that runs an event's handlers in subscription order. The first
 * subscription or send fixes an event's argument types, and a later mismatch is logged and
 * refused. A handler lasts as long as its Subscription or, in the owner-bound form, as long as the
 * Lifetime behind its token. Handlers write strings into one vector, so a comparison shows both
 * which of them ran and in what order, also when a handler sends, subscribes or unsubscribes
 * itself.
 */
#include "engine/events/EventBus.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::EventBus;
using engine::Subscription;
using engine::log::Level;

// The test framework builds a new fixture for each test, so the bus and the call list start empty.
// The interned ids come from a process-wide table and stay the same.
struct EventBusTest : ::testing::Test {
    EventBus bus;
    engine::EventId id = EventBus::Intern("EventBusTest.Event");
    engine::EventId other = EventBus::Intern("EventBusTest.Other");
    std::vector<std::string> calls;
};

TEST_F(EventBusTest, RunsHandlersInSubscriptionOrderWithTheirArguments) {
    Subscription a = bus.Subscribe(id, [&](int n, float f, const std::string& s, bool b) {
        // For 7, 2.5f, "x" and true this gives "a72xt", the float being cut to 2.
        calls.push_back("a" + std::to_string(n) + std::to_string(static_cast<int>(f)) + s + (b ? "t" : "f"));
    });
    // The parameter types of a generic lambda cannot be deduced, so they are spelled out. They
    // agree with the first handler's, whose const std::string& counts as std::string.
    Subscription b = bus.Subscribe<int, float, std::string, bool>(
        id, [&](auto n, auto, auto, auto) { calls.push_back("b" + std::to_string(n)); });
    bus.Send(id, 7, 2.5f, std::string("x"), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a72xt", "b7"}));

    calls.clear();
    bus.Send(other);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, RefusesAndLogsAMismatchedHandlerOrSend) {
    engine::log::Capture capture;
    // This fixes the event's signature as one float.
    Subscription first = bus.Subscribe(id, [&](float) { calls.push_back("float"); });
    Subscription wrong = bus.Subscribe(id, [&](int) { calls.push_back("int"); });
    EXPECT_TRUE(first.Active());
    EXPECT_FALSE(wrong.Active());
    EXPECT_EQ(capture.Count(Level::Error, "EventBusTest.Event"), 1);

    // An int, a double and no argument at all: none is converted to float, and each adds one
    // error, taking the count from 1 to 4.
    bus.Send(id, 1);
    bus.Send(id, 1.0);
    bus.Send(id);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(capture.Count(Level::Error, "EventBusTest.Event"), 4);

    // The refused sends have not harmed the event; a matching one still gets through.
    bus.Send(id, 1.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"float"}));
}

TEST_F(EventBusTest, FirstSendFixesTheSignature) {
    engine::log::Capture capture;
    // No handler is listening, yet this send already fixes the signature as int.
    bus.Send(id, 3);
    Subscription refused = bus.Subscribe(id, [](const std::string&) {});
    EXPECT_FALSE(refused.Active());
    EXPECT_EQ(capture.Count(Level::Error, "EventBusTest.Event"), 1);
}

TEST_F(EventBusTest, HandlersRemovedDuringASendAreSafeAndSkipped) {
    // Both are declared first so that the handler can capture them by reference and drop them
    // later.
    Subscription later;
    Subscription self;
    self = bus.Subscribe(id, [&] {
        calls.push_back("self");
        // The handler removes itself while it is running and still uses its captures on the next
        // line, so the bus has to keep it in existence until it returns.
        self.Reset();
        later.Reset();
    });
    Subscription middle = bus.Subscribe(id, [&] { calls.push_back("middle"); });
    later = bus.Subscribe(id, [&] { calls.push_back("later"); });
    // The handler "later" was subscribed when this send began but is removed before its turn, so
    // it is skipped. The second send reaches only "middle".
    bus.Send(id);
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "middle", "middle"}));
    EXPECT_FALSE(self.Active());
    EXPECT_TRUE(middle.Active());
}

TEST_F(EventBusTest, HandlerAddedDuringASendRunsFromTheNextSend) {
    std::vector<Subscription> added;
    Subscription adder = bus.Subscribe(id, [&] {
        calls.push_back("adder");
        // The token is stored because dropping it would unsubscribe the new handler at once. The
        // second send runs the handler added in the first and adds one more, which waits in turn.
        added.push_back(bus.Subscribe(id, [&] { calls.push_back("added"); }));
    });
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "added"}));
}

TEST_F(EventBusTest, NestedSendsFinishInsideTheOuterOne) {
    Subscription outerFirst = bus.Subscribe(id, [&](int depth) {
        calls.push_back("first" + std::to_string(depth));
        // Stops the recursion at depth 2, where neither nested send is made.
        if (depth < 2) {
            bus.Send(other, depth);
            // The nested send runs all its handlers before returning, so "second2" comes before
            // "second1" and "second0".
            bus.Send(id, depth + 1);
        }
    });
    Subscription outerSecond =
        bus.Subscribe(id, [&](int depth) { calls.push_back("second" + std::to_string(depth)); });
    Subscription inner =
        bus.Subscribe(other, [&](int depth) { calls.push_back("other" + std::to_string(depth)); });
    bus.Send(id, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "other0", "first1", "other1", "first2", "second2",
                                               "second1", "second0"}));
}

TEST_F(EventBusTest, RemovalInsideANestedSendHoldsForTheOuterOne) {
    Subscription victim;
    Subscription trigger = bus.Subscribe(id, [&](int depth) {
        if (depth == 0) {
            // The inner send takes the else branch and removes the victim. It is next in line in
            // both sends and must run in neither.
            bus.Send(id, 1);
        } else {
            victim.Reset();
        }
    });
    victim = bus.Subscribe(id, [&](int depth) { calls.push_back("victim" + std::to_string(depth)); });
    bus.Send(id, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventBusTest, TokenUnsubscribesWhenDestroyedMovedOrOutlivingTheBus) {
    // The optional lets the test destroy the token at a chosen point.
    std::optional<Subscription> token(bus.Subscribe(id, [&] { calls.push_back("token"); }));
    Subscription moved = std::move(*token);
    // Destroys the token that was moved from. It no longer holds the subscription, so the handler
    // still runs.
    token.reset();
    bus.Send(id);
    EXPECT_EQ(calls.size(), 1u);
    // Assigning an empty token over a live one unsubscribes, so the count stays at 1.
    moved = Subscription();
    bus.Send(id);
    EXPECT_EQ(calls.size(), 1u);

    Subscription survivor;
    {
        EventBus shortLived;
        survivor = shortLived.Subscribe(id, [] {});
        EXPECT_TRUE(survivor.Active());
    }
    EXPECT_FALSE(survivor.Active());
    // The bus is already gone, so Reset on this token has to do nothing.
    survivor.Reset();
}

TEST_F(EventBusTest, OwnerBoundHandlersGoSilentAndAreDropped) {
    auto captured = std::make_shared<int>(0);
    std::optional<engine::Lifetime> owner(std::in_place);
    // The lambda holds its own copy of the shared pointer, so the use count tells whether the bus
    // still keeps the handler.
    bus.Subscribe(id, owner->Token(), [&, captured] { calls.push_back("owned"); });
    // A default token names no owner, so this handler does not expire.
    bus.Subscribe(id, engine::LifeToken(), [&] { calls.push_back("unowned"); });
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"owned", "unowned"}));
    EXPECT_EQ(captured.use_count(), 2);

    owner.reset();
    calls.clear();
    // By the time this send returns, the handler of the dead owner has been skipped and also
    // released, which brings the use count down from 2 to 1.
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"unowned"}));
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(EventBusTest, ExpiredOwnersAreDroppedOnSubscribeWithoutAnySend) {
    auto captured = std::make_shared<int>(0);
    {
        engine::Lifetime owner;
        bus.Subscribe(id, owner.Token(), [captured] {});
    }
    // No send takes place here; subscribing alone has to clear out the expired handler.
    Subscription next = bus.Subscribe(id, [] {});
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(EventBusTest, NamedEventsNeverMeetTheIds) {
    const std::string name(EventBus::NameOf(id));
    Subscription byId = bus.Subscribe(id, [&] { calls.push_back("id"); });
    // Same text as the id's name but another signature, int against none. If the two shared an
    // entry, one of them would be refused.
    Subscription byName =
        bus.SubscribeNamed(name, [&](int value) { calls.push_back("name" + std::to_string(value)); });
    bus.SendNamed(name, 4);
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"name4", "id"}));

    engine::log::Capture capture;
    bus.SendNamed(name);
    EXPECT_EQ(capture.Count(Level::Error, name), 1);

    std::optional<engine::Lifetime> owner(std::in_place);
    bus.SubscribeNamed("GuidePalyerLvEvent", owner->Token(), [&] { calls.push_back("guide"); });
    owner.reset();
    bus.SendNamed("GuidePalyerLvEvent");
    // The two calls are those from the start of the test; the guide handler went with its owner.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventBusTest, AFailingHandlerIsLoggedAndTheRestStillRun) {
    engine::log::Capture capture;
    // The bus catches the exception and logs its text instead of passing it on to the sender.
    Subscription failing = bus.Subscribe(id, [] { throw std::runtime_error("boom"); });
    Subscription next = bus.Subscribe(id, [&] { calls.push_back("next"); });
    bus.Send(id);
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
    EXPECT_EQ(capture.Count(Level::Error, "boom"), 1);
}

TEST_F(EventBusTest, FixedNumericIdsWork) {
    // A plain number works as an event id without being interned first.
    Subscription guide = bus.Subscribe(1111111, [&] { calls.push_back("guide"); });
    bus.Send(1111111);
    EXPECT_EQ(calls, (std::vector<std::string>{"guide"}));
}

} // namespace
