/*
 * Pins down how a world hands out, deletes and recycles entities, and what a component slot holds
 * when it is handed out again. The small component types differ mainly in their static Reset, so
 * the same add, remove and add again leaves a different remainder in each. An entity's life is
 * tied to its components: removing the last one deletes it, and delete listeners hear of it. The
 * remaining tests cover packed handles, references that survive pool growth, and the checks made
 * when NDEBUG is not defined.
 */
#include "engine/core/Log.h"
#include "engine/ecs/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ecs::World;

// Has no Reset of its own, so a reused slot comes back zeroed.
struct Plain {
    int a;
    float b;
};

// Full reset, as most components have.
struct Full {
    int value;
    int resets;
    static void Reset(Full& slot) {
        slot.value = 7;
        // Counts the calls, which lets a test tell a reset on removal from a second one on reuse.
        ++slot.resets;
    }
};

// The reset does nothing: a reused slot keeps what it last held.
struct Empty {
    int value;
    static void Reset(Empty&) {}
};

// The reset keeps `kept`, like a caster keeps its camp.
struct Partial {
    int cleared;
    int kept;
    static void Reset(Partial& slot) { slot.cleared = -1; }
};

// Reset is static and gets nothing but the slot, so the place to record into has to be global. It
// is null except while one test points it at a local vector.
std::vector<std::string>* g_trace = nullptr;

struct Traced {
    std::string name;
    static void Reset(Traced& slot) {
        // A fresh slot has an empty name and is not recorded. Clearing the name below keeps a
        // later reset of the same slot from recording it twice.
        if (g_trace != nullptr && !slot.name.empty()) {
            g_trace->push_back(slot.name);
        }
        slot.name.clear();
    }
};

TEST(EcsWorld, EntitiesAreRecycledLastInFirstOutAndTablesGrow) {
    World world;
    std::vector<int> made;
    for (int i = 0; i < 2000; ++i) {
        made.push_back(world.NewEntity());
        world.GetPool<Plain>().Add(made.back()).a = i;
    }
    EXPECT_EQ(made.front(), 0);
    EXPECT_EQ(made.back(), 1999);
    EXPECT_EQ(world.GetPool<Plain>().Get(1500).a, 1500);
    world.DelEntity(10);
    world.DelEntity(20);
    // A second delete of the same id does nothing: 2000 - 2 leaves 1998 alive, and 20 is handed
    // out again only once.
    world.DelEntity(20);
    EXPECT_EQ(world.AliveCount(), 1998);
    // The id freed last comes back first: 20, then 10. With no freed id left, the next one is new,
    // 2000.
    EXPECT_EQ(world.NewEntity(), 20);
    EXPECT_EQ(world.NewEntity(), 10);
    EXPECT_EQ(world.NewEntity(), 2000);
    EXPECT_FALSE(world.IsAlive(engine::ecs::NoEntity));
}

TEST(EcsWorld, ResetRunsOnNewSlotsAndEveryRemovalButNotOnReuse) {
    World world;
    auto& full = world.GetPool<Full>();
    const int e = world.NewEntity();
    Full& added = full.Add(e);
    EXPECT_EQ(added.value, 7);
    EXPECT_EQ(added.resets, 1);
    added.value = 3;
    // The reset overwrites the 3 with 7 and brings the count to 2. Reuse adds no third call.
    full.Del(e); // also deletes e, which had nothing else
    EXPECT_FALSE(world.IsAlive(e));
    const int f = world.NewEntity();
    Full& reused = full.Add(f);
    EXPECT_EQ(reused.value, 7) << "left by the removal's reset";
    EXPECT_EQ(reused.resets, 2) << "the freed slot is not reset again when reused";

    auto& plain = world.GetPool<Plain>();
    plain.Add(f) = Plain{5, 2.5f};
    // f still has Full, so it stays alive and can take Plain again.
    plain.Del(f);
    const Plain& zeroed = plain.Add(f);
    EXPECT_EQ(zeroed.a, 0);
    EXPECT_EQ(zeroed.b, 0.0f);
}

TEST(EcsWorld, EmptyAndPartialResetsKeepStaleFieldsOnReuse) {
    World world;
    const int keep = world.NewEntity();
    world.GetPool<Plain>().Add(keep);
    const int e = world.NewEntity();
    world.GetPool<Empty>().Add(e).value = 42;
    world.GetPool<Partial>().Add(e) = Partial{9, 9};
    // Runs both resets: Empty leaves its 42 alone, and Partial goes from {9, 9} to {-1, 9}. The
    // next entity gets these same slots.
    world.DelEntity(e);
    const int f = world.NewEntity();
    EXPECT_EQ(world.GetPool<Empty>().Add(f).value, 42);
    const Partial& partial = world.GetPool<Partial>().Add(f);
    EXPECT_EQ(partial.cleared, -1);
    EXPECT_EQ(partial.kept, 9);
}

TEST(EcsWorld, LastComponentRemovedDeletesTheEntity) {
    World world;
    const int e = world.NewEntity();
    world.GetPool<Plain>().Add(e);
    world.GetPool<Full>().Add(e);
    world.GetPool<Plain>().Del(e);
    EXPECT_TRUE(world.IsAlive(e));
    EXPECT_EQ(world.ComponentCount(e), 1);
    world.GetPool<Full>().Del(e);
    EXPECT_FALSE(world.IsAlive(e));
}

TEST(EcsWorld, DestroyDeletesFromTheHighestIdDownRunningEveryReset) {
    std::vector<std::string> trace;
    g_trace = &trace;
    {
        World world;
        for (int i = 0; i < 4; ++i) {
            world.GetPool<Traced>().Add(world.NewEntity()).name = "e" + std::to_string(i);
        }
        // Takes e1 out early, so its name comes first in the trace and Destroy meets a gap, going
        // 3, 2, 0.
        world.GetPool<Traced>().Del(1);
        world.Destroy();
        EXPECT_EQ(world.AliveCount(), 0);
        // Nothing is left to reset the second time. The world also goes out of scope while g_trace
        // is set, so a repeated reset there would show up in the trace.
        world.Destroy();
    }
    g_trace = nullptr;
    EXPECT_EQ(trace, (std::vector<std::string>{"e1", "e3", "e2", "e0"}));
}

TEST(EcsWorld, ResetsThatCreateEntitiesWhileTheWorldGoesAreSweptToo) {
    World world;
    struct Spawner {
        World* world;
        static void Reset(Spawner& slot) {
            // The pointer is null when a new slot is reset, so only the removal of a filled slot
            // spawns anything.
            if (slot.world != nullptr) {
                World* w = slot.world;
                // Cleared before spawning, so another reset of this slot cannot spawn a second
                // entity.
                slot.world = nullptr;
                w->GetPool<Plain>().Add(w->NewEntity());
            }
        }
    };
    world.GetPool<Spawner>().Add(world.NewEntity()).world = &world;
    world.Destroy();
    EXPECT_EQ(world.AliveCount(), 0);
}

TEST(EcsWorld, PackedEntitiesSeeDeletionAndReuse) {
    World world;
    const int e = world.NewEntity();
    world.GetPool<Plain>().Add(e).a = 1;
    // The handle holds more than the number: once e is deleted and its id reused, unpacking fails
    // although that id is alive.
    const auto packed = world.Pack(e);
    int out = -1;
    EXPECT_TRUE(world.Unpack(packed, out));
    EXPECT_EQ(out, e);
    EXPECT_EQ(world.GetPool<Plain>().Get(packed).a, 1);
    world.DelEntity(e);
    const int reused = world.NewEntity();
    // The last check means something only if the same number came back, so the test stops here
    // otherwise.
    ASSERT_EQ(reused, e);
    EXPECT_FALSE(world.Unpack(packed, out));
}

TEST(EcsWorld, DeleteListenersHearEveryDeletedId) {
    World world;
    std::vector<int> heard;
    const int key = world.AddDeleteListener([&](int entity) { heard.push_back(entity); });
    const int a = world.NewEntity();
    const int b = world.NewEntity();
    world.GetPool<Plain>().Add(a);
    world.GetPool<Plain>().Add(b);
    // Removing a's only component deletes a, and the listener must hear that just as it hears the
    // direct DelEntity below.
    world.GetPool<Plain>().Del(a);
    world.DelEntity(b);
    world.RemoveDeleteListener(key);
    // This deletion comes after the listener was removed and must not be heard.
    world.DelEntity(world.NewEntity());
    EXPECT_EQ(heard, (std::vector<int>{a, b}));
}

TEST(EcsWorld, ReferencesStayValidWhileThePoolGrows) {
    World world;
    auto& pool = world.GetPool<Plain>();
    // Taken before 5000 more adds. A pool that moved its slots while growing would leave this
    // reference dangling.
    Plain& first = pool.Add(world.NewEntity());
    for (int i = 0; i < 5000; ++i) {
        pool.Add(world.NewEntity());
    }
    first.a = 11;
    EXPECT_EQ(pool.Get(0).a, 11);
    EXPECT_EQ(pool.Count(), 5001);
}

#ifndef NDEBUG
using EcsWorldDeathTest = ::testing::Test;

TEST_F(EcsWorldDeathTest, ReadingAMissingComponentOrAStaleEntityIsReported) {
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world;
    const int e = world.NewEntity();
    world.GetPool<Plain>().Add(e);
    EXPECT_DEATH(world.GetPool<Full>().Get(e), "has no");
    const auto packed = world.Pack(e);
    world.DelEntity(e);
    // Reuses e's number, so the old handle now names a living entity that has a Plain. Only the
    // handle itself can show that it is out of date.
    world.GetPool<Plain>().Add(world.NewEntity());
    EXPECT_DEATH(world.GetPool<Plain>().Get(packed), "was deleted");
    EXPECT_DEATH(world.GetPool<Plain>().Add(e), "already has");
}
#endif

} // namespace
