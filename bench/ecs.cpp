// Entity worlds against a plain loop over the same data, and entity churn.
#include "engine/ecs/World.h"

#include <benchmark/benchmark.h>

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

// The same data as the plain loop: Count entities with both components.
engine::ecs::Filter& Fill(engine::ecs::World& world) {
    for (int i = 0; i < Count; ++i) {
        const int e = world.NewEntity();
        world.GetPool<Position>().Add(e) = Position{0.0f, 0.0f};
        world.GetPool<Velocity>().Add(e) = VelocityOf(i);
    }
    return world.GetFilter<Position, Velocity>();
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

void FilterWalk(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world);
    for (auto _ : state) {
        for (int e : filter.Entities()) {
            Position& p = positions.Get(e);
            const Velocity& v = velocities.Get(e);
            p.x += v.x * Dt;
            p.y += v.y * Dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(FilterWalk);

void FilterForEach(benchmark::State& state) {
    engine::ecs::World world;
    auto& positions = world.GetPool<Position>();
    auto& velocities = world.GetPool<Velocity>();
    auto& filter = Fill(world);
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
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(FilterForEach);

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
