/*
 * Checks the order in which a system group drives its systems, and that a job run over a filter
 * gives the same numbers serially and in parallel. Recorder systems append to one trace that they
 * reach through the group's shared object, so a single vector comparison settles the whole call
 * order. The job tests build their world in RunStep, once per mode, and compare the resulting
 * positions and the id chunks handed to the job body.
 */
#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "engine/ecs/Job.h"
#include "engine/ecs/Systems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

using engine::ecs::Systems;
using engine::ecs::World;

struct Shared {
    std::vector<std::string> trace;
};

class Recorder : public engine::ecs::System {
public:
    Recorder(std::string name, bool preInit) : name_(std::move(name)), preInit_(preInit) {}
    void PreInit(Systems& systems) override {
        // Only a flagged system leaves a "pre" entry. With b flagged, "pre b" has to land before
        // "init a", which shows that the PreInit pass is over before the first Init.
        if (preInit_) {
            systems.GetShared<Shared>()->trace.push_back("pre " + name_);
        }
    }
    void Init(Systems& systems) override { systems.GetShared<Shared>()->trace.push_back("init " + name_); }
    void Run(Systems& systems) override { systems.GetShared<Shared>()->trace.push_back("run " + name_); }
    void Destroy(Systems& systems) override {
        systems.GetShared<Shared>()->trace.push_back("destroy " + name_);
    }

private:
    std::string name_;
    bool preInit_;
};

TEST(EcsSystems, PreInitThenInitInOrderRunInOrderDestroyLastToFirst) {
    World world;
    World events;
    Shared shared;
    Systems systems(world, shared);
    systems.Emplace<Recorder>("a", false);
    systems.Emplace<Recorder>("b", true);
    systems.Emplace<Recorder>("c", false);
    systems.AddWorld(events, "events");
    EXPECT_EQ(&systems.GetWorld(), &world);
    EXPECT_EQ(systems.GetWorld("events"), &events);
    // An unknown name gives null and does not fall back to the default world.
    EXPECT_EQ(systems.GetWorld("other"), nullptr);
    systems.Init();
    systems.Run();
    systems.Destroy();
    // Run and Destroy after the first Destroy must add nothing: the expected trace ends at
    // "destroy a".
    systems.Run();
    systems.Destroy();
    EXPECT_EQ(shared.trace, (std::vector<std::string>{"pre b", "init a", "init b", "init c", "run a", "run b",
                                                      "run c", "destroy c", "destroy b", "destroy a"}));
}

TEST(EcsSystems, AWrongSharedTypeIsLoggedAndGivesNull) {
    World world;
    Shared shared;
    Systems systems(world, shared);
    // Made before the bad request so that its error is counted.
    engine::log::Capture capture;
    EXPECT_EQ(systems.GetShared<World>(), nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "shared object"), 1);
    EXPECT_EQ(systems.GetShared<Shared>(), &shared);
}

struct Position {
    float x;
    float y;
};
struct Velocity {
    float x;
    float y;
};

// Members among ids 0..4999: two in three below 4500 (no word of 64 full), every one from there on.
bool IsMember(int e) {
    // For example 4 is a member (4 % 3 is 1), 3 is not, and 4500 is one by the second test
    // although it divides by 3.
    return e % 3 != 0 || e >= 4500;
}

// Fills a world with members among ids 0..4999, runs one job over it and returns the positions in
// entity order.
std::vector<float> RunStep(bool serial, std::vector<std::vector<int>>* chunks) {
    engine::SetParallelSerial(serial);
    World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    for (int i = 0; i < 5000; ++i) {
        // A new world hands out 0, 1, 2 and so on, so e equals i here. The reads by id at the end
        // of this function rely on that.
        const int e = world.NewEntity();
        positions.Add(e) = Position{float(i), 0.0f};
        if (IsMember(i)) {
            velocities.Add(e) = Velocity{1.5f, float(i % 7)};
        }
    }
    // Leaves and joins out of id order, so the dense order is not the id order.
    for (int e = 4000; e > 1000; e -= 7) {
        if (velocities.Has(e)) {
            // The entity still has its Position, so losing Velocity does not delete it. The value
            // added back is the one it had, which leaves the results unchanged and alters only the
            // order of storage.
            velocities.Del(e);
            velocities.Add(e) = Velocity{1.5f, float(e % 7)};
        }
    }
    auto& filter = world.GetFilter<Position, Velocity>();
    auto pos = positions.View();
    auto vel = velocities.View();
    std::mutex lock;
    engine::ecs::RunJob(filter, [&](std::span<const int> chunk) {
        {
            // Chunks may run on several threads at once, so the shared list needs the lock. The
            // position writes below do not, because an id belongs to one chunk only.
            std::lock_guard guard(lock);
            if (chunks != nullptr) {
                chunks->emplace_back(chunk.begin(), chunk.end());
            }
        }
        for (int e : chunk) {
            // x moves first and y then uses the new x, so the order matters. Entity 1 gets x = 1 +
            // 1.5 * 0.5 = 1.75 and y = 0 + 1 * 1.75 = 1.75.
            pos[e].x += vel[e].x * 0.5f;
            pos[e].y += vel[e].y * pos[e].x;
        }
    });
    std::vector<float> out;
    for (int e = 0; e < 5000; ++e) {
        // x and y alternate, so entity e is found at 2 * e and 2 * e + 1.
        out.push_back(positions.Get(e).x);
        out.push_back(positions.Get(e).y);
    }
    // The switch outlives this world, so it is put back to parallel for whatever runs next.
    engine::SetParallelSerial(false);
    return out;
}

TEST(EcsJobs, SerialAndParallelRunsGiveTheSameResultInChunksOf1024Ids) {
    std::vector<std::vector<int>> chunks;
    const auto serial = RunStep(true, nullptr);
    const auto parallel = RunStep(false, &chunks);
    // Exact float equality is fair: each entity is computed from its own components alone, so the
    // split into chunks cannot change the rounding.
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(serial[2 * 1], 1.75f);
    EXPECT_EQ(serial[2 * 3], 3.0f) << "not a member";
    // Five chunks of ids, each every member among its 1024 ids in ascending order.
    std::sort(chunks.begin(), chunks.end());
    ASSERT_EQ(chunks.size(), 5u);
    for (size_t c = 0; c < chunks.size(); ++c) {
        std::vector<int> expected;
        // The last chunk is cut short at 5000 and covers ids 4096 to 4999.
        for (int e = int(c) * 1024; e < std::min(5000, int(c + 1) * 1024); ++e) {
            if (IsMember(e)) {
                expected.push_back(e);
            }
        }
        EXPECT_EQ(chunks[c], expected) << "chunk " << c;
    }
}

TEST(EcsJobs, AJobInsideAWalkSkipsEntitiesThatAlreadyLeft) {
    World world;
    for (int i = 0; i < 10; ++i) {
        world.GetPool<Position>().Add(world.NewEntity());
    }
    auto& filter = world.GetFilter<Position>();
    // Ten ids fit in one chunk of 1024, so a plain int can be summed without a lock.
    int visited = 0;
    for (int e : filter.Entities()) {
        if (e == 0) {
            // Position is all that entity 5 has to offer the filter, and it goes while the outer
            // loop is still walking. The job started next must see 9 entities, not 10.
            world.DelEntity(5);
            engine::ecs::RunJob(filter, [&](std::span<const int> chunk) { visited += int(chunk.size()); });
        }
    }
    EXPECT_EQ(visited, 9);
}

} // namespace
