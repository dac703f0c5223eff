// Per-frame cost of the battle's animated sprites: frame stepping (serial and on worker jobs),
// building the instance batches (on worker jobs, and serially for moving sprites), and the whole
// frame with the batches submitted through a camera to the null device, every sprite counted as
// drawn, for 20,000 and 50,000 sprites.
#include "battle/world/anim/FrameContent.h"
#include "battle/world/anim/SpriteAnimationSystems.h"
#include "battle/world/render/DrawSystems.h"
#include "engine/assets/Assets.h"
#include "engine/core/ParallelFor.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;

constexpr float kDt = 1.0f / 60.0f;

struct Battle {
    explicit Battle(int count) : systems(world) {
        engine::Assets::Instance().SetRoot(QUVARDE_BENCH_ASSETS);
        FrameContentMgr& frames = FrameContentMgr::Instance();
        frames.Active();
        const std::array<const char*, 6> visuals = {"Monster/bat",          "Monster/slime",
                                                    "Bullet/bullet_pistol", "Bullet/bullet_flame",
                                                    "Item/exp_small",       "Effect/hit_spark"};
        std::array<int, visuals.size()> indexes{};
        for (size_t i = 0; i < visuals.size(); ++i) {
            frames.GetFrameConent(visuals[i], indexes[i]);
        }
        job = &systems.Emplace<GameSystems::SpriteAnimationJobSystem>();
        draw = &systems.Emplace<GameSystems::DrawSpriteInstanceSystem>();
        auto& transforms = world.GetPool<TransformComponent>();
        auto& anims = world.GetPool<SpriteAnimationComponent>();
        auto& sprites = world.GetPool<SpriteIndexComponent>();
        auto& instances = world.GetPool<SpriteInstanceComponent>();
        for (int i = 0; i < count; ++i) {
            const int e = world.NewEntity();
            auto& t = transforms.Add(e);
            TransformComponent::Reset(t);
            t.position = {static_cast<float>(i % 200) * 0.05f, static_cast<float>(i / 200) * 0.05f};
            const int index = indexes[static_cast<size_t>(i) % indexes.size()];
            const FrameClipInfo& clip = frames.GetFrameConent(index)->GetClipsByState(0);
            anims.Add(e) = {true, 0.013f * static_cast<float>(i % 17), clip.during,
                            static_cast<int>(clip.frames.size())};
            sprites.Add(e) = {index, 0, 0};
            instances.Add(e);
        }
        systems.Init();
    }
    ~Battle() { FrameContentMgr::Instance().Release(); }

    // Moves every sprite a little, as a battle in full swing does.
    void Move(float dx) {
        auto& transforms = world.GetPool<TransformComponent>();
        for (int e : world.GetFilter<TransformComponent>().Entities()) {
            transforms.Get(e).position.x += dx;
        }
    }

    // A frame of moving sprites: moved, stepped, batched and drawn.
    void MovingFrame() {
        Move(dx = -dx);
        job->Step(kDt);
        draw->BuildBatches();
        draw->DrawBatches();
    }

    engine::ecs::World world;
    engine::ecs::Systems systems;
    GameSystems::SpriteAnimationJobSystem* job = nullptr;
    GameSystems::DrawSpriteInstanceSystem* draw = nullptr;
    float dx = 1e-3f;
};

void BM_StepSerial(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    engine::SetParallelSerial(true);
    for (auto _ : state) {
        battle.job->Step(kDt);
    }
    engine::SetParallelSerial(false);
}

void BM_StepParallel(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        battle.job->Step(kDt);
    }
}

// Standing sprites: only those whose frame changed are recomputed. Stepping is not timed here.
void BM_BuildBatches(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        battle.job->Step(kDt);
        state.ResumeTiming();
        battle.draw->BuildBatches();
        battle.draw->DrawBatches();
    }
}

void BM_StepAndBatch(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        battle.job->Step(kDt);
        battle.draw->BuildBatches();
        battle.draw->DrawBatches();
    }
}

// Every sprite moves every frame, so every matrix is recomputed; moving them is timed too.
void StepAndBatchMoving(benchmark::State& state, bool serial) {
    Battle battle(static_cast<int>(state.range(0)));
    engine::SetParallelSerial(serial);
    for (auto _ : state) {
        battle.MovingFrame();
    }
    engine::SetParallelSerial(false);
}

void BM_StepAndBatchMoving(benchmark::State& state) {
    StepAndBatchMoving(state, false);
}

void BM_StepAndBatchMovingSerial(benchmark::State& state) {
    StepAndBatchMoving(state, true);
}

// Moving sprites stepped, batched and handed to the device through the scene camera: the frame
// the player's machine pays for. Fails when a sprite is missing from what the device got.
void BM_StepBatchAndSubmitMoving(benchmark::State& state) {
    engine::StartPlatform({engine::Backend::Null, 540, 960, "quvarde"});
    engine::Renderer& renderer = engine::Renderer::Instance();
    engine::SceneObject* eye = engine::Scene::Main().Create("Eye");
    eye->AddComponent<engine::Camera>();
    const int count = static_cast<int>(state.range(0));
    {
        Battle battle(count);
        for (auto _ : state) {
            battle.MovingFrame();
            renderer.Render();
        }
        if (renderer.LastStats().quads != count) {
            state.SkipWithError("the device did not get every sprite");
        }
        state.counters["drawn"] = renderer.LastStats().quads;
        state.counters["draw calls"] = renderer.LastStats().drawCalls;
    }
    engine::Scene::Main().Clear();
    engine::StopPlatform();
}

BENCHMARK(BM_StepSerial)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepParallel)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildBatches)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAndBatch)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAndBatchMoving)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAndBatchMovingSerial)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBatchAndSubmitMoving)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
