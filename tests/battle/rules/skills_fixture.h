/*
 * Builds the tables, the test gun and the running battle that skill tests share. SkillTestRows()
 * supplies rows whose effects are probes, Folder() writes them out as an asset folder, and SetUp()
 * registers makers before the host builds the battle from them. A test then creates a Caster() or
 * Hero(), adds a skill by id, steps frames and reads the shared probe log through Started().
 * TearDown() takes the battle apart again, and the end of the suite puts the shipped assets back.
 */
#pragma once

#include "rules_fixture.h"

#include "battle/rules/SkillKinds.h"
#include "battle/rules/SkillService.h"
#include "battle/rules/SkillSystem.h"
#include "battle/rules/SkillWeapon.h"
#include "battle/world/anim/AnimatorEvent.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/anim/PrefabContent.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/scene/ComponentRegistry.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <string>
#include <vector>

// Effects of the skill rows below are probes (MONEY never gets a class of its own) whose ids tell
// which effect started.
inline nlohmann::json Probe(int id) {
    // Type has to be the number of MONEY, the effect type for which SetUp() registers ProbeEffect.
    return {{"Type", 17}, {"ID", id}, {"Params", nlohmann::json::array()}};
}

// `effect` and `extras` are probe ids: the first becomes the main effect and each of the others
// one more entry in ExtraEffects. GCD and DamageRatio stay 0 so that a test's numbers come from
// `cd` and the modifiers alone.
inline nlohmann::json SkillRow(int id, int type, float cd, int effect, std::vector<int> extras = {},
                               int weapon = 0, const char* anim = "") {
    // Made an array at once, so that a row without extras gets an empty list; a default json value
    // would be null.
    nlohmann::json extra = nlohmann::json::array();
    for (int e : extras)
        extra.push_back(Probe(e));
    return {{"ID", id},
            {"Name", "test"},
            {"Desc", ""},
            {"Level", 1},
            {"Anim", anim},
            {"Type", type},
            {"WeaponID", weapon},
            {"GCD", 0},
            {"CD", cd},
            {"DamageRatio", 0},
            {"Quality", 0},
            {"Effect", Probe(effect)},
            {"ExtraEffects", extra}};
}

// The requirement, removal and weight-change lists are left empty; a test that needs one sets that
// key on the returned object.
inline nlohmann::json GroupRow(int id, std::vector<int> group, int weight, int type, int selectWeight = 10) {
    return {{"ID", id},
            {"Name", "group" + std::to_string(id)},
            {"Group", group},
            {"Statisics", nlohmann::json::array()},
            {"Weight", weight},
            {"Icon", 101},
            {"Fetters", nlohmann::json::array()},
            {"RequireGroup", nlohmann::json::array()},
            {"RequireID", nlohmann::json::array()},
            {"SelectWeight", selectWeight},
            {"Type", type},
            {"RemoveID", nlohmann::json::array()},
            {"ChangeWeightGroup", nlohmann::json::array()}};
}

// Skill kinds: NORMAL 0, PASSIVE 1, ONCE 2, WEAPON_ENERGY 3, WEAPON 4, ANIMATION 5.
// Group kinds: NORMAL 1, PASSIVE 2, HEIGHT 4, DISPOSABLE 8, COIN 16, RESUME 32.
inline nlohmann::json SkillTestRows() {
    // Frame counts in the tests are worked out from these cooldowns: 990001 repeats every 1 s,
    // 990007 every 2 s and 990005 every 4 s. Changing one means reworking those counts.
    nlohmann::json skills = nlohmann::json::array(
        {SkillRow(990001, 0, 1.0f, 11), SkillRow(990002, 0, 0.0f, 12), SkillRow(990003, 2, 0.0f, 13),
         SkillRow(990004, 5, 0.0f, 21, {22, 23}, 0, "cast"), SkillRow(990005, 0, 4.0f, 14),
         SkillRow(990006, 1, 0.0f, 31), SkillRow(990007, 0, 2.0f, 15),
         SkillRow(990010, 4, 0.8f, 41, {42}, 990001), SkillRow(990011, 3, 3.0f, 51, {}, 990001)});
    // Group levels: passive skills whose probe id is their skill id.
    for (int id : {990101, 990102, 990103, 990111, 990112, 990121, 990131, 990141, 990151, 990161, 990171,
                   990181, 990191, 990201})
        skills.push_back(SkillRow(id, 1, 0.0f, id));
    // ResourceID has to match the template that Folder() writes, Templates/Weapon/TestGun.json.
    // The offset puts the weapon of an owner at x 2 at x 2.5.
    nlohmann::json weapon = {{"ID", 990001},
                             {"ResourceID", "TestGun"},
                             {"AimResouceID", "aim_pistol"},
                             {"EnergyResouceID", ""},
                             {"AimType", 3},
                             {"SkilGroup", 990100},
                             {"HideAim", false},
                             {"Offset", {{"x", 0.5}, {"y", 0}}}};
    // One id stands for unrelated rows in different tables: 990001 is a skill, a weapon, a row in
    // each modifier table and a link row. In Array, Type picks the modifier table (1 cooldown, 2
    // damage, 3 effect) and ID the row in it, applied in the order listed. Method 0 adds, 1
    // multiplies and 2 replaces. nlohmann/json reads a brace list of string-led pairs as an
    // object, so the extra braces around a single row are what keep its table an array.
    return {
        {"inskill", skills},
        {"inskillenergy", {{{"ID", 990011}, {"Count", 2}, {"Interval", 0.5}}}},
        {"inweapon", {weapon}},
        {"inmodifyskillcd",
         {{{"ID", 990001}, {"Value", -1}, {"Method", 0}}, {{"ID", 990002}, {"Value", 0.5}, {"Method", 1}}}},
        {"inmodifyskilldamage", {{{"ID", 990001}, {"Value", 2}, {"Method", 1}}}},
        {"inmodifyskilleffect",
         {{{"ID", 990001}, {"Value", {Probe(61)}}, {"Method", 2}},
          {{"ID", 990002}, {"Value", {Probe(62)}}, {"Method", 0}}}},
        {"ineffectmodifyskill",
         {{{"ID", 990001},
           {"Group", {990005}},
           {"Array", {{{"Type", 1}, {"ID", 990001}}, {{"Type", 1}, {"ID", 990002}}}}},
          {{"ID", 990002},
           {"Group", {990005}},
           {"Array", {{{"Type", 1}, {"ID", 990002}}, {{"Type", 1}, {"ID", 990001}}}}},
          {{"ID", 990003},
           {"Group", {990001}},
           {"Array",
            {{{"Type", 3}, {"ID", 990001}}, {{"Type", 3}, {"ID", 990002}}, {{"Type", 2}, {"ID", 990001}}}}}}},
    };
}

// The gun of the test weapon: "attack" lasts 1.2 s and casts step 0 at its middle.
inline const char* kTestGun = R"({"name": "TestGun", "components": [
  {"type": "PrefabContent", "settings": {"box": {"size": [0.5, 0.2], "offset": [0, 0]}}},
  {"type": "Animator", "settings": {"defaultState": "move", "states": [
    {"name": "move", "clip": {"name": "gun_move", "length": 1, "loop": true}},
    {"name": "attack", "clip": {"name": "gun_attack", "length": 1.2,
      "events": [{"time": 0.5, "name": "DoCast", "intParameter": 0}]}},
    {"name": "recharge", "clip": {"name": "gun_recharge", "length": 1}}]}},
  {"type": "AnimatorEvent", "settings": {}}]})";

// A running battle with the hero, effect and skill services, the skill, effect and caster systems,
// and the battle clock started; the probe effect counts what the skills start.
class SkillsBattle : public BattleFixture {
protected:
    // The folder object ends with this call and only its path lives on, for UseAssetsOf() to read
    // from later.
    static std::filesystem::path Folder(const char* name, const nlohmann::json& extra,
                                        const nlohmann::json& replaced = nlohmann::json::object()) {
        const TestAssetFolder folder(name);
        PutTablesWith(folder, extra);
        // Whole tables, written after the ones that merge `extra`, so that a table named here ends
        // up with these rows alone.
        for (const auto& [table, rows] : replaced.items())
            folder.Put("Text/ConfigJson/" + table + ".txt", rows.dump());
        folder.Put("Templates/Weapon/TestGun.json", kTestGun);
        return folder.root;
    }
    static void SetUpTestSuite() {
        // A static local, so the folder is written once per program although each suite built on
        // this class runs SetUpTestSuite(). A suite that needs other tables hides this function
        // with its own.
        static const std::filesystem::path root = Folder("skills_assets", SkillTestRows());
        UseAssetsOf(root);
    }
    // Suites that run later in the same program get the shipped tables back and not the rows
    // above.
    static void TearDownTestSuite() { UseShippedAssets(); }
    // Called after SetUp() has set its makers and before the host is set up, so a derived fixture
    // can still add or replace one in time.
    virtual void AddMakers() {}
    void SetUp() override {
        BattleFixture::SetUp();
        // When this fails, GoogleTest skips the test body but still runs TearDown(), which then
        // meets a host that was never set up.
        ASSERT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
        auto& registry = engine::ComponentRegistry::Instance();
        // The registry is a singleton and keeps its entries from test to test, so from the second
        // test on the type is already there.
        if (!registry.Has("AnimatorEvent"))
            registry.Register("AnimatorEvent",
                              [](const nlohmann::json&) { return std::make_unique<AnimatorEvent>(); });
        PrefabContent::Register();
        // A static pointer to a member of this fixture, so it must not outlive the test;
        // TearDown() resets it.
        GameComponents::Common::GameObjectComponent::ObjectPool = &objects;
        FrameContentMgr::Instance().Active();
        // host.SetUp() below builds the battle from these makers, so one that is set after it
        // comes too late for this test.
        GameService::SetMaker(GameService::Slot::GlobalService,
                              [] { return std::make_unique<GlobalService>(); });
        GameService::SetMaker(GameService::Slot::HeroService, [] { return std::make_unique<HeroService>(); });
        GameService::SetMaker(GameService::Slot::EffectService,
                              [] { return std::make_unique<EffectService>(); });
        GameService::SetMaker(GameService::Slot::SkillService,
                              [] { return std::make_unique<SkillService>(); });
        GameRootSystems::SetMaker("EffectSystem",
                                  [] { return std::make_unique<GameSystems::EffectSystem>(); });
        GameRootSystems::SetMaker("SkillSystem", [] { return std::make_unique<GameSystems::SkillSystem>(); });
        GameRootSystems::SetMaker("CasterSystem",
                                  [] { return std::make_unique<GameSystems::CasterSystem>(); });
        AddMakers();
        host.SetUp();
        GameStatus::IsStart = true;
        // The log is shared between tests, so what the last one counted is wiped before a skill
        // can start an effect.
        probes = ProbeLog{};
        // The factory belongs to the EffectService that host.SetUp() has just made, so the probe
        // has to be registered anew for each test and no sooner than here.
        Service<EffectService>().EffectFactory().Register<ProbeEffect>(GameConfig::Enum::EffectType::MONEY);
    }
    void TearDown() override {
        // The host goes first, while the object pool and the frame content are still in place. The
        // static pointer is reset before the pool is emptied, so nothing can reach the pool
        // through it from then on.
        host.Clear();
        FrameContentMgr::Instance().Release();
        GameComponents::Common::GameObjectComponent::ObjectPool = nullptr;
        objects.Clear();
        BattleFixture::TearDown();
    }

    // S has to be a service the host has built, as the pointer is not checked. The reference is
    // good until TearDown() clears the host.
    template <typename S> S& Service() { return *host.GetGameService()->GetService<S>(); }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    Attributes& Set(int entity) { return *Pools().CasterPool->Get(entity).attributes; }

    // Makes a living entity that can own skills without being the hero: 10 of 10 HP, facing up.
    // The attack interval bonus starts at 0, so cooldowns keep the row's length until a test
    // raises it.
    int Caster() {
        const int e = Mgr().World().NewEntity();
        Pools().TransformPool->Add(e);
        auto& caster = Pools().CasterPool->Add(e);
        caster.attributes = Attributes::New();
        caster.attributes->AddAttribute<float>(AttrCharMap::HP, 10.0f);
        caster.attributes->AddAttribute<float>(AttrCharMap::MAX_HP, 10.0f);
        caster.attributes->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
        caster.attributes->AddAttribute<glm::vec2>(AttrCharMap::DIRECTION, glm::vec2(0.0f, 1.0f));
        caster.attributes->AddAttribute(GameConfig::Enum::Attribute::EXT_PRE_ATK_INTERVAL, 0.0f);
        return e;
    }
    // The hero is a Caster() that HeroService points at, with the same attribute set, so changes
    // made through Set() are what the service sees. Create it before adding its skills; a second
    // call makes the newer entity the hero.
    int Hero() {
        const int e = Caster();
        HeroService& hero = Service<HeroService>();
        hero.heroEntity = e;
        hero.heroAttributes = Pools().CasterPool->Get(e).attributes;
        return e;
    }
    // Starts of the probe effect `id` so far.
    static int Started(int id) {
        // An effect that has ended still counts, because its id stays in the log.
        return static_cast<int>(std::count(probes.ids.begin(), probes.ids.end(), id));
    }
    // T has to be the skill's own behaviour class or a base of it, such as SkillBase, and the
    // skill must still be in the pool. Neither is checked.
    template <typename T> T& Behaviour(int skill) {
        return *dynamic_cast<T*>(Pools().SkillPool->Get(skill).behaviour);
    }
    // Skill ids the hero holds, not marked for removal, in ascending order.
    std::vector<int> HeroSkills() {
        std::vector<int> ids;
        const int hero = Service<HeroService>().heroEntity;
        for (int e : Mgr()
                         .World()
                         .GetFilter<GameComponents::Skill::SKillComponent>(
                             engine::ecs::Exclude<GameComponents::Common::DirtyComponent>{})
                         .Entities())
            if (Pools().SkillPool->Get(e).casterEntity == hero)
                ids.push_back(Pools().SkillPool->Get(e).id);
        // Sorted because the filter goes by entity and not by skill id. Two skills with the same
        // id stay as two entries.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Declared before the host and therefore destroyed after it.
    engine::SceneObjectPool objects;
    EcsComponent host;
};
