// Entity worlds against a plain loop over the same data, for the id layouts a battle makes, and
// entity churn.
#include "engine/ecs/Job.h"
#include "engine/ecs/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

namespace {

struct Position {
    float x;
    float y;
};
struct Velocity {
    float x;
    float y;
};

constexpr int Count = 100000;
constexpr float Dt = 1.0f / 60.0f;

Velocity VelocityOf(int i) {
    return Velocity{float(i % 13) * 0.5f, float(i % 7) - 3.0f};
}

// The work per member. Plain: arithmetic the compiler sees through and can vectorise. Behind a call:
// the same work in a function the compiler may not look into, as a system's body calls behaviours,
// so no loop vectorises and a walk reloads whatever that call might have changed.
enum Body { Plain, BehindCall };
[[gnu::noinline]] void StepOutOfSight(Position& p, const Velocity& v) {
    p.x += v.x * Dt;
    p.y += v.y * Dt;
    benchmark::ClobberMemory();
}
template <Body B> void Step(Position& p, const Velocity& v) {
    if constexpr (B == Plain) {
        p.x += v.x * Dt;
        p.y += v.y * Dt;
    } else {
        StepOutOfSight(p, v);
    }
}

// Consecutive: made in order, never thinned. Fragmented: twice as many made and a random half deleted,
// as deaths, spawns and drops leave a battle's ids. Shuffled: the members joined in random id order.
enum Layout { Consecutive, Fragmented, Shuffled };

// Count members with both components, laid out as asked.
engine::ecs::Filter& Fill(engine::ecs::World& world, Layout layout) {
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = world.GetFilter<Position, Velocity>();
    std::mt19937 random(42);
    const int made = layout == Fragmented ? 2 * Count : Count;
    std::vector<int> ids(made);
    for (int& id : ids) {
        id = world.NewEntity();
    }
    std::vector<int> order = ids;
    if (layout == Shuffled) {
        std::shuffle(order.begin(), order.end(), random);
    }
    for (int e : order) {
        positions.Add(e) = Position{0.0f, 0.0f};
        velocities.Add(e) = VelocityOf(e);
    }
    if (layout == Fragmented) {
        std::shuffle(ids.begin(), ids.end(), random);
        for (int i = 0; i < Count; ++i) {
            world.DelEntity(ids[i]);
        }
    }
    return filter;
}

void Label(benchmark::State& state, const engine::ecs::Filter& filter) {
    static const char* const names[] = {"consecutive", "fragmented", "shuffled"};
    state.SetLabel(names[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * filter.Count());
}

std::vector<Velocity> Velocities(int count) {
    std::vector<Velocity> velocities;
    for (int i = 0; i < count; ++i) {
        velocities.push_back(VelocityOf(i));
    }
    return velocities;
}

// The reference every walk is held against: a plain loop over vectors holding exactly the 100,000
// members' data. At 200,000 it steps every slot the fragmented layout's members lie scattered over,
// which is the memory a walk of them must stream at the least (counted as 200,000 items).
template <Body B> void PlainVectorLoop(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    std::vector<Position> positions(slots, Position{0.0f, 0.0f});
    const std::vector<Velocity> velocities = Velocities(slots);
    for (auto _ : state) {
        for (size_t i = 0; i < positions.size(); ++i) {
            Step<B>(positions[i], velocities[i]);
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(slots == Count ? "the members' data" : "the fragmented layout's span");
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK_TEMPLATE(PlainVectorLoop, Plain)->Arg(Count)->Arg(2 * Count);
BENCHMARK_TEMPLATE(PlainVectorLoop, BehindCall)->Arg(Count)->Arg(2 * Count);

// The least a walk can cost while each component stays where it is (so references last): a plain loop
// over a packed, ascending list of exactly the fragmented layout's live ids, which is what a filter
// keeping its members in a dense list, compacted while no walk is open, would walk.
template <Body B> void PlainIndexedLoopWithHoles(benchmark::State& state) {
    engine::ecs::World world;
    auto& filter = Fill(world, Fragmented);
    std::vector<int> live;
    for (int e = 0; e < 2 * Count; ++e) {
        if (filter.Contains(e)) {
            live.push_back(e);
        }
    }
    std::vector<Position> positions(2 * Count, Position{0.0f, 0.0f});
    const std::vector<Velocity> velocities = Velocities(2 * Count);
    for (auto _ : state) {
        for (int i : live) {
            Step<B>(positions[i], velocities[i]);
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK_TEMPLATE(PlainIndexedLoopWithHoles, Plain);
BENCHMARK_TEMPLATE(PlainIndexedLoopWithHoles, BehindCall);

template <Body B> void FilterWalk(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        for (int e : filter.Entities()) {
            Step<B>(positions.Get(e), velocities.Get(e));
        }
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK_TEMPLATE(FilterWalk, Plain)->DenseRange(Consecutive, Shuffled);
BENCHMARK_TEMPLATE(FilterWalk, BehindCall)->DenseRange(Consecutive, Shuffled);

template <Body B> void FilterForEach(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        engine::ecs::ForEach(
            filter, [](int, Position& p, const Velocity& v) { Step<B>(p, v); }, positions, velocities);
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK_TEMPLATE(FilterForEach, Plain)->DenseRange(Consecutive, Shuffled);
BENCHMARK_TEMPLATE(FilterForEach, BehindCall)->DenseRange(Consecutive, Shuffled);

template <Body B> void FilterMembers(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        for (auto [e, p, v] : engine::ecs::Members(filter, positions, velocities)) {
            Step<B>(p, v);
        }
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK_TEMPLATE(FilterMembers, Plain)->DenseRange(Consecutive, Shuffled);
BENCHMARK_TEMPLATE(FilterMembers, BehindCall)->DenseRange(Consecutive, Shuffled);

// The worker form: chunks of members on the worker threads, each through the slots' views.
void FilterRunJob(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        const auto p = positions.View();
        const auto v = velocities.View();
        engine::ecs::RunJob(filter, [&](std::span<const int> chunk) {
            for (int e : chunk) {
                p[e].x += v[e].x * Dt;
                p[e].y += v[e].y * Dt;
            }
        });
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK(FilterRunJob)->DenseRange(Consecutive, Shuffled)->UseRealTime();

void CreateDeleteChurn(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = world.GetFilter<Position, Velocity>();
    std::vector<int> live;
    live.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const int e = world.NewEntity();
            positions.Add(e) = Position{float(i), 0.0f};
            velocities.Add(e) = VelocityOf(i);
            live.push_back(e);
        }
        for (int e : live) {
            world.DelEntity(e);
        }
        live.clear();
        benchmark::DoNotOptimize(filter.Count());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CreateDeleteChurn);

} // namespace

BENCHMARK_MAIN();
