/*
 * Checks two keyed factories: one builds a new product for each request, the other takes products
 * back and hands them out again. Small product types stand in for real ones, and their Kind
 * values, hit counts and constructor counts reveal which object a factory returned. Errors are
 * read from a log capture that has to exist before the call that logs.
 */
#include "engine/core/Log.h"
#include "shell/ClassFactory.h"
#include "shell/MemoryClassFactory.h"

#include <gtest/gtest.h>

#include <string_view>

namespace FactoryTest {

enum class Entry { Lobby = 0, Battle = 1, Ceremony = 2 };

// Gives the log messages a readable key. It sits in the enum's own namespace, where a template can
// find it by argument-dependent lookup.
std::string_view EnumName(Entry entry) {
    switch (entry) {
    case Entry::Lobby:
        return "Lobby";
    case Entry::Battle:
        return "Battle";
    case Entry::Ceremony:
        return "Ceremony";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast.
    return "";
}

// Has no EnumName, so its key appears in the message as the number 3.
enum class Unnamed { First = 3 };

struct IEntry {
    virtual ~IEntry() = default;
    virtual int Kind() const = 0;
};
struct LobbyEntry : IEntry {
    int Kind() const override { return 0; }
};
// Returns 10 where LobbyEntry returns 0, which shows which of two registrations for one key was
// kept.
struct OtherLobbyEntry : IEntry {
    int Kind() const override { return 10; }
};
struct BattleEntry : IEntry {
    int Kind() const override { return 1; }
};

struct IBehaviour {
    virtual ~IBehaviour() = default;
    int hits = 0;
};
struct PooledBehaviour : IBehaviour, engine::IPoolable {
    // Counts constructions over the whole process, so tests compare it before and after instead of
    // expecting a fixed total.
    static inline int constructed = 0;
    PooledBehaviour() { ++constructed; }
    void Clear() override { hits = 0; }
};

} // namespace FactoryTest

namespace {

using namespace FactoryTest;
using engine::log::Level;

TEST(ClassFactory, FirstRegistrationWinsLogsOnceAndChains) {
    engine::log::Capture capture;
    ClassFactory<Entry, IEntry> factory;
    // The second Lobby registration is refused, yet the chain goes on and Battle is still
    // registered.
    factory.Register<LobbyEntry>(Entry::Lobby)
        .Register<OtherLobbyEntry>(Entry::Lobby)
        .Register<BattleEntry>(Entry::Battle);

    EXPECT_EQ(factory.Create(Entry::Lobby)->Kind(), 0);
    EXPECT_EQ(factory.Create(Entry::Battle)->Kind(), 1);
    // A single record also shows that the two successful creations logged nothing.
    ASSERT_EQ(capture.Records().size(), 1u);
    EXPECT_EQ(capture.Records()[0].level, Level::Error);
    EXPECT_EQ(capture.Records()[0].message, "重复注册类型ID:LobbyType:FactoryTest::OtherLobbyEntry");
}

TEST(ClassFactory, UnknownKeyGivesNullAndNamesKeyAndProduct) {
    engine::log::Capture capture;
    ClassFactory<Entry, IEntry> named;
    named.Register<LobbyEntry>(Entry::Lobby);
    EXPECT_EQ(named.Create(Entry::Ceremony), nullptr);

    ClassFactory<Unnamed, IEntry> numbered;
    EXPECT_EQ(numbered.Create(Unnamed::First), nullptr);

    ASSERT_EQ(capture.Records().size(), 2u);
    // With no product class known for the key, the message names the interface. The duplicate
    // message names the refused class instead.
    EXPECT_EQ(capture.Records()[0].message, "未找到类型ID:CeremonyType:FactoryTest::IEntry");
    EXPECT_EQ(capture.Records()[1].message, "未找到类型ID:3Type:FactoryTest::IEntry");
}

TEST(ClassFactory, EveryCreateIsANewInstanceAndClearForgetsKeys) {
    ClassFactory<Entry, IEntry> factory;
    factory.Register<LobbyEntry>(Entry::Lobby);
    // Both products are alive together, so different addresses can't be hidden by reused memory.
    auto first = factory.Create(Entry::Lobby);
    auto second = factory.Create(Entry::Lobby);
    EXPECT_NE(first.get(), second.get());

    engine::log::Capture capture;
    factory.Clear();
    EXPECT_EQ(factory.Create(Entry::Lobby), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "未找到类型ID:Lobby"), 1);
}

TEST(MemoryClassFactory, RemovedInstanceComesBackCleared) {
    MemoryClassFactory<Entry, IBehaviour> factory;
    factory.Register<PooledBehaviour>(Entry::Battle);
    auto behaviour = factory.Create(Entry::Battle);
    ASSERT_NE(behaviour, nullptr);
    behaviour->hits = 4;
    // The address is noted before ownership moves to the factory, then used to recognise the same
    // object.
    IBehaviour* address = behaviour.get();
    factory.Remove(std::move(behaviour));

    auto again = factory.Create(Entry::Battle);
    EXPECT_EQ(again.get(), address);
    // The 4 written earlier is gone, so Clear ran somewhere between Remove and the second Create.
    EXPECT_EQ(again->hits, 0);
    factory.Remove(std::move(again));
    factory.Clear();
}

TEST(MemoryClassFactory, ClearDropsPooledInstancesAndRegistrations) {
    engine::log::Capture capture;
    MemoryClassFactory<Entry, IBehaviour> factory;
    factory.Register<PooledBehaviour>(Entry::Battle);
    // Creating and at once removing leaves one idle instance for Clear to drop.
    factory.Remove(factory.Create(Entry::Battle));
    factory.Clear();
    EXPECT_EQ(factory.Create(Entry::Battle), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "未找到类型ID:BattleType:FactoryTest::IBehaviour"), 1);

    // A new registration after Clear builds afresh: nothing queued survived.
    factory.Register<PooledBehaviour>(Entry::Battle);
    int before = PooledBehaviour::constructed;
    auto fresh = factory.Create(Entry::Battle);
    // Had the old instance survived, Create would have reused it and the count would have stayed
    // at its earlier value.
    EXPECT_EQ(PooledBehaviour::constructed, before + 1);
    factory.Remove(std::move(fresh));
    factory.Clear();
}

} // namespace
