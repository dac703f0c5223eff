#include "engine/ecs/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

namespace {

using engine::ecs::Exclude;
using engine::ecs::World;

struct A {
    int v;
};
struct B {
    int v;
};
struct C {
    int v;
};

std::vector<int> Walk(engine::ecs::Filter& filter) {
    std::vector<int> seen;
    for (int e : filter.Entities()) {
        seen.push_back(e);
    }
    return seen;
}

// The two walks in ascending id order: ForEach with a callback and the Members range.
enum class IdOrderWalk { ForEach, Members };

template <typename Fn, typename... T>
void WalkInIdOrder(IdOrderWalk form, engine::ecs::Filter& filter, Fn&& fn, engine::ecs::Pool<T>&... pools) {
    if (form == IdOrderWalk::ForEach) {
        engine::ecs::ForEach(filter, fn, pools...);
        return;
    }
    for (auto member : engine::ecs::Members(filter, pools...)) {
        std::apply(fn, member);
    }
}

// Walks members whose A holds their own id, checks each, then runs after(e); gives the ids visited.
template <typename After>
std::vector<int> VisitNumbered(IdOrderWalk form, engine::ecs::Filter& filter, engine::ecs::Pool<A>& pool,
                               After&& after) {
    std::vector<int> seen;
    WalkInIdOrder(
        form, filter,
        [&](int e, A& component) {
            seen.push_back(e);
            EXPECT_EQ(component.v, e);
            after(e);
        },
        pool);
    return seen;
}

class EcsFilterIdOrder : public ::testing::TestWithParam<IdOrderWalk> {};

TEST(EcsFilter, IncludedAndExcludedTypesInTheFiltersOwnDenseOrder) {
    World world;
    for (int i = 0; i < 5; ++i) {
        world.GetPool<A>().Add(world.NewEntity());
    }
    world.GetPool<B>().Add(3);
    auto& onlyA = world.GetFilter<A>(Exclude<B>{});
    auto& aAndB = world.GetFilter<A, B>();
    EXPECT_EQ(&onlyA, &world.GetFilter<A>(Exclude<B>{})) << "same mask, same filter";
    EXPECT_EQ(Walk(onlyA), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(Walk(aAndB), (std::vector<int>{3}));
    // Removal moves the last member into the gap.
    world.GetPool<B>().Add(1);
    EXPECT_EQ(Walk(onlyA), (std::vector<int>{0, 4, 2}));
    world.GetPool<B>().Del(1);
    EXPECT_EQ(Walk(onlyA), (std::vector<int>{0, 4, 2, 1}));
    EXPECT_EQ(Walk(aAndB), (std::vector<int>{3}));
    world.DelEntity(3);
    EXPECT_TRUE(Walk(aAndB).empty());
}

TEST(EcsFilter, ChangesDuringAWalkApplyWhenTheWalkEnds) {
    World world;
    auto& a = world.GetPool<A>();
    for (int i = 0; i < 4; ++i) {
        a.Add(world.NewEntity()).v = i;
    }
    auto& filter = world.GetFilter<A>();
    std::vector<int> seen;
    for (int e : filter.Entities()) {
        seen.push_back(e);
        if (e == 0) {
            world.DelEntity(2);        // a later member leaves: not visited
            a.Add(world.NewEntity());  // reuses id 2: joins after the walk
            a.Add(world.NewEntity());  // a new id: joins after the walk
            world.GetPool<B>().Add(1); // membership of 1 is unchanged
            EXPECT_EQ(filter.Count(), 4);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(filter.Count(), 5);
    EXPECT_TRUE(filter.Contains(2));
    EXPECT_TRUE(filter.Contains(4));
}

TEST(EcsFilter, DeletingEveryMemberDuringAWalkIsSafe) {
    World world;
    for (int i = 0; i < 100; ++i) {
        world.GetPool<A>().Add(world.NewEntity());
    }
    auto& filter = world.GetFilter<A>();
    int visited = 0;
    for (int e : filter.Entities()) {
        ++visited;
        world.DelEntity(e);
    }
    EXPECT_EQ(visited, 100);
    EXPECT_EQ(filter.Count(), 0);
    EXPECT_EQ(world.AliveCount(), 0);
}

TEST(EcsFilter, NestedWalksDeferUntilTheOuterOneEnds) {
    World world;
    for (int i = 0; i < 3; ++i) {
        world.GetPool<A>().Add(world.NewEntity());
    }
    auto& filter = world.GetFilter<A>();
    int pairs = 0;
    for (int outer : filter.Entities()) {
        for (int inner : filter.Entities()) {
            ++pairs;
            if (outer == 0 && inner == 2) {
                world.GetPool<A>().Add(world.NewEntity());
            }
        }
        EXPECT_TRUE(filter.Locked());
        EXPECT_FALSE(filter.Contains(3)) << "still inside the outer walk";
    }
    EXPECT_EQ(pairs, 9);
    EXPECT_TRUE(filter.Contains(3));
    EXPECT_FALSE(filter.Locked());
}

TEST(EcsFilter, ExcludedTypeAddedAndRemovedDuringAWalk) {
    World world;
    for (int i = 0; i < 3; ++i) {
        world.GetPool<A>().Add(world.NewEntity());
    }
    auto& filter = world.GetFilter<A>(Exclude<C>{});
    std::vector<int> seen;
    for (int e : filter.Entities()) {
        seen.push_back(e);
        if (e == 0) {
            world.GetPool<C>().Add(1); // 1 leaves
            world.GetPool<C>().Add(2); // 2 leaves and comes back: not visited again in this walk
            world.GetPool<C>().Del(2);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0}));
    EXPECT_EQ(filter.Count(), 2);
    EXPECT_FALSE(filter.Contains(1));
    EXPECT_EQ(Walk(filter), (std::vector<int>{0, 2}));
}

} // namespace

namespace {

TEST_P(EcsFilterIdOrder, VisitsMembersInIdOrderAcrossFullWordsGapsAndPages) {
    World world;
    auto& a = world.GetPool<A>();
    auto& b = world.GetPool<B>();
    for (int i = 0; i < 3000; ++i) {
        const int e = world.NewEntity();
        a.Add(e).v = i;
        if (i % 500 != 7) {
            b.Add(e).v = 2 * i;
        }
    }
    auto& filter = world.GetFilter<A, B>();
    b.Del(100); // the last member moves into the gap of the dense order
    std::vector<int> expected = Walk(filter);
    std::sort(expected.begin(), expected.end());
    std::vector<int> seen;
    WalkInIdOrder(
        GetParam(), filter,
        [&](int e, A& ca, B& cb) {
            seen.push_back(e);
            EXPECT_EQ(ca.v, e);
            EXPECT_EQ(cb.v, 2 * e);
        },
        a, b);
    EXPECT_EQ(seen, expected);
}

TEST_P(EcsFilterIdOrder, MembersDeletedDuringTheWalkAreSkipped) {
    World world;
    for (int i = 0; i < 50; ++i) {
        world.GetPool<A>().Add(world.NewEntity()).v = i;
    }
    auto& filter = world.GetFilter<A>();
    std::vector<int> seen;
    WalkInIdOrder(
        GetParam(), filter,
        [&](int e, A&) {
            seen.push_back(e);
            if (e % 10 == 0) {
                world.DelEntity(e + 1);
                world.GetPool<A>().Add(world.NewEntity()); // reuses e + 1, joins after the walk
            }
        },
        world.GetPool<A>());
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_EQ(filter.Count(), 50);
}

// Entities made inside the walk grow every table past its first size; the walk goes on over the
// members it started with (in the sanitizer build a walk reading a moved table fails here), the new
// ones join after it.
TEST_P(EcsFilterIdOrder, TheWorldGrowingInsideTheWalkKeepsItOnItsMembers) {
    World world;
    auto& pool = world.GetPool<A>();
    auto& filter = world.GetFilter<A>();
    for (int i = 0; i < 200; ++i) {
        pool.Add(world.NewEntity()).v = i;
    }
    world.DelEntity(150); // a gap, so both word paths run
    std::vector<int> seen = VisitNumbered(GetParam(), filter, pool, [&](int e) {
        if (e == 3 || e == 190) {
            for (int i = 0; i < 5000; ++i) {
                pool.Add(world.NewEntity()).v = -1;
            }
        }
    });
    std::vector<int> expected(200);
    std::iota(expected.begin(), expected.end(), 0);
    expected.erase(expected.begin() + 150);
    EXPECT_EQ(seen, expected);
    // The first new entity took the deleted id back.
    std::vector<int> all(10199);
    std::iota(all.begin(), all.end(), 0);
    seen.clear();
    WalkInIdOrder(
        GetParam(), filter, [&seen](int e, A&) { seen.push_back(e); }, pool);
    EXPECT_EQ(seen, all);
}

// Members leaving while a walk is inside a word of 64 members, from its own body or from a walk of
// the same filter opened inside it, are skipped by every open walk; the others are visited once each.
TEST_P(EcsFilterIdOrder, MembersLeavingInsideAFullWordAreSkippedByEveryOpenWalk) {
    for (const bool fromNestedWalk : {false, true}) {
        SCOPED_TRACE(fromNestedWalk ? "from a nested walk" : "from the walk's own body");
        World world;
        auto& pool = world.GetPool<A>();
        auto& filter = world.GetFilter<A>();
        constexpr int count = 192;
        for (int i = 0; i < count; ++i) {
            pool.Add(world.NewEntity()).v = i;
        }
        auto leaveAfter = [&](int e) {
            if (e % 3 == 0 && e + 1 < count) {
                world.DelEntity(e + 1);
            }
        };
        const std::vector<int> seen = VisitNumbered(GetParam(), filter, pool, [&](int e) {
            if (!fromNestedWalk) {
                leaveAfter(e);
                return;
            }
            bool left = false;
            WalkInIdOrder(
                GetParam(), filter,
                [&](int inner, A&) {
                    if (!left && inner > e) {
                        leaveAfter(e);
                        left = true;
                    }
                },
                pool);
        });
        std::vector<int> expected;
        for (int e = 0; e < count; ++e) {
            if (e % 3 != 1) {
                expected.push_back(e);
            }
        }
        EXPECT_EQ(seen, expected);
    }
}

} // namespace

namespace {

// Random joins and leaves, some of them from inside the walk, over ids that are reused: every walk
// visits, in ascending order, exactly the members it started with that did not leave during it.
TEST_P(EcsFilterIdOrder, ChurnedMembersAreVisitedOnceEachUnlessTheyLeft) {
    World world;
    auto& pool = world.GetPool<A>();
    auto& filter = world.GetFilter<A>();
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % range);
    };
    auto toggle = [&](int e) {
        if (pool.Has(e)) {
            pool.Del(e);
            return;
        }
        while (!world.IsAlive(e)) {
            world.NewEntity();
        }
        pool.Add(e);
    };
    for (int step = 0; step < 300; ++step) {
        for (int i = 0; i < 20; ++i) {
            toggle(next(200));
        }
        std::vector<int> before = Walk(filter);
        std::sort(before.begin(), before.end());
        std::vector<int> seen;
        std::vector<int> left;
        WalkInIdOrder(
            GetParam(), filter,
            [&](int e, A&) {
                seen.push_back(e);
                if (next(4) == 0) {
                    const int other = next(200);
                    left.push_back(other);
                    toggle(other);
                }
            },
            pool);
        std::vector<int> expected;
        for (int e : before) {
            const bool leftBeforeVisit = std::find(left.begin(), left.end(), e) != left.end() &&
                                         std::find(seen.begin(), seen.end(), e) == seen.end();
            if (!leftBeforeVisit) {
                expected.push_back(e);
            }
        }
        ASSERT_EQ(seen, expected) << "step " << step;
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Walks, EcsFilterIdOrder,
                         ::testing::Values(IdOrderWalk::ForEach, IdOrderWalk::Members),
                         [](const ::testing::TestParamInfo<IdOrderWalk>& info) {
                             return info.param == IdOrderWalk::ForEach ? "ForEach" : "Members";
                         });
