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

void PlainVectorLoop(benchmark::State& state) {
    std::vector<Position> positions(Count, Position{0.0f, 0.0f});
    std::vector<Velocity> velocities;
    for (int i = 0; i < Count; ++i) {
        velocities.push_back(VelocityOf(i));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < positions.size(); ++i) {
            positions[i].x += velocities[i].x * Dt;
            positions[i].y += velocities[i].y * Dt;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(PlainVectorLoop);

// The fragmented layout's own plain reference: twice the slots, a random half of them live.
void PlainVectorLoopWithHoles(benchmark::State& state) {
    std::vector<Position> positions(2 * Count, Position{0.0f, 0.0f});
    std::vector<Velocity> velocities;
    for (int i = 0; i < 2 * Count; ++i) {
        velocities.push_back(VelocityOf(i));
    }
    std::vector<char> live(2 * Count, 0);
    std::fill(live.begin(), live.begin() + Count, 1);
    std::mt19937 random(42);
    std::shuffle(live.begin(), live.end(), random);
    for (auto _ : state) {
        for (size_t i = 0; i < positions.size(); ++i) {
            if (live[i] != 0) {
                positions[i].x += velocities[i].x * Dt;
                positions[i].y += velocities[i].y * Dt;
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(PlainVectorLoopWithHoles);

void FilterWalk(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        for (int e : filter.Entities()) {
            Position& p = positions.Get(e);
            const Velocity& v = velocities.Get(e);
            p.x += v.x * Dt;
            p.y += v.y * Dt;
        }
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK(FilterWalk)->DenseRange(Consecutive, Shuffled);

void FilterForEach(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        engine::ecs::ForEach(
            filter,
            [](int, Position& p, const Velocity& v) {
                p.x += v.x * Dt;
                p.y += v.y * Dt;
            },
            positions, velocities);
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK(FilterForEach)->DenseRange(Consecutive, Shuffled);

void FilterMembers(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world, Layout(state.range(0)));
    for (auto _ : state) {
        for (auto [e, p, v] : engine::ecs::Members(filter, positions, velocities)) {
            p.x += v.x * Dt;
            p.y += v.y * Dt;
        }
        benchmark::ClobberMemory();
    }
    Label(state, filter);
}
BENCHMARK(FilterMembers)->DenseRange(Consecutive, Shuffled);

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
