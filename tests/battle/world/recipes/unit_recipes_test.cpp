/*
 * Checks how GameMgr adds and removes skills, effects, buffs and casters, using the rule services
 * with fake behaviours plugged into their factories. The fakes write what happens to them into one
 * global record, `seen`, and the tests compare that record with the entity pools, reference counts
 * and captured log lines. The fixture has to install the service makers before the host is set up
 * and register the fakes after it, because the factories are reached through the host's services.
 * Removals that are deferred show up after a call to Frames().
 */
#include "battle/world/battle_fixture.h"

#include "battle/rules/Attributes.h"
#include "battle/rules/Buff.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/MonsterService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/EcsComponent.h"
#include "config/battle/EffectTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <any>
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
    // Overwritten by each skill start, so it tells about the latest one.
    bool skillFieldsSetAtInit = false;
    int exits = 0;
    int releases = 0;
    int updates = 0;
    // Each effect start adds the size of its list to one of these two vectors, so which vector
    // grew shows which OnInit overload was chosen.
    std::vector<size_t> configParams;
    std::vector<size_t> userParams;
    // Values from every fake condition, in the order they were reported; for the buff reports this
    // is the buff id.
    std::vector<int> tracked;
};
Seen seen;

// Takes over ownership of the raw pointer by wrapping it in a unique_ptr for the shared pool, so
// Self must be heap-allocated, have no other owner and derive from IPoolable. The releases are
// counted here for skills and effects alike.
template <typename Self> void Pool(Self* self) {
    ++seen.releases;
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(self));
}

struct FakeSkill final : ISkillBehaviour, engine::IPoolable {
    void OnInit(const GameConfig::Internal::SkillCfg&, int, int entity, int, const ISkillParams*) override {
        ++seen.skillInits;
        // Looks at the component in the pool instead of at this object, because the question is
        // whether the skill was already linked to its behaviour when OnInit ran.
        seen.skillFieldsSetAtInit = GameMgr::Instance().Pool().SkillPool->Get(entity).behaviour != nullptr;
    }
    void OnExit() override { ++seen.exits; }
    void Release() override { Pool(this); }
    void Clear() override {}
};

struct FakeEffect final : IEffectBehaviour, engine::IPoolable {
    void OnInit(int, int, int, int, float, const EffectParamList& user) override {
        seen.userParams.push_back(user.size());
    }
    // Chosen when the effect's configuration row carries parameters of its own; the overload above
    // gets the run-time list.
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
    void OnInit(int, EffectConditionType t, std::function<void()> a) override {
        type = t;
        action = std::move(a);
    }
    bool IsTrigger() override { return true; }
    // any_cast throws std::bad_any_cast for anything but an int, so each report that reaches a
    // fake condition must carry exactly that type.
    void OnTrack(const std::any& data) override { seen.tracked.push_back(std::any_cast<int>(data)); }
    void OnTriiger() override {
        // The action may be empty: some tests register a condition with nullptr just to record
        // reports, and calling an empty std::function would throw.
        if (action) {
            action();
        }
    }
    EffectConditionType GetCondType() const override { return type; }
    // Does not go through Pool, so conditions add nothing to seen.releases and the tests can count
    // skill and effect releases exactly.
    void Release() override {}
    void Clear() override {}
    EffectConditionType type{};
    std::function<void()> action;
};

// Carries no data, since the tests look at the length of the parameter list and not at its
// contents.
struct Marker final : IEffectParams {};

// A running battle with the rule services and fake kinds for skills, effects and conditions.
class UnitRecipesTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        ConfigMgr::Instance().Active();
        GameService::SetMaker(GameService::Slot::GlobalService,
                              [] { return std::make_unique<GlobalService>(); });
        GameService::SetMaker(GameService::Slot::HeroService, [] { return std::make_unique<HeroService>(); });
        GameService::SetMaker(GameService::Slot::MonsterService,
                              [] { return std::make_unique<MonsterService>(); });
        GameService::SetMaker(GameService::Slot::SkillService,
                              [] { return std::make_unique<SkillService>(); });
        GameService::SetMaker(GameService::Slot::EffectService,
                              [] { return std::make_unique<EffectService>(); });
        GameService::SetMaker(GameService::Slot::BulletService,
                              [] { return std::make_unique<BulletService>(); });
        // From here on Service<T>() can find the services, so the makers above must already be set
        // and the factory registrations below must follow.
        host.SetUp();
        // The record is global and outlives a test, so it is emptied here before any fake is
        // registered.
        seen = Seen{};
        Service<SkillService>().SkillFactory().Register<FakeSkill>(SkillType::WEAPON);
        Effects().EffectFactory().Register<FakeEffect>(EffectType::DAMAGE);
        // The two buff kinds let tests listen for reports; KILLS is the condition that BuffRow
        // attaches to a buff.
        for (auto type :
             {EffectConditionType::GET_BUFF, EffectConditionType::REMOVE_BUFF, EffectConditionType::KILLS})
            Effects().ConditionFactory().Register<FakeCondition>(type);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the host goes while the base fixture's world is still up.
        host.Clear();
        BattleFixture::TearDown();
    }
    // Dereferences the lookup unchecked, so T must be one of the services given a maker in SetUp.
    template <typename T> T& Service() { return *host.GetGameService()->GetService<T>(); }
    EffectService& Effects() { return Service<EffectService>(); }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    int SkillCount() { return Mgr().World().GetFilter<Skill::SKillComponent>().Count(); }

    int Caster(float hp = 10.0f) {
        const int e = Mgr().World().NewEntity();
        auto& caster = Pools().CasterPool->Add(e);
        caster.attributes = Attributes::New();
        caster.attributes->AddAttribute<float>(AttrCharMap::HP, hp);
        // Liveness is tied to a formula, so the initial true does not decide it alone:
        // Caster(0.0f) serves as the dead caster in the refusal test.
        caster.attributes->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
        return e;
    }
    int Hero() {
        const int e = Caster();
        // There is one hero at a time; a second call would make the newer caster the hero.
        Service<HeroService>().heroEntity = e;
        return e;
    }
    // Builds a row with buff id 7, an interval of 1 and one DAMAGE effect. `overlays` caps how
    // many copies a target may hold, `immediate` asks for one update on adding.
    static GameConfig::Internal::EffectBuffCfg BuffRow(int overlays, bool immediate = false,
                                                       bool withCondition = false) {
        std::optional<GameConfig::Struct::EffectCondition> cond;
        // Without this the optional stays empty and the buff has no condition that ends it.
        if (withCondition)
            cond.emplace(EffectConditionType::KILLS, 1);
        return GameConfig::Internal::EffectBuffCfg(7, 3.0f, 1.0f, immediate, overlays, 0,
                                                   {EffetInfo(EffectType::DAMAGE, 1, {})}, false, cond);
    }
    // Returns the caster's own list by reference, so later adds and exits show in it.
    std::vector<Buff*>& Buffs(int target, int id) { return Pools().CasterPool->Get(target).buffs[id]; }

    EcsComponent host;
};

// Must be the id of a weapon skill in the loaded configuration; the log texts expected below
// contain both this number and the skill's name.
constexpr int Pistol = 1001;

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
        // Taken anew for each case, after all casters exist, so a refused call that left a
        // half-made entity behind would show as a difference.
        const int before = Mgr().World().AliveCount();
        EXPECT_EQ(Mgr().AddSkill(Pistol, c.caster, c.owner, nullptr), -1);
        EXPECT_EQ(Mgr().World().AliveCount(), before);
    }
    EXPECT_EQ(seen.skillInits, 0);
}

TEST_F(UnitRecipesTest, AddSkillLinksTheSkillToItsOwnerAfterTheBehaviourStarts) {
    const int caster = Caster();
    const int follower = Caster();
    const int own = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    const int carried = Mgr().AddSkill(Pistol, caster, follower, nullptr);
    ASSERT_GE(own, 0);
    ASSERT_GE(carried, 0);
    EXPECT_EQ(seen.skillInits, 2);
    // The behaviour is still null while OnInit runs and is set by the time AddSkill returns, so
    // OnInit cannot rely on finding itself in the pool.
    EXPECT_FALSE(seen.skillFieldsSetAtInit);
    const auto& skill = Pools().SkillPool->Get(carried);
    EXPECT_EQ(skill.casterEntity, caster);
    EXPECT_EQ(skill.parent, follower);
    EXPECT_EQ(skill.id, Pistol);
    EXPECT_NE(skill.behaviour, nullptr);
    EXPECT_EQ(Pools().SkillPool->Get(own).parent, caster);
    // References follow the parent, not the caster: both skills name this caster, but the carried
    // one counts for the follower, which leaves 1 here.
    EXPECT_EQ(Pools().RefPool->Get(caster).count, 1);
    EXPECT_EQ(Pools().ParentPool->Get(carried).parent, follower);
}

TEST_F(UnitRecipesTest, SkillOfAKindWithoutAClassIsMadeWithoutBehaviour) {
    // Drops the fixture's fake too, so WEAPON has no class. Unlike an effect of an unknown kind,
    // which is refused, the skill is still created and the error is logged.
    Service<SkillService>().SkillFactory().Clear();
    engine::log::Capture capture;
    const int skill = Mgr().AddSkill(Pistol, Caster(), -1, nullptr);
    ASSERT_GE(skill, 0);
    EXPECT_EQ(Pools().SkillPool->Get(skill).behaviour, nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:"), 1);
}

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
    // Two skills match but the removal is logged once, whereas each add above logged its own line.
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "移除技能:手枪等级:ID:1001"), 1);
    EXPECT_TRUE(Pools().SkillPool->Get(first).isDirty);
    EXPECT_TRUE(Pools().SkillPool->Get(second).isDirty);
    // Same skill id but another caster, so removal by id must leave it alone.
    EXPECT_FALSE(Mgr().IsDirty(foreign));
    EXPECT_EQ(seen.exits, 2);

    // The deferred removal waits for the delay system.
    const int later = Mgr().AddHeroSkill(Pistol);
    Mgr().RemoveHeroSkill(later);
    EXPECT_FALSE(Mgr().IsDirty(later));
    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(later));
}

TEST_F(UnitRecipesTest, CreateEffectInitialisesWithConfiguredOrRunTimeParameters) {
    const int caster = Caster();
    const int skill = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    const EffectParamList params{std::make_shared<Marker>()};
    // The row has one parameter of its own, which wins over the run-time list passed along with
    // it. The next effect has an empty row and so receives `params`, giving one entry of size 1 in
    // each vector.
    const int configured = Mgr().CreateEffect(
        EffetInfo(EffectType::DAMAGE, 4, {EffetParam(GameConfig::Enum::EffectParamType::VALUE, 2)}), caster,
        caster, skill, 1.0f, params);
    const int plain =
        Mgr().CreateEffect(EffetInfo(EffectType::DAMAGE, 5, {}), caster, caster, skill, 1.0f, params);
    ASSERT_GE(configured, 0);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(seen.configParams, std::vector<size_t>{1});
    EXPECT_EQ(seen.userParams, std::vector<size_t>{1});
    const auto& effect = Pools().EffectPool->Get(plain);
    EXPECT_EQ(effect.id, 5);
    EXPECT_EQ(effect.casterEntity, caster);
    EXPECT_EQ(effect.parent, skill);
    // Both effects have the skill as parent, and each adds one reference.
    EXPECT_EQ(Pools().RefPool->Get(skill).count, 2);
}

TEST_F(UnitRecipesTest, CreateEffectIsRefusedWhenAnyPartyIsRemovedOrTheKindHasNoClass) {
    const int caster = Caster();
    const int gone = Caster();
    Mgr().SetDirty(gone, false);
    const EffetInfo damage(EffectType::DAMAGE, 1, {});
    const int before = Mgr().World().AliveCount();
    // The removed entity takes each of the three entity positions in turn, with valid ones in the
    // other two.
    EXPECT_EQ(Mgr().CreateEffect(damage, gone, caster, caster, 1.0f, {}), -1);
    EXPECT_EQ(Mgr().CreateEffect(damage, caster, gone, caster, 1.0f, {}), -1);
    EXPECT_EQ(Mgr().CreateEffect(damage, caster, caster, gone, 1.0f, {}), -1);
    engine::log::Capture capture;
    EXPECT_EQ(Mgr().CreateEffect(EffetInfo(EffectType::SUCK, 1, {}), caster, caster, caster, 1.0f, {}), -1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "未找到类型ID:SUCK"), 1);
    // One comparison covers all four refusals: none may leave an entity behind.
    EXPECT_EQ(Mgr().World().AliveCount(), before);
}

TEST_F(UnitRecipesTest, BuffsStopAtTheirOverlaysAndReportOnTheHero) {
    const int hero = Hero();
    Effects().RegisterCondition({EffectConditionType::GET_BUFF, 1}, nullptr);
    Effects().RegisterCondition({EffectConditionType::REMOVE_BUFF, 1}, nullptr);
    const auto row = BuffRow(2);
    // Three adds against a cap of 2: the third is dropped without a report, hence two buffs and
    // two sevens.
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
    // The row is not immediate and no frame has run, so the effect has started but not updated.
    EXPECT_EQ(seen.updates, 0);

    // Once one has left, the next is accepted.
    Buff* first = Buffs(hero, 7)[0];
    // The exit takes the buff out of the target's list, which frees a place under the cap. It also
    // reports REMOVE_BUFF, adding a third 7 after the two from the adds.
    first->OnExit();
    EXPECT_EQ(seen.tracked, (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(seen.exits, 1);
    EXPECT_EQ(Buffs(hero, 7).size(), 1u);
    Mgr().AddBuff(row, 3.0f, hero, hero, hero, 1.0f, {});
    EXPECT_EQ(Buffs(hero, 7).size(), 2u);
}

TEST_F(UnitRecipesTest, ImmediateBuffRunsOnceAndItsConditionEndsIt) {
    const int monster = Caster();
    Mgr().AddBuff(BuffRow(1, true, true), 3.0f, monster, monster, monster, 1.0f, {});
    ASSERT_EQ(Buffs(monster, 7).size(), 1u);
    // No frame has run, so this update came from AddBuff itself.
    EXPECT_EQ(seen.updates, 1);
    // Not the hero: nothing reported.
    EXPECT_TRUE(seen.tracked.empty());
    // The fake fires on any report, whatever its value. That stops the buff but leaves it in the
    // list, where the next line still finds it.
    Effects().TrackCondition(EffectConditionType::KILLS, 3);
    EXPECT_FALSE(Buffs(monster, 7)[0]->isRunning);
}

TEST_F(UnitRecipesTest, RemovingACasterClearsItsBuffsWithoutReports) {
    const int hero = Hero();
    Effects().RegisterCondition({EffectConditionType::REMOVE_BUFF, 1}, nullptr);
    Mgr().AddBuff(BuffRow(2, false, true), 3.0f, hero, hero, hero, 1.0f, {});
    Mgr().AddBuff(BuffRow(2, false, true), 3.0f, hero, hero, hero, 1.0f, {});
    // Read after the adds, so the difference counts just what the removal gives back: one effect
    // behaviour per buff.
    const int releasesBefore = seen.releases;
    Mgr().RemoveCaster(hero);
    EXPECT_TRUE(Pools().CasterPool->Get(hero).buffs.empty());
    EXPECT_EQ(seen.exits, 2);
    EXPECT_EQ(seen.releases - releasesBefore, 2);
    // A REMOVE_BUFF condition is listening, and a buff that exits by itself would have reached it;
    // clearing the whole caster must stay silent.
    EXPECT_TRUE(seen.tracked.empty());
    EXPECT_TRUE(Mgr().IsDirty(hero));
    // Their removal conditions are gone: a kill report reaches nothing.
    Effects().TrackCondition(EffectConditionType::KILLS, 1);
    EXPECT_TRUE(seen.tracked.empty());
}

// The removal of a caster with two skills, as the skill system finishes it.
TEST_F(UnitRecipesTest, CasterGoesOnlyAfterBothSkillsOverThreeFrames) {
    const int caster = Caster();
    const int first = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    const int second = Mgr().AddSkill(Pistol, caster, -1, nullptr);
    Mgr().RemoveCaster(caster);
    // One reference for each skill still attached; the caster has to wait until this falls to
    // zero.
    EXPECT_EQ(Pools().DirtyPool->Get(caster).refCount, 2);
    EXPECT_FALSE(Mgr().IsDirty(first));

    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(first));
    EXPECT_TRUE(Mgr().IsDirty(second));

    for (int child : {first, second}) {
        // Plays the part of the skill system by hand: the caster's reference is dropped first,
        // then the child is deleted. The count goes from 2 to 1 to 0, with a frame after each
        // step.
        Mgr().RemoveRef(caster, child);
        Mgr().Delete(child);
        Frames(1);
    }
    EXPECT_EQ(SkillCount(), 0);
    EXPECT_EQ(Pools().DirtyPool->Get(caster).refCount, 0);
    // Each skill's behaviour went back to the pool exactly once.
    EXPECT_EQ(seen.releases, 2);
}

} // namespace
