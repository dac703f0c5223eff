// Cost of the battle's removal requests: a frame of the lifecycle systems over 8,000 parent links,
// plain and with 400 removal requests to serve, each for a parent with one child (the other 7,600
// links belong to parents nobody asks about). The two should stay close: the removal pass costs
// the children it reaches, not requests times links. bench/battle_frame sets the same requests
// against a whole battle frame.
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/LifecycleSystems.h"
#include "engine/ecs/Systems.h"
#include "removal_links.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

struct Battle {
    Battle() : service(AttributeBridge::OutSideAttributeInfo{}), systems(world) {
        GameMgr::Instance().Active(world, service);
        systems.Emplace<GameSystems::FirstRunSystem>();
        systems.Emplace<GameSystems::DelaySystem>();
        systems.Emplace<GameSystems::FollowSystem>();
        systems.Emplace<GameSystems::MatrixSystem>();
        systems.Emplace<GameSystems::DeleteEntitySystem>();
        links.emplace(world);
        systems.Init();
    }
    ~Battle() {
        systems.Destroy();
        world.Destroy();
        GameMgr::Instance().Release();
    }

    engine::ecs::World world;
    GameService service;
    engine::ecs::Systems systems;
    std::optional<RemovalLinks> links;
};

void BM_LifecycleFramePlain(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        battle.systems.Run();
    }
}

void BM_LifecycleFrameWith400RemovalRequests(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        state.PauseTiming();
        battle.links->Ask();
        state.ResumeTiming();
        battle.systems.Run();
    }
}

} // namespace

BENCHMARK(BM_LifecycleFramePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LifecycleFrameWith400RemovalRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
