#pragma once

#include "battle/world/assembled_battle.h"

#include "battle/rules/BattleWindows.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MapService.h"
#include "battle/rules/MonsterService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameProcedureDefine.h"
#include "engine/core/ObjectPool.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <filesystem>
#include <map>
#include <vector>

// Monster and skill rows of the monster tests, completed from a shipped row of the same table.
inline const char* MonsterRows = R"({
 "inmonster": [
   {"ID": 990001, "Type": 0, "Attributes": [{"Type": 0, "Value": 10}, {"Type": 1, "Value": 1}, {"Type": 3, "Value": 0.5}]},
   {"ID": 990002, "Type": 5, "Attributes": [{"Type": 0, "Value": 10}, {"Type": 1, "Value": 1}, {"Type": 3, "Value": 0.5}]},
   {"ID": 990003, "Type": 3, "Distance": 10, "Attributes": [{"Type": 0, "Value": 10}, {"Type": 3, "Value": 30}]},
   {"ID": 990004, "Type": 6, "Skills": [990101, 990102], "SkillGCD": 3,
    "Attributes": [{"Type": 0, "Value": 100}, {"Type": 1, "Value": 1}, {"Type": 3, "Value": 0.1}]},
   {"ID": 990005, "Type": 7, "Skills": [], "SkillGCD": 3,
    "Attributes": [{"Type": 0, "Value": 100}, {"Type": 1, "Value": 1}, {"Type": 3, "Value": 1}]},
   {"ID": 990006, "Type": 9, "Attributes": [{"Type": 0, "Value": 10}]},
   {"ID": 990007, "Type": 0, "ImmuneType": 1, "Skills": [990103],
    "Attributes": [{"Type": 0, "Value": 10}, {"Type": 1, "Value": 1}, {"Type": 3, "Value": 0.5}]},
   {"ID": 990008, "Type": 4, "Attributes": [{"Type": 0, "Value": 10}, {"Type": 3, "Value": 0.5}]}],
 "inskill": [
   {"ID": 990101, "Type": 2, "CD": 5},
   {"ID": 990102, "Type": 2, "CD": 5},
   {"ID": 990103, "Type": 0, "CD": 1}],
 "ineffectcondkills": [{"ID": 990001, "Count": 30}, {"ID": 990002, "Count": 31}],
 "ineffectcondspecialkills": [{"ID": 990001, "Count": 2}, {"ID": 990002, "Count": 3}]
})";

// What the probe skills saw, across every instance.
struct SkillProbeLog {
    std::vector<int> casts;
    int exits = 0;
    int releases = 0;
    // Updates each cast runs for; below 0, for ever.
    int length = 1;
};
inline SkillProbeLog skillProbes;

// Runs for the log's length of updates, counting its casts, exits and hand-backs.
struct ProbeSkill final : ISkillBehaviour, engine::IPoolable {
    void OnInit(const GameConfig::Internal::SkillCfg& cfg, int, int, int, const ISkillParams*) override {
        // The hero's own skills of the same kinds are not watched.
        if (cfg.ID >= 990000)
            skillProbes.casts.push_back(cfg.ID);
        left = skillProbes.length;
    }
    void OnUpdate(float) override { --left; }
    bool IsEnable() override { return skillProbes.length < 0 || left > 0; }
    void OnExit() override { ++skillProbes.exits; }
    void Release() override {
        ++skillProbes.releases;
        engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
    }
    void Clear() override {}
    int left = 0;
};

// A copy of the shipped assets with `rows` (tables by name) added, each row completed from the first
// shipped row of its table, and a Map01 timeline that spawns nothing.
inline std::filesystem::path QuietAssetsWith(const std::string& name, const char* rows) {
    const TestAssetFolder folder = CopyOfShippedAssets(name);
    PutTablesWith(folder, nlohmann::json::parse(rows),
                  [](const std::string&, const nlohmann::json& row, const nlohmann::json& shipped) {
                      nlohmann::json full = shipped.front();
                      full.erase("WarnRes");
                      for (const auto& [key, value] : row.items())
                          full[key] = value;
                      return full;
                  });
    folder.Put("TimeLine/Map01.json", R"({"duration": 600, "tracks": []})");
    return folder.root;
}

// Starts a battle of chapter 1 on `host`, no window opening, and takes the hero's skills away.
inline void StartDisarmedBattle(EcsComponent& host) {
    BattleWindows::SetOpener(nullptr);
    AttributeBridge::OutSideAttributeInfo stored;
    stored.EchoInfo.Chapter = 1;
    stored.userData = std::map<std::string, std::string>{};
    stored.Save();
    host.SetUp();
    DisarmHero(host.GetGameService()->GetService<HeroService>()->heroEntity);
}

// A running battle of chapter 1 with the shipped rules over a timeline that spawns nothing.
class MonsterBattle : public AssembledBattle {
protected:
    static void SetUpTestSuite() {
        static const std::filesystem::path root = QuietAssetsWith("monster_assets", MonsterRows);
        UseAssetsOf(root);
    }
    void SetUp() override {
        AssembledBattle::SetUp();
        subscription = engine::EventBus::Instance().Subscribe(
            GameEvents::BattleEvent::Get().OnChangeProcedure,
            [this](GameProcedure::GameProcedureDefine d) { procedure = d; });
        StartDisarmedBattle(host);
        skillProbes = SkillProbeLog{};
        // The probes stand in for the service's own kinds.
        Service<SkillService>().SkillFactory().Clear();
        for (auto type : {GameConfig::Enum::SkillType::ONCE, GameConfig::Enum::SkillType::NORMAL})
            Service<SkillService>().SkillFactory().Register<ProbeSkill>(type);
    }
    void TearDown() override {
        host.Clear();
        subscription.Reset();
        AssembledBattle::TearDown();
    }
    template <typename S> S& Service() { return *host.GetGameService()->GetService<S>(); }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    Attributes& Set(int entity) { return *Pools().CasterPool->Get(entity).attributes; }
    glm::vec2 HeroAt() { return Service<HeroService>().heroPosition; }
    // A monster of the row at an offset from the hero.
    int Spawn(int id, glm::vec2 offset) { return Mgr().CreateMonster(HeroAt() + offset, id, {}); }
    bool Alive(int entity) { return Pools().MonsterPool->Has(entity) && !Mgr().IsDirty(entity); }
    static void Kill(Attributes& set) {
        set.SetValue<float>(AttrCharMap::HP, 0.0f);
        set.UpdateValue(AttrCharMap::IS_LIVE);
    }

    EcsComponent host;
    engine::Subscription subscription;
    GameProcedure::GameProcedureDefine procedure = GameProcedure::GameProcedureDefine::Normal;
};
