// One whole battle frame: every update and late system of a running battle and the frame's
// presentation on the null backend, with 5,000 monsters chasing the hero and 1,000 hero bullets.
#include "battle/bridge/BattleRecords.h"
#include "battle/recipes/BattleAssembly.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MonsterService.h"
#include "battle/world/Components.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/anim/FrameContent.h"
#include "config/battle/BulletTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ObjectPool.h"
#include "engine/platform/EngineSetup.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Presentation.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "removal_links.h"
#include "shell/ConfigMgr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr int kMonsterRow = 1001;
constexpr int kBulletRow = 1;

// Flies nowhere: stands in for a bullet kind the battle has no class for, so the crowd of
// bullets is still there for the collision and drawing passes.
struct StandingBullet final : IBulletBehaviour, engine::IPoolable {
    void OnExit() override {}
    void Release() override { engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this)); }
    void Clear() override {}
};

class Battle {
public:
    Battle(int monsters, int bullets) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "quvarde_bench_battle";
        std::filesystem::create_directories(data);
        engine::DataFolder::Set(data);
        engine::SettingsStore::Shared().RemoveAll();
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>());
        engine::SetUpEngineLayers();
        engine::Assets::Instance().SetRoot(QUVARDE_BENCH_ASSETS);
        ConfigMgr::Instance().Active();
        engine::StartPlatform({engine::Backend::Null, 540, 960, "quvarde"});
        presentation = std::make_unique<engine::Presentation>();
        FrameContentMgr::Instance().Active();
        RegisterBattleAssembly();
        AttributeBridge::OutSideAttributeInfo fresh;
        fresh.userData.emplace();
        fresh.Save();
        host.SetUp();
        GameService& service = *host.GetGameService();
        hero = service.GetService<HeroService>();
        // The hero stands its ground for the whole run: a dead hero would pause the battle.
        hero->heroAttributes->SetValue<float>(AttrCharMap::MAX_HP, 1e30f);
        hero->heroAttributes->SetValue<float>(AttrCharMap::HP, 1e30f);
        BulletService& bulletService = *service.GetService<BulletService>();
        const auto type = ConfigMgr::Instance().Tables().InBullet().Get(kBulletRow).Type;
        if (IBulletBehaviour* probe = bulletService.GetBehaviour(type)) {
            probe->Release();
        } else {
            bulletService.BulletFactory().Register<StandingBullet>(type);
        }
        monsterTarget = monsters;
        bulletTarget = bullets;
        TopUp();
    }
    ~Battle() {
        host.Clear();
        FrameContentMgr::Instance().Release();
        presentation.reset();
        engine::Scene::Main().Clear();
        engine::StopPlatform();
        ConfigMgr::Instance().Release();
    }

    // Monsters on rings round the hero and bullets flying out from it, up to the targets; the
    // timeline is held so that its waves do not change the crowd being measured.
    void TopUp() {
        GameStatus::IsStart = false;
        GameMgr& mgr = GameMgr::Instance();
        for (int i = Living(); i < monsterTarget; ++i, ++madeMonsters) {
            const float angle = static_cast<float>(madeMonsters) * 2.399963f;
            const float radius = 6.0f + static_cast<float>(madeMonsters % 50) * 0.4f;
            mgr.CreateMonster(hero->heroPosition + radius * glm::vec2(std::sin(angle), std::cos(angle)),
                              kMonsterRow, {});
        }
        BulletService& bullets = *host.GetGameService()->GetService<BulletService>();
        for (int i = Flying(); i < bulletTarget; ++i, ++madeBullets) {
            BulletAttribute attributes = bullets.NewAttributes(kBulletRow);
            const float angle = static_cast<float>(madeBullets) * 0.37f;
            attributes.direction = glm::vec2(std::sin(angle), std::cos(angle));
            attributes.position = hero->heroPosition +
                                  attributes.direction * (1.0f + static_cast<float>(madeBullets % 40) * 0.3f);
            mgr.CreateBullet(kBulletRow, hero->heroEntity, hero->heroEntity, -1, 1.0f, attributes);
        }
    }

    int Flying() const {
        using namespace GameComponents;
        return GameMgr::Instance()
            .World()
            .GetFilter<Skill::BulletComponent>(engine::ecs::Exclude<Common::DirtyComponent>{})
            .Count();
    }
    int Living() const { return host.GetGameService()->GetService<MonsterService>()->MonsterAmount; }

private:
    EcsComponent host;
    std::unique_ptr<engine::Presentation> presentation;
    HeroService* hero = nullptr;
    int monsterTarget = 0;
    int bulletTarget = 0;
    int madeMonsters = 0;
    int madeBullets = 0;
};

void BM_BattleFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    // The first frames settle the crowd: every monster's first update adds its skills.
    for (int i = 0; i < 3; ++i) {
        loop.RunFrame();
    }
    for (auto _ : state) {
        loop.RunFrame();
        state.PauseTiming();
        battle.TopUp();
        state.ResumeTiming();
    }
    state.counters["monsters"] = battle.Living();
    state.counters["bullets"] = battle.Flying();
}

BENCHMARK(BM_BattleFrame)
    ->Args({5000, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same frame over 8,000 parent links, without removal requests and then with 400 to serve each
// frame: the requests should cost far less than the frame itself.
void BM_BattleFrameOver8000Links(benchmark::State& state) {
    Battle battle(5000, 1000);
    RemovalLinks links(GameMgr::Instance().World());
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    for (int i = 0; i < 3; ++i) {
        loop.RunFrame();
    }
    const bool ask = state.range(0) > 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (ask) {
            links.Ask();
        }
        state.ResumeTiming();
        loop.RunFrame();
        state.PauseTiming();
        battle.TopUp();
        state.ResumeTiming();
    }
    state.SetLabel(ask ? "400 removal requests a frame" : "no removal request");
}

BENCHMARK(BM_BattleFrameOver8000Links)
    ->Arg(0)
    ->Arg(RemovalLinks::Asked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
