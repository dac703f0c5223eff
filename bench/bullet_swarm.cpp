// Per-frame cost of the bullet pass: 1,000 hero bullets of the shipped kinds (straight, wheeling and
// spiralling) moving through a swarm of 5,000 monsters and hitting them, in a running battle. The
// goal is a bullet pass under 0.5 ms in Release. The whole update frame is measured beside it.
#include "battle/bridge/Attributes.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/BulletSystem.h"
#include "battle/rules/CasterSystem.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/EffectSystem.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MonsterService.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/camera/CameraService.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/platform/EngineSetup.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using GameComponents::Skill::BulletComponent;

constexpr int kMonsters = 5000;
constexpr int kBullets = 1000;
// Shipped hero bullets: a straight one with three hits, a wheel and a spiral, both hitting without limit.
constexpr std::array<int, 3> kKinds = {3, 4, 8};
constexpr int kMonsterRow = 1001;

// A monster that only stands in the swarm.
struct StandingMonster final : IMonsterBehaviour, engine::IPoolable {
    void OnExit() override {}
    void Release() override { engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this)); }
    void Clear() override {}
};

class Swarm {
public:
    Swarm() {
        const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "quvarde_bench_bullets";
        std::filesystem::create_directories(data);
        engine::DataFolder::Set(data);
        engine::log::SetLevel(engine::log::Level::Error);
        engine::SetUpEngineLayers();
        engine::Assets::Instance().SetRoot(root / "assets");
        ConfigMgr::Instance().Active();
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
        using Slot = GameService::Slot;
        GameService::SetMaker(Slot::GlobalService, [] { return std::make_unique<GlobalService>(); });
        GameService::SetMaker(Slot::CameraService, [] { return std::make_unique<CameraService>(); });
        GameService::SetMaker(Slot::HeroService, [] { return std::make_unique<HeroService>(); });
        GameService::SetMaker(Slot::MonsterService, [] { return std::make_unique<MonsterService>(); });
        GameService::SetMaker(Slot::EffectService, [] { return std::make_unique<EffectService>(); });
        GameService::SetMaker(Slot::BulletService, [] { return std::make_unique<BulletService>(); });
        GameRootSystems::SetMaker("EffectSystem",
                                  [] { return std::make_unique<GameSystems::EffectSystem>(); });
        GameRootSystems::SetMaker("CasterSystem",
                                  [] { return std::make_unique<GameSystems::CasterSystem>(); });
        GameRootSystems::SetMaker("BulletSystem",
                                  [] { return std::make_unique<GameSystems::BulletSystem>(); });
        FrameContentMgr::Instance().Active();
        host.SetUp();
        GameService& services = *host.GetGameService();
        for (int type = 0; type <= static_cast<int>(GameConfig::Enum::MonsterType::NEUTRAL); ++type) {
            services.GetService<MonsterService>()->MonsterFactory().Register<StandingMonster>(
                static_cast<GameConfig::Enum::MonsterType>(type));
        }
        for (const auto& system : host.GetUpdateSystems()->InnerSystems().All()) {
            if (auto* found = dynamic_cast<GameSystems::BulletSystem*>(system.get())) {
                bulletSystem = found;
            }
        }
        GameMgr& mgr = GameMgr::Instance();
        hero = mgr.CreateHero();
        services.GetService<HeroService>()->heroEntity = hero;
        MathHelper::random.InitState(3);
        for (int i = 0; i < kMonsters; ++i) {
            const glm::vec2 at(MathHelper::random.NextFloat(-20.0f, 20.0f),
                               MathHelper::random.NextFloat(-20.0f, 20.0f));
            mgr.CreateMonster(at, kMonsterRow, {});
        }
        Refill();
        engine::FrameLoop::Instance().RunFrame();
    }
    ~Swarm() {
        host.Clear();
        FrameContentMgr::Instance().Release();
        GameService::ResetMakers();
        GameRootSystems::ResetMakers();
    }

    // Tops the bullets up to their number, fanned out around the hero.
    void Refill() {
        GameMgr& mgr = GameMgr::Instance();
        BulletService& bullets = *host.GetGameService()->GetService<BulletService>();
        int live = mgr.World().GetFilter<BulletComponent>().Count();
        for (; live < kBullets; ++live) {
            const int id = kKinds[static_cast<std::size_t>(fired++) % kKinds.size()];
            BulletAttribute record = bullets.NewAttributes(id);
            record.direction = MathHelper::Direction(static_cast<float>(fired) * 0.61803f);
            record.position = record.direction * MathHelper::random.NextFloat(0.0f, 10.0f);
            mgr.CreateBullet(id, hero, hero, -1, 1.0f, record);
        }
    }

    EcsComponent host;
    GameSystems::BulletSystem* bulletSystem = nullptr;
    int hero = -1;
    int fired = 0;
};

// The bullet pass alone; the collisions, effects and deletions of the frame run untimed around it.
void BM_BulletPass(benchmark::State& state) {
    Swarm swarm;
    engine::ecs::Systems& systems = swarm.host.GetUpdateSystems()->InnerSystems();
    for (auto _ : state) {
        state.PauseTiming();
        engine::FrameLoop::Instance().RunFrame();
        swarm.Refill();
        state.ResumeTiming();
        swarm.bulletSystem->Run(systems);
    }
    engine::ecs::World& world = GameMgr::Instance().World();
    state.counters["bullets"] = static_cast<double>(world.GetFilter<BulletComponent>().Count());
    // Hit effects started in the last frame and not yet removed.
    state.counters["hits"] =
        static_cast<double>(world.GetFilter<GameComponents::Skill::EffectComponent>().Count());
}

// The whole frame of the battle around the bullets: physics, collisions, bullets, effects.
void BM_BattleFrame(benchmark::State& state) {
    Swarm swarm;
    for (auto _ : state) {
        state.PauseTiming();
        swarm.Refill();
        state.ResumeTiming();
        engine::FrameLoop::Instance().RunFrame();
    }
}

} // namespace

BENCHMARK(BM_BulletPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
