// Per-frame cost of floating damage numbers: 2,000 numbers of five glyphs each, their glyph
// matrices synced to the number and the glyphs batched for drawing. Standing still (a paused
// battle, or numbers between their steps) they cost next to nothing; rising, every glyph's matrix
// is made again. The counter is the matrices the sync wrote per frame.
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/LifecycleSystems.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/render/DrawSystems.h"
#include "engine/assets/Assets.h"
#include "engine/ecs/Systems.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;

constexpr int kNumbers = 2000;
constexpr int kGlyphs = 5;

// The world is declared before the systems built on it, as members are initialised in declaration
// order. The constructor sets up the whole scene, leaving only Frame and Rise to call.
struct Numbers {
    Numbers() : service(AttributeBridge::OutSideAttributeInfo{}), systems(world) {
        engine::Assets::Instance().SetRoot(QUVARDE_BENCH_ASSETS);
        FrameContentMgr& frames = FrameContentMgr::Instance();
        frames.Active();
        int sheet = -1;
        frames.GetFrameConent("Text/crit", sheet);
        GameMgr& mgr = GameMgr::Instance();
        mgr.Active(world, service);
        matrices = &systems.Emplace<GameSystems::MatrixSystem>();
        draw = &systems.Emplace<GameSystems::DrawSpriteInstanceSystem>();
        auto& transforms = world.GetPool<TransformComponent>();
        for (int n = 0; n < kNumbers; ++n) {
            const int number = world.NewEntity();
            auto& t = transforms.Add(number);
            TransformComponent::Reset(t);
            // Fifty to a row, 0.4 apart: number 73 lands in column 23 of row 1, at x 9.2 and y
            // 0.4.
            t.position = {static_cast<float>(n % 50) * 0.4f, static_cast<float>(n / 50) * 0.4f};
            numbers.push_back(number);
            for (int g = 0; g < kGlyphs; ++g) {
                const int glyph = world.NewEntity();
                TransformComponent::Reset(transforms.Add(glyph));
                // Integer division makes glyph 2 the middle one, so the five offsets are -0.4,
                // -0.2, 0, 0.2 and 0.4.
                transforms.Get(glyph).position.x = 0.2f * static_cast<float>(g - kGlyphs / 2);
                world.GetPool<SpriteIndexComponent>().Add(glyph) = {sheet, (n + g) % 10, 0};
                world.GetPool<SpriteInstanceComponent>().Add(glyph);
                mgr.SetParent(number, glyph, true);
            }
        }
        systems.Init();
    }
    // The systems go first, while the world they were built on still exists. The managers are
    // singletons that outlive this object, so they are released for the next benchmark to activate
    // again.
    ~Numbers() {
        systems.Destroy();
        world.Destroy();
        GameMgr::Instance().Release();
        FrameContentMgr::Instance().Release();
    }

    // The sync comes first, so the batches are built after this frame's matrices are written.
    void Frame() {
        matrices->Run(systems);
        draw->BuildBatches();
        draw->DrawBatches();
    }
    // Changes only the numbers' transforms; the glyphs' own stay as they were, so their matrices
    // are affected only through the parent link.
    void Rise(float dy) {
        auto& transforms = world.GetPool<TransformComponent>();
        for (int number : numbers) {
            transforms.Get(number).position.y += dy;
            transforms.Get(number).scale += glm::vec2(dy);
        }
    }

    engine::ecs::World world;
    GameService service;
    engine::ecs::Systems systems;
    GameSystems::MatrixSystem* matrices = nullptr;
    GameSystems::DrawSpriteInstanceSystem* draw = nullptr;
    std::vector<int> numbers;
};

void Run(benchmark::State& state, bool rising) {
    Numbers numbers;
    // Runs untimed and before the counter is first read, which keeps first-time matrix work out of
    // both results.
    numbers.Frame();
    const std::uint64_t first = numbers.matrices->Revisions();
    float dy = 1e-3f;
    for (auto _ : state) {
        if (rising) {
            // The sign flips before each use, giving -0.001, then +0.001: the numbers change every
            // frame but don't drift away, however many iterations run.
            numbers.Rise(dy = -dy);
        }
        numbers.Frame();
    }
    // The average divides by the iterations: 50,000 revisions over 5 frames would read as 10,000,
    // one for each of the 2,000 x 5 glyphs.
    state.counters["matrices"] = benchmark::Counter(
        static_cast<double>(numbers.matrices->Revisions() - first), benchmark::Counter::kAvgIterations);
}

void BM_DamageNumbersStanding(benchmark::State& state) {
    Run(state, false);
}
void BM_DamageNumbersRising(benchmark::State& state) {
    Run(state, true);
}

} // namespace

BENCHMARK(BM_DamageNumbersStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamageNumbersRising)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
