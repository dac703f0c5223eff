// The unit recipes in a running battle. In order: fakes for skills, effects and conditions and the rows
// they use; the fixture's own assets and battle; skills (adding, linking, removing); effects and buffs;
// removing casters; the hero; monsters (colliders, neutrals, attributes, warnings); bullets (layer,
// size, shape, art); drops and items; followers; random monsters; the hero's hit points; the boss phase.

#include "support/OwnAssetsBattle.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/rules/Buff.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MonsterService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "config/battle/EffectTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/BattleEventStruct.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <nlohmann/json.hpp>

#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace GameComponents;
using GameConfig::Enum::EffectConditionType;
using GameConfig::Enum::EffectType;
using GameConfig::Enum::SkillType;
using GameConfig::Struct::EffetInfo;
using GameConfig::Struct::EffetParam;

// What the fake kinds saw, reset by the fixture.
struct Seen {
    int skillInits = 0;
    // Taken from the skill component while OnInit runs, so a test can tell whether the recipe
    // fills it in before or after.
    bool skillFieldsSetAtInit = false;
    int exits = 0;
    int releases = 0;
    int updates = 0;
    // The two lists hold the length of the parameter list passed to each OnInit overload, one
    // entry per effect started.
    std::vector<size_t> configParams;
    std::vector<size_t> userParams;
    // Values reported to conditions of any kind, in the order they came. The kind is not kept, so
    // tests register just those they want to see.
    std::vector<int> tracked;
};
// Global because the factories create the fakes, which leaves a test no other way to reach them.
Seen seen;

// Counts the release and hands the object to the shared pool, which owns it from then on. The
// caller must not touch self afterwards, so the count comes first.
template <typename Self> void Pool(Self* self) {
    ++seen.releases;
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(self));
}

// Counts starts and exits and goes back to the pool on release, so tests can tell an ended skill
// from one whose object was given back.
struct FakeSkill final : ISkillBehaviour, engine::IPoolable {
    void OnInit(const GameConfig::Internal::SkillCfg&, int, int entity, int, const ISkillParams*) override {
        ++seen.skillInits;
        // Reads the component from the pool, so the entity must already have one when the
        // behaviour starts.
        seen.skillFieldsSetAtInit = GameMgr::Instance().Pool().SkillPool->Get(entity).behaviour != nullptr;
    }
    void OnExit() override { ++seen.exits; }
    void Release() override { Pool(this); }
    void Clear() override {}
};

// The two OnInit overloads differ in their last parameter alone. Recording each in its own list
// shows whether the recipe chose the row's parameters or those given at run time.
struct FakeEffect final : IEffectBehaviour, engine::IPoolable {
    void OnInit(int, int, int, int, float, const EffectParamList& user) override {
        seen.userParams.push_back(user.size());
    }
    void OnInit(int, int, int, int, float, const std::vector<EffetParam>& config) override {
        seen.configParams.push_back(config.size());
    }
    void OnUpdate(float) override { ++seen.updates; }
    void OnExit() override { ++seen.exits; }
    void Release() override { Pool(this); }
    void Clear() override {}
};

// Fires on every report and keeps what it was told.
struct FakeCondition final : IEffectCondition, engine::IPoolable {
    // The action is what a trigger will run. It may be empty, as when a test registers a condition
    // with nullptr just to listen.
    void OnInit(int, EffectConditionType t, std::function<void()> a) override {
        type = t;
        action = std::move(a);
    }
    bool IsTrigger() override { return true; }
    // any_cast throws on another type, so whatever is reported to a fake condition has to be an
    // int.
    void OnTrack(const std::any& data) override { seen.tracked.push_back(std::any_cast<int>(data)); }
    void OnTriiger() override {
        if (action) {
            action();
        }
    }
    EffectConditionType GetCondType() const override { return type; }
    // Not counted, so seen.releases speaks of skills and effects alone.
    void Release() override {}
    void Clear() override {}
    EffectConditionType type{};
    std::function<void()> action;
};

// Carries nothing: the tests look at the number of parameters and not at what is in them.
struct Marker final : IEffectParams {};

// Rows the tests build on, appended to (or, by id, replacing) the shipped ones.
const char* const ExtraRows = R"({
 "inhero": [{"ID": 1, "Res": {"Type": 0, "ID": "th"}, "Attributes": [{"Type": 0, "Value": 100}, {"Type": 3, "Value": 4}],
   "WeaponID": 1, "Skills": [1001], "CollisionLevel": 2, "Mass": 1, "Shape": 2, "ShapeSize": {"x": 9, "y": 9},
   "ReviveEffects": []}],
 "inmonster": [
  {"ID": 990001, "Res": {"Type": 0, "ID": "tm"}, "Type": 0, "Attributes": [{"Type": 0, "Value": 20}, {"Type": 3, "Value": 1.5}],
   "Skills": [], "SkillGCD": 0, "Scale": 2, "Shape": 1, "ShapeSize": {"x": 0.6, "y": 0}, "CollisionEffects": [],
   "Distance": 0, "CollisionLevel": 1, "Mass": 3, "ImmuneType": 0, "FlagResID": 0},
  {"ID": 990002, "Res": {"Type": 0, "ID": "tm"}, "Type": 0, "Attributes": [{"Type": 0, "Value": 20}],
   "Skills": [], "SkillGCD": 0, "Scale": 0, "Shape": 2, "ShapeSize": {"x": 0.6, "y": 0.4}, "CollisionEffects": [],
   "Distance": 0, "CollisionLevel": 1, "Mass": 3, "ImmuneType": 0, "FlagResID": 0},
  {"ID": 990003, "Res": {"Type": 0, "ID": "tm"}, "Type": 9, "Attributes": [{"Type": 0, "Value": 20}],
   "Skills": [], "SkillGCD": 0, "Scale": 1, "Shape": 0, "ShapeSize": {"x": 0, "y": 0}, "CollisionEffects": [],
   "Distance": 0, "CollisionLevel": 1, "Mass": 0, "ImmuneType": 0, "FlagResID": 0},
  {"ID": 990004, "Res": {"Type": 0, "ID": "tm"}, "Type": 0, "Attributes": [{"Type": 0, "Value": 20}],
   "Skills": [], "SkillGCD": 0, "Scale": 1, "Shape": 1, "ShapeSize": {"x": 0, "y": 0}, "CollisionEffects": [],
   "Distance": 0, "CollisionLevel": 1, "Mass": 1, "WarnRes": {"Type": 0, "ID": "tw"}, "ImmuneType": 0,
   "FlagResID": 0},
  {"ID": 990005, "Res": {"Type": 0, "ID": "tm"}, "Type": 6, "Attributes": [{"Type": 0, "Value": 300}],
   "Skills": [], "SkillGCD": 0, "Scale": 1, "Shape": 1, "ShapeSize": {"x": 0, "y": 0}, "CollisionEffects": [],
   "Distance": 0, "CollisionLevel": 5, "Mass": 5, "ImmuneType": 0, "FlagResID": 0}],
 "inbullet": [
  {"ID": 990001, "IsFlipX": true, "Shape": 1, "Scale": 2, "Mass": 2, "EffectDelayTime": 0, "Speed": 10},
  {"ID": 990002, "IsFlipX": false, "Shape": 0, "Scale": 1, "Mass": 1, "EffectDelayTime": 0, "Speed": 10},
  {"ID": 990003, "IsFlipX": false, "Shape": 2, "Scale": 1, "Mass": 1, "EffectDelayTime": 0.5, "Speed": 10}],
 "initem": [
  {"ID": 990001, "Name": "t", "Type": 18, "Res": {"Type": 0, "ID": "ti"}, "Effect": {"Type": 14, "ID": 0, "Params": []},
   "PickSound": "", "TA": false},
  {"ID": 990002, "Name": "t", "Type": 12, "Res": {"Type": 0, "ID": "ti"}, "Effect": {"Type": 15, "ID": 0, "Params": []},
   "PickSound": "", "TA": false}],
 "infollower": [{"ID": 990001, "Res": {"Type": 0, "ID": "tf"}, "Skills": [1001, 1001], "Scale": 0,
   "Offset": {"x": -1, "y": 0.5}, "Speed": 5}]
})";

// An assets folder of the process's own: the shipped tables with the rows above, and plain frames.
std::filesystem::path TestAssets() {
    const TestAssetFolder folder("unit_recipes_assets");
    folder.Put("Art/Frame/Default.json", PlainFrames(20, 20, "1"));
    // All of these are 40 x 20 pixels, so their borders have half sizes of 0.2 x 0.1. Most sizes
    // expected below are multiples of these.
    for (const char* name : {"Hero/th", "Monster/tm", "Bullet/tb", "Item/ti", "Follower/tf"})
        folder.Put(std::string("Art/Frame/") + name + ".json", PlainFrames(40, 20, "0.5"));
    // The 0.3 s is how long the monster warning stays, which the warning test counts in frames.
    folder.Put("Art/Frame/Effect/tw.json", PlainFrames(40, 40, "0.3"));
    folder.Put("Setting/FrameSetting.json", "{}");
    PutTablesWith(folder, nlohmann::json::parse(ExtraRows),
                  [](const std::string& table, const nlohmann::json& row, const nlohmann::json& shipped) {
                      // Rows for the other tables are complete as written and go in unchanged.
                      if (table != "inbullet")
                          return row;
                      // Bullet rows take what they do not name from the first shipped bullet.
                      nlohmann::json added = shipped[0];
                      // A merge patch overwrites the keys the row names and keeps the rest of the
                      // shipped row. Here that sets shape, scale, mass, delay, speed and flip.
                      added.merge_patch(row);
                      // Set after the merge, so that all test bullets show the same art whatever
                      // the shipped row named.
                      added["Res"] = {{"Type", 0}, {"ID", "tb"}};
                      return added;
                  });
    return folder.root;
}

// A running battle with the rule services and fake kinds for skills, effects, conditions and
// monsters, over the assets above.
class UnitRecipesTest : public OwnAssetsBattle<TestAssets> {
protected:
    // The makers are set before the host starts, as the services are built during its start. The
    // factories are changed afterwards, because they belong to services that must exist by then.
    void SetUp() override {
        OwnAssetsBattle::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function. Without this check the rest
        // would run on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        GameService::SetMaker(GameService::Slot::MonsterService,
                              [] { return std::make_unique<MonsterService>(); });
        GameService::SetMaker(GameService::Slot::SkillService,
                              [] { return std::make_unique<SkillService>(); });
        GameService::SetMaker(GameService::Slot::EffectService,
                              [] { return std::make_unique<EffectService>(); });
        GameService::SetMaker(GameService::Slot::BulletService,
                              [] { return std::make_unique<BulletService>(); });
        host.SetUp();
        FrameContentMgr::Instance().Active();
        // Reset after the host has started, so the counts begin at zero for the test itself.
        seen = Seen{};
        // The fake skill stands in for the service's own weapon kind.
        Service<SkillService>().SkillFactory().Clear();
        Service<SkillService>().SkillFactory().Register<FakeSkill>(SkillType::WEAPON);
        // This factory is not cleared beforehand, unlike those for skills and conditions, so other
        // effect kinds stay as the service set them up.
        Effects().EffectFactory().Register<FakeEffect>(EffectType::EQUIP_BOX);
        // The fake conditions stand in for the service's own kinds.
        Effects().ConditionFactory().Clear();
        for (auto type :
             {EffectConditionType::GET_BUFF, EffectConditionType::REMOVE_BUFF, EffectConditionType::KILLS})
            Effects().ConditionFactory().Register<FakeCondition>(type);
    }
    void TearDown() override {
        host.Clear();
        FrameContentMgr::Instance().Release();
        BattleFixture::TearDown();
    }
    // The first column is the half size and the second the offset. The index is needed for the
    // call and then dropped.
    static glm::mat2 Border(const std::string& name) {
        int index = 0;
        return FrameContentMgr::Instance().GetFrameConent(name, index)->GetBorder();
    }
    // Follows the pointer unchecked, so it is for services that the running battle has.
    template <typename T> T& Service() { return *host.GetGameService()->GetService<T>(); }
    EffectService& Effects() { return Service<EffectService>(); }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    int SkillCount() { return Mgr().World().GetFilter<Skill::SKillComponent>().Count(); }

    // A unit with nothing but hit points and the live flag: no sprite, body or skills. The flag is
    // derived by a formula from the hit points, so Caster(0.0f) gives a dead unit that still
    // exists as an entity.
    int Caster(float hp = 10.0f) {
        const int e = Mgr().World().NewEntity();
        auto& caster = Pools().CasterPool->Add(e);
        caster.attributes = Attributes::New();
        caster.attributes->AddAttribute<float>(AttrCharMap::HP, hp);
        caster.attributes->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
        return e;
    }
    // Makes a bare caster count as the hero by naming it in the service. CreateHero is used where
    // the sprite, body or row matters.
    int Hero() {
        const int e = Caster();
        Service<HeroService>().heroEntity = e;
        return e;
    }
    // A buff with id 7, 3 s long at an interval of 1 s, carrying one fake effect without
    // configured parameters. With a condition, a kill report can end it.
    static GameConfig::Internal::EffectBuffCfg BuffRow(int overlays, bool immediate = false,
                                                       bool withCondition = false) {
        std::optional<GameConfig::Struct::EffectCondition> cond;
        if (withCondition)
            cond.emplace(EffectConditionType::KILLS, 1);
        return GameConfig::Internal::EffectBuffCfg(7, 3.0f, 1.0f, immediate, overlays, 0,
                                                   {EffetInfo(EffectType::EQUIP_BOX, 1, {})}, false, cond);
    }
    // Returns the live list by reference, so each call shows what the unit carries at that moment.
    std::vector<Buff*>& Buffs(int target, int id) { return Pools().CasterPool->Get(target).buffs[id]; }

    EcsComponent host;
};

// A skill row of the shipped table. Its kind must be WEAPON, the one kind the fixture registers a
// class for.
constexpr int Pistol = 1001;

// The dead caster fails on its live flag, the removed one on its mark. The third case has a good
// caster and a removed owner, so the owner must be checked as well.
TEST_F(UnitRecipesTest, AddSkillIsRefusedForADeadOrRemovedCasterOrOwner) {
    const int dead = Caster(0.0f);
    const int removed = Caster();
    Mgr().SetDirty(removed, false);
    const int live = Caster();
    const int removedOwner = Caster();
    Mgr().SetDirty(removedOwner, false);
    struct Case {
        int caster;
        int owner;
    };
    for (const Case c : {Case{dead, -1}, Case{removed, -1}, Case{live, removedOwner}}) {
        // An unchanged count of living entities shows that the refusal leaves nothing half made
        // behind.
        const int before = Mgr().World().AliveCount();
        EXPECT_EQ(Mgr().AddSkill(Pistol, c.caster, c.owner, nullptr), -1);
        EXPECT_EQ(Mgr().World().AliveCount(), before);
    }
    EXPECT_EQ(seen.skillInits, 0);
}

// Separates two roles: the caster, for whom a skill acts, and the owner, whose removal must wait
// for it. They differ when a follower carries the skill.
TEST_F(UnitRecipesTest, AddSkillLinksTheSkillToItsOwnerAfterTheBehaviourStarts) {
    const int caster = Caster();
    const int follower = Caster();
    // An owner of -1 stands for none, and the caster takes that place as parent.
    const int own = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    const int carried = Mgr().AddSkill(Pistol, caster, follower, nullptr);
    ASSERT_GE(own, 0);
    ASSERT_GE(carried, 0);
    EXPECT_EQ(seen.skillInits, 2);
    // While OnInit runs the component's behaviour is still null, so a skill cannot rely on its own
    // component being filled in at that point.
    EXPECT_FALSE(seen.skillFieldsSetAtInit);
    const auto& skill = Pools().SkillPool->Get(carried);
    EXPECT_EQ(skill.casterEntity, caster);
    EXPECT_EQ(skill.parent, follower);
    EXPECT_EQ(skill.id, Pistol);
    EXPECT_NE(skill.behaviour, nullptr);
    EXPECT_EQ(Pools().SkillPool->Get(own).parent, caster);
    // Just the caster's own skill counts here; the carried one is linked to the follower.
    EXPECT_EQ(Pools().RefPool->Get(caster).count, 1);
    EXPECT_EQ(Pools().ParentPool->Get(carried).parent, follower);
}

// With the factories emptied, the rows are found but their kinds have no class. The recipes must
// notice this before they make an entity.
TEST_F(UnitRecipesTest, ASkillMonsterOrBulletOfAKindWithoutAClassMakesNoEntityLoggedOncePerRow) {
    Service<SkillService>().SkillFactory().Clear();
    Service<MonsterService>().MonsterFactory().Clear();
    Service<BulletService>().BulletFactory().Clear();
    engine::log::Capture capture;
    const int caster = Caster();
    const int entities = Mgr().World().AliveCount();
    // The second round asks for the same rows again, which is what shows that each error is logged
    // once.
    for (int round = 0; round < 2; ++round) {
        BulletAttribute attributes;
        EXPECT_EQ(Mgr().AddSkill(Pistol, caster, -1, nullptr), -1);
        EXPECT_EQ(Mgr().CreateMonster({}, 990001, {}), -1);
        EXPECT_EQ(Mgr().CreateBullet(990001, caster, caster, -1, 1.0f, attributes), -1);
    }
    EXPECT_EQ(Mgr().World().AliveCount(), entities);
    for (const char* row : {"InSkill row 1001", "InMonster row 990001", "InBullet row 990001"})
        EXPECT_EQ(capture.Count(engine::log::Level::Error, std::string(row) + ": its kind has no behaviour"),
                  1)
            << row;
}

// Maps, timelines and rows name the ids the recipes make; one no table has makes nothing, once
// reported, and never stops the battle.
TEST_F(UnitRecipesTest, AnIdNoRowHasMakesNothingAndIsLoggedOncePerRow) {
    constexpr int missing = 990777;
    engine::log::Capture capture;
    const int caster = Caster();
    const int entities = Mgr().World().AliveCount();
    for (int round = 0; round < 2; ++round) {
        BulletAttribute attributes;
        // The follower recipe would list the skills it made here, so it must still be empty after
        // the refusal.
        std::vector<int> skills;
        EXPECT_EQ(Mgr().CreateMonster({}, missing, {}), -1);
        Mgr().CreateMonsterFull({}, missing, {});
        EXPECT_EQ(Mgr().CreateBullet(missing, caster, caster, -1, 1.0f, attributes), -1);
        EXPECT_EQ(Mgr().CreateFollower(missing, {}, caster, caster, -1, skills), -1);
        EXPECT_EQ(Mgr().CreateItem({}, missing), -1);
        Mgr().DropItem({}, missing);
        EXPECT_EQ(Mgr().AddSkill(missing, caster, -1, nullptr), -1);
        EXPECT_EQ(Mgr().AddHeroSkill(missing), -1);
        Mgr().RemoveHeroByIDSkill(missing);
        EXPECT_TRUE(skills.empty());
    }
    EXPECT_EQ(Mgr().World().AliveCount(), entities);
    for (const char* table : {"InMonster", "InBullet", "InFollower", "InItem", "InSkill"})
        EXPECT_EQ(capture.Count(engine::log::Level::Error,
                                std::string(table) + " row " + std::to_string(missing) + ": no such row"),
                  1)
            << table;
    // Nine calls a round name the id, yet there are five errors in all, one for each table. This
    // also rules out further messages under another wording.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, std::to_string(missing)), 5);
}

// Removal by id reaches the skills whose caster is the hero, so the other unit's skill with the
// same id must stay.
TEST_F(UnitRecipesTest, HeroSkillsAreAddedAndRemovedById) {
    const int hero = Hero();
    const int other = Caster();
    engine::log::Capture capture;
    const int first = Mgr().AddHeroSkill(Pistol);
    const int second = Mgr().AddHeroSkill(Pistol);
    const int foreign = Mgr().AddSkill(Pistol, other, -1, nullptr);
    EXPECT_EQ(Pools().SkillPool->Get(first).casterEntity, hero);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "添加技能:手枪等级:ID:1001"), 2);
    // A skill already being removed is removed again with the others.
    Mgr().SetDirty(second, false);
    Mgr().RemoveHeroByIDSkill(Pistol);
    // One line for the call, though it removed two skills; adding logged one for each.
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "移除技能:手枪等级:ID:1001"), 1);
    EXPECT_TRUE(Pools().SkillPool->Get(first).isDirty);
    EXPECT_TRUE(Pools().SkillPool->Get(second).isDirty);
    EXPECT_FALSE(Mgr().IsDirty(foreign));
    // Marking the second skill by hand ran no exit, so both exits come from the removal by id.
    EXPECT_EQ(seen.exits, 2);

    // The deferred removal waits for the delay system.
    const int later = Mgr().AddHeroSkill(Pistol);
    // The skill is still unmarked right after the call and is marked once a frame has run.
    Mgr().RemoveHeroSkill(later);
    EXPECT_FALSE(Mgr().IsDirty(later));
    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(later));
}

// Both effects get the same run-time list. The row that has parameters of its own uses those; the
// row with none falls back to the list.
TEST_F(UnitRecipesTest, CreateEffectInitialisesWithConfiguredOrRunTimeParameters) {
    const int caster = Caster();
    const int skill = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    const EffectParamList params{std::make_shared<Marker>()};
    const int configured = Mgr().CreateEffect(
        EffetInfo(EffectType::EQUIP_BOX, 4, {EffetParam(GameConfig::Enum::EffectParamType::VALUE, 2)}),
        caster, caster, skill, 1.0f, params);
    const int plain =
        Mgr().CreateEffect(EffetInfo(EffectType::EQUIP_BOX, 5, {}), caster, caster, skill, 1.0f, params);
    ASSERT_GE(configured, 0);
    ASSERT_GE(plain, 0);
    // One entry in each list: the configured effect did not see the run-time parameters, nor did
    // the plain one get an empty configuration.
    EXPECT_EQ(seen.configParams, std::vector<size_t>{1});
    EXPECT_EQ(seen.userParams, std::vector<size_t>{1});
    const auto& effect = Pools().EffectPool->Get(plain);
    EXPECT_EQ(effect.id, 5);
    EXPECT_EQ(effect.casterEntity, caster);
    EXPECT_EQ(effect.parent, skill);
    // Both effects hang on the skill, so its removal has to wait for two children.
    EXPECT_EQ(Pools().RefPool->Get(skill).count, 2);
}

// The removed unit takes each of the three entity positions in turn while the other two are good,
// so no single check can cover for another.
TEST_F(UnitRecipesTest, CreateEffectIsRefusedWhenAnyPartyIsRemovedOrTheKindHasNoClass) {
    const int caster = Caster();
    const int gone = Caster();
    Mgr().SetDirty(gone, false);
    const EffetInfo damage(EffectType::EQUIP_BOX, 1, {});
    const int before = Mgr().World().AliveCount();
    EXPECT_EQ(Mgr().CreateEffect(damage, gone, caster, caster, 1.0f, {}), -1);
    EXPECT_EQ(Mgr().CreateEffect(damage, caster, gone, caster, 1.0f, {}), -1);
    EXPECT_EQ(Mgr().CreateEffect(damage, caster, caster, gone, 1.0f, {}), -1);
    engine::log::Capture capture;
    // All parties are good here, so the kind without a class is the sole reason left to refuse.
    EXPECT_EQ(Mgr().CreateEffect(EffetInfo(EffectType::SUCK, 1, {}), caster, caster, caster, 1.0f, {}), -1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:SUCK"), 1);
    EXPECT_EQ(Mgr().World().AliveCount(), before);
}

// Follows one row with room for two buffs on the hero through adding, refusing, leaving and adding
// again.
TEST_F(UnitRecipesTest, BuffsStopAtTheirOverlaysAndReportOnTheHero) {
    const int hero = Hero();
    // Conditions without an action, registered so that the fake writes down what the hero's buffs
    // report.
    Effects().RegisterCondition({EffectConditionType::GET_BUFF, 1}, nullptr);
    Effects().RegisterCondition({EffectConditionType::REMOVE_BUFF, 1}, nullptr);
    const auto row = BuffRow(2);
    // The row allows two at a time, so the third add is dropped and makes no report: two entries
    // of 7, not three.
    for (int i = 0; i < 3; ++i)
        Mgr().AddBuff(row, 3.0f, hero, hero, hero, 1.0f, {});
    ASSERT_EQ(Buffs(hero, 7).size(), 2u);
    EXPECT_EQ(seen.tracked, (std::vector<int>{7, 7}));
    const Buff& buff = *Buffs(hero, 7)[0];
    EXPECT_EQ(buff.duration, 3.0f);
    EXPECT_EQ(buff.configInterval, 1.0f);
    EXPECT_EQ(buff.effectEntity, -1);
    EXPECT_TRUE(buff.isRunning);
    EXPECT_EQ(buff.effectBehaviour.size(), 1u);
    // The row is not immediate and no frame has run, so the effect has not been updated yet.
    EXPECT_EQ(seen.updates, 0);

    // Once one has left, the next is accepted.
    Buff* first = Buffs(hero, 7)[0];
    // Leaving takes the buff out of the list, so neither this pointer nor the reference above,
    // which names the same buff, is used afterwards.
    first->OnExit();
    EXPECT_EQ(seen.tracked, (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(seen.exits, 1);
    EXPECT_EQ(Buffs(hero, 7).size(), 1u);
    Mgr().AddBuff(row, 3.0f, hero, hero, hero, 1.0f, {});
    EXPECT_EQ(Buffs(hero, 7).size(), 2u);

    // A target that is no unit is refused with a word.
    engine::log::Capture capture;
    Mgr().AddBuff(row, 3.0f, hero, hero, Mgr().World().NewEntity(), 1.0f, {});
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "is no unit to carry it"), 1);
}

// An immediate buff updates its effect within AddBuff, so one update is seen without a frame
// having run.
TEST_F(UnitRecipesTest, ImmediateBuffRunsOnceAndItsConditionEndsIt) {
    const int monster = Caster();
    Mgr().AddBuff(BuffRow(1, true, true), 3.0f, monster, monster, monster, 1.0f, {});
    ASSERT_EQ(Buffs(monster, 7).size(), 1u);
    EXPECT_EQ(seen.updates, 1);
    // Not the hero: nothing reported.
    EXPECT_TRUE(seen.tracked.empty());
    // The fake condition accepts any report, so a kill value of 3 fires it. The buff stops running
    // but is still in the list, since no frame has passed.
    Effects().TrackCondition(EffectConditionType::KILLS, 3);
    EXPECT_FALSE(Buffs(monster, 7)[0]->isRunning);
}

TEST_F(UnitRecipesTest, RemovingACasterClearsItsBuffsWithoutReports) {
    const int hero = Hero();
    // Just removals are listened for, so the two adds below leave the tracked list empty and any
    // entry would come from RemoveCaster.
    Effects().RegisterCondition({EffectConditionType::REMOVE_BUFF, 1}, nullptr);
    Mgr().AddBuff(BuffRow(2, false, true), 3.0f, hero, hero, hero, 1.0f, {});
    Mgr().AddBuff(BuffRow(2, false, true), 3.0f, hero, hero, hero, 1.0f, {});
    // Taken after the adds, so the difference counts the effects given back by the removal alone.
    const int releasesBefore = seen.releases;
    Mgr().RemoveCaster(hero);
    EXPECT_TRUE(Pools().CasterPool->Get(hero).buffs.empty());
    EXPECT_EQ(seen.exits, 2);
    EXPECT_EQ(seen.releases - releasesBefore, 2);
    EXPECT_TRUE(seen.tracked.empty());
    EXPECT_TRUE(Mgr().IsDirty(hero));
    // Their removal conditions are gone: a kill report reaches nothing.
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    // The rows had a kill condition. Had one stayed registered, the fake would have written the 1
    // into the list.
    EXPECT_TRUE(seen.tracked.empty());
}

// The removal of a caster with two skills, as the skill system finishes it.
TEST_F(UnitRecipesTest, CasterGoesOnlyAfterBothSkillsOverThreeFrames) {
    const int caster = Caster();
    const int first = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    const int second = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    Mgr().RemoveCaster(caster);
    // The count is taken from the two skills at the time of the request, before they are marked
    // themselves.
    EXPECT_EQ(Pools().DirtyPool->Get(caster).refCount, 2);
    EXPECT_FALSE(Mgr().IsDirty(first));

    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(first));
    EXPECT_TRUE(Mgr().IsDirty(second));

    // Plays the skill system's part: the link is dropped, the child deleted, and a frame lets the
    // count follow.
    for (int child : {first, second}) {
        Mgr().RemoveRef(caster, child);
        Mgr().Delete(child);
        Frames(1);
    }
    EXPECT_EQ(SkillCount(), 0);
    EXPECT_EQ(Pools().DirtyPool->Get(caster).refCount, 0);
    // Both fakes went back to the pool with their skills, each one once.
    EXPECT_EQ(seen.releases, 2);
}

using Physic2D::ColliderComponent;
using Physic2D::ColliderType;
using Physic2D::RigBodyComponent;

// Needs a running battle, as the collision object is followed without a null check.
int LayerOf(const char* name) {
    return BroadPhasePhysic2D::GameCollision::Instance()->GetLayerIndexByName(name);
}

// Row 1 gives 100 hit points, one skill, mass 1, collision level 2 and a rectangle of 9 x 9 that
// must not be used.
TEST_F(UnitRecipesTest, HeroIsAMapLimitedBodyWithItsSkillsAndTheServiceSet) {
    const int hero = Mgr().CreateHero();
    EXPECT_EQ(Service<HeroService>().heroEntity, hero);
    EXPECT_TRUE(Pools().SpritePool->Has(hero));
    EXPECT_EQ(Pools().PlayerPool->Get(hero).id, 1);
    const auto& caster = Pools().CasterPool->Get(hero);
    EXPECT_EQ(caster.camp, Element::CharacterCamp::HERO);
    // Compares pointers: the hero's component and the service share one attribute set, so a change
    // through either shows in both.
    EXPECT_EQ(caster.attributes, Service<HeroService>().heroAttributes);
    EXPECT_TRUE(caster.attributes->GetValue<bool>(AttrCharMap::IS_LIVE));
    EXPECT_EQ(caster.attributes->GetValue<float>(AttrCharMap::MAX_HP), 100.0f);
    // The row's shape counts; its size does not: the visual's border does.
    const auto& collider = Mgr().World().GetPool<ColliderComponent>().Get(hero);
    EXPECT_EQ(collider.ColliderType, ColliderType::Rect);
    EXPECT_EQ(collider.Layer, LayerOf("Hero"));
    EXPECT_EQ(collider.Size(), Border("Hero/th")[0]);
    EXPECT_EQ(collider.Offset(), Border("Hero/th")[1]);
    const auto& body = Mgr().World().GetPool<RigBodyComponent>().Get(hero);
    EXPECT_EQ(body.Mass(), 1.0f);
    EXPECT_EQ(body.CollistionLevel, 2);
    EXPECT_TRUE(Pools().MapLimitPool->Has(hero));
    // The row's single skill is there at once and linked to the hero, whose reference count is
    // therefore 1.
    EXPECT_EQ(SkillCount(), 1);
    EXPECT_EQ(Pools().RefPool->Get(hero).count, 1);
}

// A row's size counts when neither side is zero. Otherwise the art's border takes its place,
// multiplied by the row's scale.
TEST_F(UnitRecipesTest, MonsterColliderComesFromTheRowOnlyWithBothSidesSet) {
    struct Case {
        int id;
        ColliderType type;
        glm::vec2 size;
        glm::vec2 offset;
        float scale;
    };
    const glm::mat2 border = Border("Monster/tm");
    // The first row has a y of 0, so the border of 0.2 x 0.1 at scale 2 gives 0.4 x 0.2. The
    // second names both sides and gets no offset, and its scale of 0 is read as 1. The third has
    // shape 0, which ends up as a circle of the plain border.
    const Case cases[] = {
        {990001, ColliderType::Circle, border[0] * 2.0f, border[1] * 2.0f, 2.0f},
        {990002, ColliderType::Rect, {0.6f, 0.4f}, {0.0f, 0.0f}, 1.0f},
        {990003, ColliderType::Circle, border[0], border[1], 1.0f},
    };
    for (const Case& c : cases) {
        const int e = Mgr().CreateMonster({1.0f, 2.0f}, c.id, {});
        const auto& collider = Mgr().World().GetPool<ColliderComponent>().Get(e);
        EXPECT_EQ(collider.ColliderType, c.type) << c.id;
        EXPECT_EQ(collider.Size(), c.size) << c.id;
        EXPECT_EQ(collider.Offset(), c.offset) << c.id;
        EXPECT_EQ(Pools().MonsterPool->Get(e).size, c.size) << c.id;
        EXPECT_EQ(Pools().TransformPool->Get(e).scale, glm::vec2(c.scale)) << c.id;
        EXPECT_EQ(Pools().TransformPool->Get(e).position, glm::vec2(1.0f, 2.0f)) << c.id;
        EXPECT_TRUE(Pools().SpritePool->Has(e)) << c.id;
    }
}

// The neutral row has type 9. It gets a camp and a layer of its own and no map limit, but a
// behaviour like the others.
TEST_F(UnitRecipesTest, NeutralMonstersStandApartAndOthersAreLimitedToTheMap) {
    const int monster = Mgr().CreateMonster({}, 990001, {});
    const int neutral = Mgr().CreateMonster({}, 990003, {});
    auto& colliders = Mgr().World().GetPool<ColliderComponent>();
    EXPECT_EQ(Pools().CasterPool->Get(monster).camp, Element::CharacterCamp::MONSTER);
    EXPECT_EQ(colliders.Get(monster).Layer, LayerOf("Monster"));
    EXPECT_TRUE(Pools().MapLimitPool->Has(monster));
    EXPECT_EQ(Pools().CasterPool->Get(neutral).camp, Element::CharacterCamp::NEUTRAL);
    EXPECT_EQ(colliders.Get(neutral).Layer, LayerOf("Neutral"));
    EXPECT_FALSE(Pools().MapLimitPool->Has(neutral));
    const auto& body = Mgr().World().GetPool<RigBodyComponent>().Get(monster);
    EXPECT_EQ(body.Mass(), 3.0f);
    EXPECT_EQ(body.CollistionLevel, 1);
    EXPECT_NE(Pools().MonsterPool->Get(monster).behaviour, nullptr);
    EXPECT_NE(Pools().MonsterPool->Get(neutral).behaviour, nullptr);
}

// Both factors apply to the hit points, from the row's 20: 20 * 2 * 1.5 = 60. The move speed stays
// at the row's 1.5, as the ratio names hit points alone.
TEST_F(UnitRecipesTest, MonsterAttributesTakeTheSpawnerRatioAndTheBattleMultiplier) {
    Service<GlobalService>().attributes->SetValue(GameConfig::Enum::AttributeGlobal::PRE_MONSTER_HP, 1.5f);
    const AttrRatio ratios[] = {{static_cast<int>(GameConfig::Enum::Attribute::HP), 2.0f}};
    const int e = Mgr().CreateMonster({}, 990001, ratios);
    const Attributes& set = *Pools().CasterPool->Get(e).attributes;
    EXPECT_EQ(set.GetValue<float>(AttrCharMap::HP), 60.0f);
    // The maximum follows the multiplied value, so the monster starts at full health.
    EXPECT_EQ(set.GetValue<float>(AttrCharMap::MAX_HP), 60.0f);
    EXPECT_EQ(set.GetValue(GameConfig::Enum::Attribute::MOVE_SPEED), 1.5f);
    EXPECT_TRUE(set.GetValue<bool>(AttrCharMap::IS_LIVE));
    EXPECT_FALSE(set.GetValue<bool>(AttrCharMap::IS_SPECIAL_MONSTER));
}

// A row with a warning delays its monster by a frame, whereas the first one, without a warning, is
// there at once.
TEST_F(UnitRecipesTest, WarnedMonsterComesAtTheNextDelayPassAndTheWarningGoesAfterItsTime) {
    auto& monsters = Mgr().World().GetFilter<Element::MonsterComponent>();
    Mgr().CreateMonsterFull({}, 990001, {});
    EXPECT_EQ(monsters.Count(), 1);

    const int before = Mgr().World().AliveCount();
    Mgr().CreateMonsterFull({3.0f, 0.0f}, 990004, {});
    EXPECT_EQ(monsters.Count(), 1);
    // Two entities are added and neither is a monster yet. After the next frame the total is the
    // same but one more monster is counted.
    EXPECT_EQ(Mgr().World().AliveCount(), before + 2);
    Frames(1);
    ASSERT_EQ(monsters.Count(), 2);
    EXPECT_EQ(Pools().TransformPool->Get(monsters.Dense()[1]).position, glm::vec2(3.0f, 0.0f));
    EXPECT_EQ(Mgr().World().AliveCount(), before + 2);
    // The warning lasts 0.3 s, or 18 frames. Frame 17 still has it.
    Frames(16);
    EXPECT_EQ(Mgr().World().AliveCount(), before + 2);
    // Frame 20 is past the end, so the monster alone remains of the two.
    Frames(3);
    EXPECT_EQ(Mgr().World().AliveCount(), before + 1);
}

TEST_F(UnitRecipesTest, BulletLayerFollowsTheCasterCampAndItsSizeAndSpeedTheCaster) {
    const int hero = Mgr().CreateHero();
    Pools().CasterPool->Get(hero).attributes->SetValue<float>(AttrCharMap::BULLET_SIZE, 1.5f);
    Pools().CasterPool->Get(hero).attributes->SetValue<float>(AttrCharMap::BULLET_SPEED, 2.0f);
    const int monster = Mgr().CreateMonster({}, 990001, {});
    const int neutral = Mgr().CreateMonster({}, 990003, {});
    struct Case {
        int caster;
        const char* layer;
        float scale;
        float speed;
    };
    const glm::mat2 border = Border("Bullet/tb");
    for (const Case c : {Case{hero, "HeroBullet", 3.0f, 20.0f}, Case{monster, "MonsterBullet", 2.0f, 10.0f},
                         Case{neutral, "MonsterBullet", 2.0f, 10.0f}}) {
        // Serves both ways: position and direction go in, and the recipe writes size, border and
        // speed back for the caller.
        BulletAttribute attributes;
        attributes.position = {1.0f, 1.0f};
        attributes.direction = {0.0f, 1.0f};
        const int e = Mgr().CreateBullet(990001, c.caster, c.caster, c.caster, 1.0f, attributes);
        ASSERT_GE(e, 0);
        const auto& collider = Mgr().World().GetPool<ColliderComponent>().Get(e);
        EXPECT_EQ(collider.Layer, LayerOf(c.layer)) << c.layer;
        EXPECT_EQ(collider.Size(), border[0] * c.scale);
        // The size handed back is the scaled one, for the hero 0.6 x 0.3, while the border next to
        // it stays unscaled.
        EXPECT_EQ(attributes.size, collider.Size());
        EXPECT_EQ(attributes.border, border);
        EXPECT_EQ(attributes.moveSpeed, c.speed);
        EXPECT_EQ(Pools().TransformPool->Get(e).scale, glm::vec2(c.scale));
        EXPECT_EQ(Mgr().World().GetPool<RigBodyComponent>().Get(e).Mass(), 2.0f);
        EXPECT_EQ(Pools().BulletPool->Get(e).parent, c.caster);
    }
}

// Covers what leaves parts of a bullet out, what a modification replaces, and when no bullet is
// made.
TEST_F(UnitRecipesTest, BulletShapeDelayAndModificationRules) {
    const int monster = Mgr().CreateMonster({}, 990001, {});
    auto& colliders = Mgr().World().GetPool<ColliderComponent>();
    auto& bodies = Mgr().World().GetPool<RigBodyComponent>();
    BulletAttribute unshaped;
    const int plain = Mgr().CreateBullet(990002, monster, monster, -1, 1.0f, unshaped);
    // Shape 0 means neither collider nor body, and a reported size of zero. The speed is still
    // filled in.
    EXPECT_FALSE(colliders.Has(plain));
    EXPECT_FALSE(bodies.Has(plain));
    EXPECT_EQ(unshaped.size, glm::vec2(0.0f));
    EXPECT_EQ(unshaped.moveSpeed, 10.0f);
    BulletAttribute delayed;
    const int late = Mgr().CreateBullet(990003, monster, monster, -1, 1.0f, delayed);
    EXPECT_TRUE(colliders.Has(late));
    // The row's effect delay of 0.5 s holds back the body, while the collider is there from the
    // start.
    EXPECT_FALSE(bodies.Has(late));
    EXPECT_EQ(colliders.Get(late).ColliderType, ColliderType::Rect);

    BulletAttribute modified;
    modified.modData = std::make_shared<BulletModData>();
    // Takes the place of the row's scale of 2 and is not multiplied with it, so the result is 4
    // and not 8.
    modified.modData->modScale = 4.0f;
    modified.modData->modRes = GameConfig::Struct::Resource(GameConfig::Enum::ResourceType::FRAME, "tm");
    const int big = Mgr().CreateBullet(990001, monster, monster, -1, 1.0f, modified);
    EXPECT_EQ(Pools().TransformPool->Get(big).scale, glm::vec2(4.0f));
    // The replaced art is still looked up under the bullet path. No such file was written, so both
    // sides of this comparison come to the default frames.
    EXPECT_EQ(modified.border, Border("Bullet/tm"));

    // The monster is marked for removal, and a caster in that state can no longer make bullets.
    Mgr().SetDirty(monster, false);
    BulletAttribute refused;
    const int before = Mgr().World().AliveCount();
    EXPECT_EQ(Mgr().CreateBullet(990001, monster, -1, -1, 1.0f, refused), -1);
    EXPECT_EQ(Mgr().World().AliveCount(), before);
}

// Angles are measured from straight up, where the rotation is 0. Art that may not be flipped turns
// a quarter either way, positive to the right and negative to the left.
TEST_F(UnitRecipesTest, FlippedBulletArtTurnsOneWayRound) {
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    struct Case {
        int id;
        glm::vec2 direction;
        bool flipX;
        float rotation;
    };
    // The first row may be flipped: to the right it is mirrored and turned by the same negative
    // quarter as to the left. The last row shows the unflipped art turning both ways.
    const Case cases[] = {
        {990001, {1.0f, 0.0f}, true, -quarter},   {990001, {-1.0f, 0.0f}, false, -quarter},
        {990001, {0.0f, 1.0f}, false, 0.0f},      {990003, {1.0f, 0.0f}, false, quarter},
        {990003, {-1.0f, 0.0f}, false, -quarter},
    };
    const int caster = Caster();
    for (const Case& c : cases) {
        BulletAttribute attributes;
        attributes.direction = c.direction;
        const int e = Mgr().CreateBullet(c.id, caster, caster, -1, 1.0f, attributes);
        const auto& transform = Pools().TransformPool->Get(e);
        EXPECT_EQ(transform.isFlipX, c.flipX) << c.id << " " << c.direction.x;
        EXPECT_NEAR(transform.rotation, c.rotation, 1e-6f) << c.id << " " << c.direction.x;
    }
}

// Item 990001 is of the kind that the chance applies to; 990002 is of another kind and drops even
// when the chance is 0.
TEST_F(UnitRecipesTest, ExperienceDropsByTheBattleChance) {
    auto& items = Mgr().World().GetFilter<Element::ItemComponent>();
    auto& global = *Service<GlobalService>().attributes;
    for (int i = 0; i < 20; ++i)
        Mgr().DropItem({}, 990001);
    // All 20 arrive, so the chance the battle starts with lets each drop through.
    EXPECT_EQ(items.Count(), 20);
    // With chance 0 only a draw of exactly 0 drops: one in 2^23.
    global.SetValue(GameConfig::Enum::AttributeGlobal::PRE_DROP_EXP, 0.0f);
    for (int i = 0; i < 20; ++i)
        Mgr().DropItem({}, 990001);
    EXPECT_EQ(items.Count(), 20);
    // Other kinds ignore the chance.
    Mgr().DropItem({}, 990002);
    EXPECT_EQ(items.Count(), 21);
}

// An item made directly has neither flag set. DropItem adds them by kind, which the two rows show
// in opposite combinations.
TEST_F(UnitRecipesTest, ItemsKnowTheirDistanceAndDroppedOnesTheirPickAndTips) {
    Service<HeroService>().heroPosition = {1.0f, 1.0f};
    const int made = Mgr().CreateItem({4.0f, 5.0f}, 990001);
    const auto& item = Pools().ItemPool->Get(made);
    EXPECT_EQ(item.entity, made);
    EXPECT_EQ(item.id, 990001);
    // The distance is kept squared: 3 across and 4 up give 9 + 16 = 25, not 5. Whatever compares
    // it with a range has to square that range too.
    EXPECT_EQ(item.distance, 25.0f);
    EXPECT_FALSE(item.isAutoPick);
    EXPECT_FALSE(item.hasTips);
    EXPECT_TRUE(Pools().SpriteInstancePool->Has(made));
    struct Case {
        int id;
        bool autoPick;
        bool tips;
    };
    auto& items = Mgr().World().GetFilter<Element::ItemComponent>();
    for (const Case c : {Case{990001, false, true}, Case{990002, true, false}}) {
        Mgr().DropItem({}, c.id);
        // DropItem gives no id back, so the newest item is taken from the end of the filter's
        // list.
        const auto& dropped = Pools().ItemPool->Get(items.Dense()[items.Count() - 1]);
        EXPECT_EQ(dropped.isAutoPick, c.autoPick) << c.id;
        EXPECT_EQ(dropped.hasTips, c.tips) << c.id;
    }
}

// Sets a follower's three links apart: its skills act for the hero, it moves after the hero, and
// its own removal is tied to the skill that called it.
TEST_F(UnitRecipesTest, FollowerSkillsActForTheCasterAndItFollowsItsOwner) {
    const int hero = Mgr().CreateHero();
    const int summon = Mgr().AddSkill(Pistol, hero, -1, nullptr);
    std::vector<int> skills;
    const int follower = Mgr().CreateFollower(990001, {2.0f, 0.0f}, hero, hero, summon, skills);
    // The row names the same skill twice, and that makes two separate skills.
    ASSERT_EQ(skills.size(), 2u);
    for (int skill : skills) {
        EXPECT_EQ(Pools().SkillPool->Get(skill).casterEntity, hero);
        EXPECT_EQ(Pools().SkillPool->Get(skill).parent, follower);
    }
    const auto& follow = Pools().FollowPool->Get(follower);
    EXPECT_EQ(follow.target, hero);
    EXPECT_EQ(follow.speed, 5.0f);
    EXPECT_EQ(follow.offset, glm::vec2(-1.0f, 0.5f));
    EXPECT_EQ(Pools().CasterPool->Get(follower).parent, summon);
    // A follower has no attribute set of its own, so code that reads a caster's attributes has to
    // allow for null here.
    EXPECT_EQ(Pools().CasterPool->Get(follower).attributes, nullptr);
    EXPECT_EQ(Pools().RefPool->Get(summon).count, 1);
    // The row's scale of 0 is read as 1, as it is for monsters.
    EXPECT_EQ(Pools().TransformPool->Get(follower).scale, glm::vec2(1.0f));
}

// Four monsters, one fit to be found: the others are too far off, neutral, or being removed.
TEST_F(UnitRecipesTest, RandomMonsterIsALiveMonsterInTheBox) {
    const int near = Mgr().CreateMonster({0.0f, 0.0f}, 990001, {});
    Mgr().CreateMonster({40.0f, 40.0f}, 990001, {});
    Mgr().CreateMonster({0.0f, 0.0f}, 990003, {});
    const int dying = Mgr().CreateMonster({0.0f, 0.0f}, 990001, {});
    Frames(1);
    // Marked after the frame has run, so it is the mark and not a late arrival that keeps this
    // monster out.
    Mgr().SetDirty(dying, false);
    int found = -1;
    // The pick is random, so several draws give a wrong candidate more chances to show itself.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(
            Mgr().GetRandomMonster(BroadPhasePhysic2D::AABBStruct({2.0f, 2.0f}, {0.0f, 0.0f}, 0.0f), found));
        EXPECT_EQ(found, near);
    }
    EXPECT_FALSE(
        Mgr().GetRandomMonster(BroadPhasePhysic2D::AABBStruct({1.0f, 1.0f}, {-20.0f, 0.0f}, 0.0f), found));
    // A failed search sets the result to 0 and not to -1, so callers must go by the return value.
    EXPECT_EQ(found, 0);
}

// Walks through the values derived in the hero's set. The steps build on each other: the maximum
// of 150 from the first is what the later fraction is measured against.
TEST_F(UnitRecipesTest, HeroSetDerivesItsMaximumAndReportsItsHitPoints) {
    const int hero = Mgr().CreateHero();
    Attributes& set = *Pools().CasterPool->Get(hero).attributes;
    std::vector<float> fractions;
    // Declared after the list its handler writes to, so the subscription is the first of the two
    // to be destroyed.
    auto sub = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnHeroHPChange,
                                                      [&](float f) { fractions.push_back(f); });
    // A raised maximum raises the current hit points by as much.
    set.SetValue(GameConfig::Enum::Attribute::EXT_PRE_HP, 0.5f);
    // 100 * (1 + 0.5) = 150. The current value was full at 100 and gains the same 50.
    EXPECT_EQ(set.GetValue<float>(AttrCharMap::MAX_HP), 150.0f);
    EXPECT_EQ(set.GetValue<float>(AttrCharMap::HP), 150.0f);
    set.SetValue<float>(AttrCharMap::HP, 75.0f);
    EXPECT_EQ(fractions.back(), 0.5f);
    // Hit protection counts down and with it the protected flag.
    set.SetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL, 0.1f);
    // 0.05 s of the 0.1 s is left, so the flag still holds. The next update uses up the rest, and
    // the flag is read after one more of zero length.
    set.Update(0.05f);
    EXPECT_TRUE(set.GetValue<bool>(AttrCharMap::IS_DAMAGE_PROTECTED));
    set.Update(0.1f);
    set.Update(0.0f);
    EXPECT_FALSE(set.GetValue<bool>(AttrCharMap::IS_DAMAGE_PROTECTED));
    // Coins the battle rewards grow by the hero's coin bonus.
    set.SetValue(GameConfig::Enum::Attribute::EXT_PRE_COIN, 0.5f);
    host.GetGameService()->GetStatisticsService()->RewardItem(StatisticsService::COIN, 10);
    // 10 * (1 + 0.5) = 15.
    EXPECT_EQ(host.GetGameService()->GetStatisticsService()->Coin(), 15);
    // With no maximum left the display hears 0, not a fraction that is no number.
    set.SetValue(GameConfig::Enum::Attribute::EXT_PRE_HP, -1.0f);
    ASSERT_EQ(set.GetValue<float>(AttrCharMap::MAX_HP), 0.0f);
    set.SetValue<float>(AttrCharMap::HP, 10.0f);
    EXPECT_EQ(fractions.back(), 0.0f);
}

// Two bosses are needed to tell a death that leaves another standing from the one that ends the
// phase.
TEST_F(UnitRecipesTest, TheLastBossDeathEndsTheBossPhase) {
    std::vector<GameProcedure::GameProcedureDefine> changes;
    std::vector<GameEvents::BattleEventStruct::BossHPChange> reports;
    auto& bus = engine::EventBus::Instance();
    auto change = bus.Subscribe(GameEvents::BattleEvent::Get().ChangeProcedure,
                                [&](GameProcedure::GameProcedureDefine p) { changes.push_back(p); });
    auto hp =
        bus.Subscribe(GameEvents::BattleEvent::Get().OnBossHPChange,
                      [&](const GameEvents::BattleEventStruct::BossHPChange& r) { reports.push_back(r); });
    auto& monsters = Service<MonsterService>();
    // Row 990005 has type 6, which the service counts as a boss.
    const int first = Mgr().CreateMonster({}, 990005, {});
    const int second = Mgr().CreateMonster({}, 990005, {});
    EXPECT_EQ(monsters.BossCount, 2);
    // Setting the hit points to 0 is followed by an update of zero length, so the death is handled
    // without time passing.
    const auto kill = [&](int boss) {
        Attributes& set = *Pools().CasterPool->Get(boss).attributes;
        set.SetValue<float>(AttrCharMap::HP, 0.0f);
        set.Update(0.0f);
    };
    Attributes& set = *Pools().CasterPool->Get(first).attributes;
    EXPECT_TRUE(set.GetValue<bool>(AttrCharMap::IMMUNE_CTRL));
    EXPECT_TRUE(set.GetValue<bool>(AttrCharMap::IS_SPECIAL_MONSTER));
    kill(first);
    // The handler was in place before the bosses were made, so a single report means that creating
    // them sent none.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].max, 300.0f);
    EXPECT_EQ(reports[0].current, 0.0f);
    EXPECT_EQ(reports[0].name, "990005");
    EXPECT_EQ(monsters.BossCount, 1);
    // One boss is still alive, so the phase must not change and the flag must stay off until the
    // second death.
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(monsters.IsSeckill);
    kill(second);
    EXPECT_EQ(changes, std::vector{GameProcedure::GameProcedureDefine::Normal});
    EXPECT_TRUE(monsters.IsSeckill);
    // Both deaths are counted, not just the one that ended the phase.
    EXPECT_EQ(host.GetGameService()->GetStatisticsService()->BossKills(), 2);
}

} // namespace
