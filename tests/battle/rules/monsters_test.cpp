/*
 * Plays the shipped monster rules in a running battle and checks spawning, chasing, rushing, mass
 * kills, boss casting and the end of the boss phase. A test spawns monsters at offsets from the
 * hero, changes an attribute, a service flag or the recorded procedure, advances some frames and
 * then reads the pools, the counters and the log of the probe skills. Killing through the
 * attributes updates the boss count at once, but the entity itself goes in the next frame. The
 * chase direction and the state controller are tested on their own, without a battle.
 */
#include "battle/rules/monsters_fixture.h"

#include "battle/rules/MonsteerSimpleAI.h"
#include "battle/rules/MonsterDirctionJobSystem.h"
#include "battle/rules/MonsterKinds.h"
#include "battle/world/Components.h"
#include "battle/world/GameStatus.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "shell/TimeLineEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace GameComponents;
using GameConfig::Enum::EffectConditionType;
using Define = GameProcedure::GameProcedureDefine;

// These ids match the rows in MonsterRows, where the Type decides the kind. The rows give bosses
// 100 health and the others 10, and the numbers expected below build on that.
constexpr int Normal = 990001;
constexpr int Elite = 990002;
constexpr int Rush = 990003;
constexpr int Boss = 990004;
constexpr int IdleBoss = 990005;
constexpr int Neutral = 990006;
constexpr int BombProof = 990007;
constexpr int Advanced = 990008;

void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST(ChaseDirectionTest, FarMonstersSnapTheirWayAndNearOnesBlendIntoTheExactOne) {
    // Each component of a diagonal of length one.
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* what;
        glm::vec2 offset; // hero minus monster
        float roundThr;
        glm::vec2 expected;
    };
    const glm::vec2 exact = glm::normalize(glm::vec2(1.0f, 0.3f));
    // At distance 1 the weight is 0.5: halfway between the snapped way (1, 0) and the exact one.
    const glm::vec2 half = glm::normalize(glm::vec2(1.0f, 0.0f) + 0.5f * (exact - glm::vec2(1.0f, 0.0f)));
    // Traced for (10, 3): the unit vector is about (0.958, 0.287). Rounded to whole steps it
    // becomes (1, 0); rounded to tenths it becomes (1.0, 0.3), which is then normalised again. The
    // blend weight is 0.5 at distance 1 and has fallen to 0 at sqrt(2), so from there on only the
    // snapped way counts.
    const Case cases[] = {
        {"eight ways far away", {10.0f, 3.0f}, 1.0f, {1.0f, 0.0f}},
        {"a diagonal stays diagonal", {-5.0f, -5.0f}, 1.0f, {-s, -s}},
        {"tenths before normalising", {10.0f, 3.0f}, 0.1f, glm::normalize(glm::vec2(1.0f, 0.3f))},
        {"a half goes to the even tenth",
         {0.95f * 20.0f, std::sqrt(1.0f - 0.95f * 0.95f) * 20.0f},
         0.1f,
         glm::normalize(glm::vec2(1.0f, 0.3f))},
        {"exactly sqrt(2) away the snapped way",
         glm::normalize(glm::vec2(1.0f, 0.3f)) * std::sqrt(2.0f),
         1.0f,
         {1.0f, 0.0f}},
        {"one unit away halfway blended", exact, 1.0f, half},
        {"on top of the hero no way at all", {0.0f, 0.0f}, 1.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Away from the origin, so only the difference between the two positions may matter.
        const glm::vec2 monster(3.0f, -2.0f);
        const glm::vec2 d = ChaseDirection(monster, monster + c.offset, c.roundThr);
        // Normalising a zero vector would divide by zero; the last case, with both at the same
        // spot, has to give a plain zero.
        EXPECT_FALSE(std::isnan(d.x) || std::isnan(d.y)) << c.what;
        ExpectVec(d, c.expected, c.what);
    }
}

class MonstersTest : public MonsterBattle {};

TEST_F(MonstersTest, NewMonstersScaleBySpawnerAndBattleAndBossesCountTillTheyDie) {
    Service<GlobalService>().attributes->SetValue(GameConfig::Enum::AttributeGlobal::PRE_MONSTER_HP, 1.5f);
    const AttrRatio twice[] = {{static_cast<int>(GameConfig::Enum::Attribute::HP), 2.0f}};
    const int monster = Mgr().CreateMonster(HeroAt() + glm::vec2(0.0f, 6.0f), Normal, twice);
    // The row's 10 times the spawner's 2 times the battle's 1.5 makes 30, already in place when
    // CreateMonster returns.
    EXPECT_FLOAT_EQ(Set(monster).GetValue<float>(AttrCharMap::HP), 30.0f);
    EXPECT_FLOAT_EQ(Set(monster).GetValue<float>(AttrCharMap::MAX_HP), 30.0f);
    EXPECT_FALSE(Set(monster).GetValue<bool>(AttrCharMap::IS_SPECIAL_MONSTER));
    EXPECT_TRUE(Set(Spawn(Elite, {0.0f, 6.0f})).GetValue<bool>(AttrCharMap::IS_SPECIAL_MONSTER));
    // An elite is special but no boss, so the count is still zero here. It rises at the boss's
    // spawn, before any frame runs.
    EXPECT_EQ(Service<MonsterService>().BossCount, 0);
    const int boss = Spawn(Boss, {0.0f, 8.0f});
    EXPECT_EQ(Service<MonsterService>().BossCount, 1);
    EXPECT_TRUE(Set(boss).GetValue<bool>(AttrCharMap::IMMUNE_CTRL));
}

TEST_F(MonstersTest, EveryKindHasABehaviourAndOnlyNormalAndAdvancedOnesWrapAroundTheCamera) {
    const int normal = Spawn(Normal, {0.0f, 6.0f});
    const int advanced = Spawn(Advanced, {0.0f, 6.0f});
    const int elite = Spawn(Elite, {0.0f, 6.0f});
    EXPECT_TRUE(Pools().CameraClampPool->Has(normal));
    EXPECT_TRUE(Pools().CameraClampPool->Has(advanced));
    EXPECT_FALSE(Pools().CameraClampPool->Has(elite));
    EXPECT_TRUE(Pools().MonsterDirectionPool->Has(elite));
    // Goes through the numeric values up to NEUTRAL, so a kind numbered above it would not be
    // covered. The behaviours fetched here belong to no monster and are released by hand.
    for (int type = 0; type <= static_cast<int>(GameConfig::Enum::MonsterType::NEUTRAL); ++type) {
        IMonsterBehaviour* behaviour =
            Service<MonsterService>().GetBehaviour(static_cast<GameConfig::Enum::MonsterType>(type));
        EXPECT_NE(behaviour, nullptr) << "type " << type;
        if (behaviour != nullptr)
            behaviour->Release();
    }
}

TEST_F(MonstersTest, ChasersWalkTheJobsWayAndAMonsterOwnsEachOfItsSkillsOnce) {
    // Skills that never end are still there after thirty frames, so their owners can be counted.
    skillProbes.length = -1;
    // This row is used because it has a skill; the row of the plain monster lists none here.
    const int chaser = Spawn(BombProof, {0.0f, 6.0f});
    const int boss = Spawn(Boss, {0.0f, 9.0f});
    const glm::vec2 start = Pools().TransformPool->Get(chaser).position;
    Frames(30);
    const glm::vec2 now = Pools().TransformPool->Get(chaser).position;
    EXPECT_LT(now.y, start.y) << "it walks down toward the hero";
    ExpectVec(Pools().MonsterDirectionPool->Get(chaser).direction, {0.0f, -1.0f}, "straight down");
    ExpectVec(Set(chaser).GetValue<glm::vec2>(AttrCharMap::DIRECTION), {0.0f, -1.0f}, "faces the hero");
    int owned = 0;
    int bossOwned = 0;
    // Counts the skill entities by caster. The chaser has one skill in its row and must still have
    // one after thirty frames, not one for each frame.
    for (int e : Mgr().World().GetFilter<Skill::SKillComponent>().Entities()) {
        owned += Pools().SkillPool->Get(e).casterEntity == chaser ? 1 : 0;
        bossOwned += Pools().SkillPool->Get(e).casterEntity == boss ? 1 : 0;
    }
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(bossOwned, 0) << "a boss runs its skills only by casting them";
}

TEST_F(MonstersTest, ARushSpendsItsTravelBudgetAndThenCountsAsADeath) {
    const int rush = Spawn(Rush, {4.0f, 0.0f});
    IMonsterBehaviour* behaviour = Pools().MonsterPool->Get(rush).behaviour;
    ASSERT_NE(behaviour, nullptr);
    EXPECT_FALSE(Pools().TransformPool->Get(rush).isFlipX) << "the hero is on its left";
    Common::TransformComponent& transform = Pools().TransformPool->Get(rush);
    Physic2D::RigBodyComponent& body = Mgr().World().GetPool<Physic2D::RigBodyComponent>().Get(rush);
    int updates = 0;
    // The behaviour is driven by hand, with the test moving the body itself. The cap of 100 stops
    // the loop if the budget were never spent.
    while (behaviour->IsEnable() && updates < 100) {
        behaviour->OnUpdate(1.0f / 60.0f, transform, body);
        ++updates;
        transform.position.x -= 0.5f;
    }
    // The first update only notes where it starts; each later one spends the 0.5 moved since.
    EXPECT_EQ(updates, 21);
    // It started 4 to the right of the hero and is now 6.5 to the left, so turning toward the hero
    // would have flipped it.
    EXPECT_FALSE(transform.isFlipX) << "it keeps the facing it was born with";

    // Read before the frame, because the spent rush is removed and counted in that one frame.
    const int kills = Service<StatisticsService>().MonsterKills();
    Frames(1);
    EXPECT_FALSE(Alive(rush));
    EXPECT_EQ(Service<StatisticsService>().MonsterKills(), kills + 1);
}

TEST_F(MonstersTest, AKillAllTakesEveryMonsterInOneFrameAndReportsTheKills) {
    for (int i = 0; i < 28; ++i)
        Spawn(Normal, {std::cos(i * 0.2f) * 6.0f, std::sin(i * 0.2f) * 6.0f});
    Spawn(Elite, {0.0f, 7.0f});
    Spawn(Elite, {0.0f, -7.0f});
    const int neutral = Spawn(Neutral, {7.0f, 0.0f});
    // The four conditions sit on both sides of the real totals. They need 30 and 31 kills, and 2
    // and 3 special kills; the field gives exactly 30 and 2, so the first of each pair fires and
    // the second must not.
    std::map<std::pair<EffectConditionType, int>, bool> fired;
    EffectService& effects = Service<EffectService>();
    for (auto [type, id] : {std::pair{EffectConditionType::KILLS, 990001},
                            {EffectConditionType::KILLS, 990002},
                            {EffectConditionType::SPECIAL_KILLS, 990001},
                            {EffectConditionType::SPECIAL_KILLS, 990002}})
        effects.RegisterCondition({type, id}, [&fired, type, id] { fired[{type, id}] = true; });
    // Lets the service count the monsters before its amount is read.
    Frames(1);
    const int kills = Service<StatisticsService>().MonsterKills();
    EXPECT_EQ(Service<MonsterService>().MonsterAmount, 30) << "neutral objects are not counted";
    std::vector<int> died;
    Service<MonsterService>().OnMonsterDieEvent.Combine([&died](int e) { died.push_back(e); });

    // The event only announces the kill; the deaths happen in the frame that follows.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                      TimeLineEvent::KILL_ALL);
    Frames(1);
    EXPECT_EQ(Service<StatisticsService>().MonsterKills(), kills + 30) << "the neutral object adds no kill";
    // The neutral object raises the death event too, which makes 31 against 30 counted kills.
    EXPECT_EQ(died.size(), 31u);
    EXPECT_FALSE(Alive(neutral));
    EXPECT_EQ(Service<MonsterService>().MonsterAmount, 0);
    EXPECT_TRUE((fired[{EffectConditionType::KILLS, 990001}]));
    EXPECT_FALSE((fired[{EffectConditionType::KILLS, 990002}]));
    EXPECT_TRUE((fired[{EffectConditionType::SPECIAL_KILLS, 990001}]));
    EXPECT_FALSE((fired[{EffectConditionType::SPECIAL_KILLS, 990002}]));
    EXPECT_FALSE(Service<MonsterService>().IsSeckill) << "the flag acts for one frame";
}

TEST_F(MonstersTest, ABombSparesTheImmuneAndANeutralObjectDestroyedAddsNoKill) {
    const int plain = Spawn(Normal, {0.0f, 6.0f});
    const int proof = Spawn(BombProof, {0.0f, -6.0f});
    const int neutral = Spawn(Neutral, {6.0f, 0.0f});
    Frames(1);
    const int kills = Service<StatisticsService>().MonsterKills();
    Service<MonsterService>().IsBomb = true;
    Frames(1);
    EXPECT_FALSE(Alive(plain));
    // Its row has an ImmuneType of 1, which the bomb respects, so the single kill added is the
    // plain monster's.
    EXPECT_TRUE(Alive(proof));
    EXPECT_EQ(Service<StatisticsService>().MonsterKills(), kills + 1);
    EXPECT_FALSE(Service<MonsterService>().IsBomb);
    // Destroyed through its own health this time: the object goes, yet the count stays where the
    // bomb left it.
    Kill(Set(neutral));
    Frames(1);
    EXPECT_FALSE(Alive(neutral));
    EXPECT_EQ(Service<StatisticsService>().MonsterKills(), kills + 1);
}

TEST_F(MonstersTest, MonstersMadeAndRemovedByADeathInTheLoopAreSafe) {
    const int first = Spawn(Normal, {0.0f, 6.0f});
    const int second = Spawn(Normal, {0.0f, -6.0f});
    const int third = Spawn(Normal, {6.0f, 0.0f});
    int made = -1;
    // Runs while the service is still working through the deaths, so one monster is removed and
    // another added in the middle of that loop. It reacts to the first monster only; otherwise
    // further deaths would spawn more.
    Service<MonsterService>().OnMonsterDieEvent.Combine([&](int dying) {
        if (dying == first) {
            Mgr().RemoveMonster(third);
            made = Spawn(Normal, {-6.0f, 0.0f});
        }
    });
    Kill(Set(first));
    Frames(1);
    EXPECT_FALSE(Alive(first));
    EXPECT_FALSE(Alive(third));
    EXPECT_TRUE(Alive(second));
    ASSERT_GE(made, 0);
    // The newcomer has to last through ordinary frames as well, not just the one it was made in.
    Frames(3);
    EXPECT_TRUE(Alive(made));
    // Four were made in all; the first died and the third was removed, which leaves two.
    EXPECT_EQ(Service<MonsterService>().MonsterAmount, 2);
}

TEST_F(MonstersTest, TheHeroLocksOnToTheNearestMonsterWithinTheCamerasHalfHeight) {
    HeroService& hero = Service<HeroService>();
    // Gives the hero a known facing, which is the expected result while no monster is close
    // enough.
    hero.heroAttributes->SetValue<glm::vec2>(AttrCharMap::DIRECTION, glm::vec2(-1.0f, 0.0f));
    Spawn(Normal, {0.0f, 400.0f});
    Frames(2);
    ExpectVec(hero.lockedDirection, {-1.0f, 0.0f}, "none near: the hero's facing");
    // One monster 4 away and one 2 away: the lock must go to the nearer, on the right, although it
    // was made later.
    Spawn(Normal, {0.0f, -4.0f});
    Spawn(Normal, {2.0f, 0.0f});
    Frames(1);
    ExpectVec(hero.lockedDirection, {1.0f, 0.0f}, "the nearest");
}

TEST_F(MonstersTest, ABossCastsOnTheSharedAndOwnCooldownsAndWalksHomeWhenTheHeroDies) {
    const int boss = Spawn(Boss, {0.0f, 9.0f});
    const glm::vec2 home = Pools().TransformPool->Get(boss).position;
    std::vector<int> castFrames;
    int frame = 0;
    std::size_t seen = 0;
    // Twenty seconds at 60 frames a second. With 3 s shared and 5 s of its own, one skill goes at
    // frame 0, the other near 180, and the first again near 360: its own wait ends at 300, but the
    // shared one is still running then.
    for (; frame < 60 * 20; ++frame) {
        Frames(1);
        if (skillProbes.casts.size() > seen) {
            // One frame is noted each time the log grows, so the frames and the casts pair up by
            // index as long as a frame holds one cast.
            seen = skillProbes.casts.size();
            castFrames.push_back(frame);
        }
    }
    ASSERT_GE(castFrames.size(), 4u);
    EXPECT_EQ(castFrames[0], 0) << "both ready at spawn: one is cast at once";
    EXPECT_NE(skillProbes.casts[0], skillProbes.casts[1]) << "the other is the only one ready next";
    for (std::size_t i = 1; i < castFrames.size(); ++i)
        EXPECT_GE(castFrames[i] - castFrames[i - 1], 180) << "the shared 3 s between casts";
    // Six frames of slack over the shared 180, so the second cast must follow promptly.
    EXPECT_LE(castFrames[1] - castFrames[0], 186);
    for (std::size_t i = 0; i < castFrames.size(); ++i)
        for (std::size_t j = i + 1; j < castFrames.size(); ++j)
            if (skillProbes.casts[i] == skillProbes.casts[j]) {
                EXPECT_GE(castFrames[j] - castFrames[i], 300) << "never sooner than its own 5 s";
            }
    EXPECT_EQ(skillProbes.exits, 0) << "a skill that ends by itself is only handed back";
    // Each probe ends after its single update, so every cast has been handed back by now.
    EXPECT_EQ(skillProbes.releases, static_cast<int>(castFrames.size()));

    Kill(*Service<HeroService>().heroAttributes);
    // Moved 4 to the right of its spawn point, so the way home is exactly (-1, 0).
    Pools().TransformPool->Get(boss).position = home + glm::vec2(4.0f, 0.0f);
    Frames(1);
    ExpectVec(Set(boss).GetValue<glm::vec2>(AttrCharMap::DIRECTION), {-1.0f, 0.0f}, "back home");
    const auto& body = Mgr().World().GetPool<Physic2D::RigBodyComponent>().Get(boss);
    // The body may still be at rest in this frame; if it moves, the row's speed of 0.1 must have
    // doubled to 0.2.
    if (body.Velocity != glm::vec2(0.0f)) {
        EXPECT_NEAR(glm::length(body.Velocity), 0.2f, 1e-4f) << "at twice its speed";
    }
}

TEST_F(MonstersTest, ABossTakenByABombOrAKillAllDiesAsAKilledOneAndEndsTheBossPhase) {
    for (bool bomb : {true, false}) {
        const int boss = Spawn(IdleBoss, {0.0f, 9.0f});
        Frames(1);
        // This is only the fixture's own record of the procedure. It turns back to Normal only if
        // the battle announces the change, and that is what is tested.
        procedure = Define::Boss;
        (bomb ? Service<MonsterService>().IsBomb : Service<MonsterService>().IsSeckill) = true;
        Frames(1);
        EXPECT_FALSE(Alive(boss)) << bomb;
        EXPECT_EQ(Service<MonsterService>().BossCount, 0) << bomb;
        EXPECT_EQ(procedure, Define::Normal) << bomb;
        Frames(1); // the clearing after the last boss
    }
}

TEST_F(MonstersTest, ABossWithoutSkillsOnlyChases) {
    const int boss = Spawn(IdleBoss, {0.0f, 9.0f});
    Frames(120);
    // The row has an empty skill list, so the probe log must stay empty while the boss closes in.
    EXPECT_TRUE(skillProbes.casts.empty());
    EXPECT_LT(Pools().TransformPool->Get(boss).position.y, HeroAt().y + 9.0f);
}

TEST_F(MonstersTest, TheLastBossDeathEndsTheBossPhaseClearsTheFieldAndDropsTheFence) {
    skillProbes.length = -1;
    const int first = Spawn(Boss, {0.0f, 9.0f});
    const int second = Spawn(IdleBoss, {0.0f, -9.0f});
    const int minion = Spawn(Normal, {6.0f, 0.0f});
    // The radius of 12 encloses all three monsters, at 9 and 6 from the hero.
    Service<MapService>().SetAirBounds(FenceShape::Circle, glm::vec2(12.0f), HeroAt());
    Frames(2);
    ASSERT_EQ(skillProbes.casts.size(), 1u) << "the first boss is casting a skill that never ends";
    procedure = Define::Boss;
    const int bossKills = Service<StatisticsService>().BossKills();

    // The count drops within this call, before any frame. One boss remains, so the phase, the
    // fence and the minion must all stay.
    Kill(Set(first));
    EXPECT_EQ(Service<MonsterService>().BossCount, 1);
    EXPECT_EQ(procedure, Define::Boss);
    Frames(1);
    EXPECT_FALSE(Alive(first));
    EXPECT_EQ(skillProbes.exits, 1) << "its running skill ends with it";
    EXPECT_EQ(skillProbes.releases, 1);
    EXPECT_TRUE(Alive(minion));
    EXPECT_TRUE(Service<MapService>().HasAirBounds());

    // No frame lies between this kill and the checks: the phase, the fence and the statistics
    // change inside the call, and only the clearing of the field waits for the next frame.
    Kill(Set(second));
    EXPECT_EQ(Service<MonsterService>().BossCount, 0);
    EXPECT_EQ(procedure, Define::Normal);
    EXPECT_FALSE(Service<MapService>().HasAirBounds());
    EXPECT_EQ(Service<StatisticsService>().BossKills(), bossKills + 2);
    Frames(1);
    EXPECT_FALSE(Alive(second));
    EXPECT_FALSE(Alive(minion)) << "every remaining monster dies";
    Frames(1);
    // The second boss had no skill to break off, so the number of exits does not rise.
    EXPECT_EQ(skillProbes.exits, 1);
}

} // namespace

TEST(StateControllerTest, ChangesAmongFiledStatesAndStaysPutForAClassNeverFiled) {
    struct Owner {
        std::vector<std::string> log;
    };
    struct A final : StateBase<Owner> {
        void OnEnter() override { owner->log.push_back("enter A"); }
        void OnExit() override { owner->log.push_back("exit A"); }
        void OnClear() override { owner->log.push_back("clear A"); }
    };
    struct B final : StateBase<Owner> {
        void OnEnter() override { owner->log.push_back("enter B"); }
    };
    struct Never final : StateBase<Owner> {};
    // The states hold a plain pointer to this object. It is declared before the machine and so
    // outlives the states the machine owns.
    Owner owner;
    StateController<Owner> machine;
    auto a = std::make_unique<A>();
    a->owner = &owner;
    auto b = std::make_unique<B>();
    b->owner = &owner;
    auto again = std::make_unique<A>();
    again->owner = &owner;
    EXPECT_TRUE(machine.AddState(std::move(a), true));
    EXPECT_TRUE(machine.AddState(std::move(b), false));
    EXPECT_FALSE(machine.AddState(std::move(again), false)) << "one state per class";
    // The class was never added, so the current state stays A, though its OnExit still runs.
    machine.ChangeState<Never>();
    EXPECT_EQ(machine.Current(), machine.GetState<A>());
    machine.ChangeState<B>();
    EXPECT_EQ(machine.Current(), machine.GetState<B>());
    machine.Clear();
    EXPECT_EQ(machine.Current(), nullptr);
    // Adding A as the start state enters it; the change to Never logs the first exit, the change
    // to B the second exit and the entry into B. Clear reaches A although B is current, and B logs
    // nothing there because it overrides only OnEnter.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"enter A", "exit A", "exit A", "enter B", "clear A"}));
}
