// Cost of the battle's removal requests: a frame of the lifecycle systems over 8,000 parent links,
// plain and with 400 removal requests to serve, each for a parent with one child (the other 7,600
// links belong to parents nobody asks about). The two should stay close: the removal pass costs
// the children it reaches, not requests times links.
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/LifecycleSystems.h"
#include "engine/ecs/Systems.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kAsked = 400;
constexpr int kCrowdParents = 380;
constexpr int kCrowdChildrenEach = 20;

struct Battle {
    Battle() : service(AttributeBridge::OutSideAttributeInfo{}), systems(world) {
        GameMgr::Instance().Active(world, service);
        systems.Emplace<GameSystems::FirstRunSystem>();
        systems.Emplace<GameSystems::DelaySystem>();
        systems.Emplace<GameSystems::FollowSystem>();
        systems.Emplace<GameSystems::MatrixSystem>();
        systems.Emplace<GameSystems::DeleteEntitySystem>();
        for (int p = 0; p < kAsked; ++p) {
            parents.push_back(Place());
            children.push_back(Place());
            GameMgr::Instance().SetParent(parents.back(), children.back(), false);
        }
        for (int p = 0; p < kCrowdParents; ++p) {
            const int parent = Place();
            for (int c = 0; c < kCrowdChildrenEach; ++c) {
                GameMgr::Instance().SetParent(parent, Place(), false);
            }
        }
        systems.Init();
    }
    ~Battle() {
        systems.Destroy();
        world.Destroy();
        GameMgr::Instance().Release();
    }

    int Place() {
        const int e = world.NewEntity();
        world.GetPool<GameComponents::Common::TransformComponent>().Add(e);
        return e;
    }
    // Takes the marks of the last pass off again, so each frame serves the same requests.
    void Unmark() {
        auto& dirty = world.GetPool<GameComponents::Common::DirtyComponent>();
        for (int child : children) {
            dirty.Del(child);
        }
    }

    engine::ecs::World world;
    GameService service;
    engine::ecs::Systems systems;
    std::vector<int> parents;
    std::vector<int> children;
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
        battle.Unmark();
        for (int parent : battle.parents) {
            GameMgr::Instance().SetAllChildDirty(parent, false);
        }
        state.ResumeTiming();
        battle.systems.Run();
    }
}

} // namespace

BENCHMARK(BM_LifecycleFramePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LifecycleFrameWith400RemovalRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
