/*
 * Fires bullets from a generated table and checks their hits, bounces, lifetimes, blocking, exit
 * effects and paths. Each table row changes a few fields of one default row, so a test sees a
 * single feature at work. Contacts are delivered by calling the behaviour's collision methods
 * directly, which keeps the counts independent of the physics; frames then move the bullets and
 * take out the ended ones. Effects show up in the probe log, where the IDs tell hit effects from
 * exit effects. The view bounds and the random seed are set before each test.
 */
#include "rules_fixture.h"

#include "battle/rules/BulletNormal.h"
#include "battle/rules/BulletService.h"
#include "battle/rules/BulletSystem.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using GameComponents::Physic2D::RigBodyComponent;
using GameConfig::Enum::BulletMoveType;
using nlohmann::json;

constexpr float Dt = 1.0f / 60.0f;

// A bullet row with the given fields changed: by default a shapeless bullet that stands still, hits
// without limit on first contact and starts probe effect 1, and never ends by itself.
json BulletRow(int id, json changes) {
    json row = {{"ID", id},
                {"Name", "test"},
                {"Type", 0},
                {"Res", {{"Type", 0}, {"ID", "bullet_pistol"}}},
                {"Shape", 0},
                {"Scale", 1},
                {"Mass", 1},
                {"ShapeSize", {{"x", 0}, {"y", 0}}},
                {"CollistionType", 1},
                {"HitEffects", json::array({{{"Type", 17}, {"ID", 1}, {"Params", json::array()}}})},
                {"DestroyEffects", json::array()},
                {"Skills", json::array()},
                {"EffectDelayTime", 0},
                {"IsFlipX", false},
                {"Moment", false},
                {"BlockBullet", false},
                {"BeBlocked", false},
                {"EnterAnim", ""},
                {"SubType", 0},
                {"EnterSound", ""},
                {"HitSound", ""},
                {"RemoveSound", ""},
                {"MoveType", 0},
                {"MoveParams", json::array()},
                {"AutoWarnSize", false},
                {"Speed", 0},
                {"RotateSpeed", 0},
                {"MaxDistance", 0},
                {"MaxEffectTimes", -1},
                {"EffectInterval", 0},
                {"MaxDuration", 0},
                {"RefType", 0},
                {"Reflect", 0},
                {"Transmit", 0}};
    // Rows without changes pass empty braces, which become a JSON null and not an object; update
    // would throw on that.
    if (changes.is_object()) {
        // Replaces whole top-level fields: a changed list takes the place of the default one and
        // is not merged with it. A misspelt name is added silently and leaves the default in
        // force.
        row.update(changes);
    }
    return row;
}

// The IDs count up from the first one, so NoHits is 990102. Adding a name in the middle moves
// those after it, which does no harm as long as the table and the tests both use the names.
enum Row : int {
    Plain = 990101,
    NoHits,
    ThreeHits,
    Staying,
    Bouncing,
    TwoBounces,
    Timed,
    Moment,
    MomentLater,
    Blocker,
    Blockable,
    Exiting,
    Straight,
    ScreenBounce,
    Follow,
    CenCurve,
    Gyration,
    Parabola,
    Spiral,
    Wheel,
    WheelNoBack,
    WheelNoLimit,
    Curve,
    Snake,
    WheelLocked,
    Warned,
};

json BulletRows() {
    // Exit effects get ID 2 where the default hit effect has ID 1, so the probe log can tell which
    // of them ran.
    const json probe2 = json::array({{{"Type", 17}, {"ID", 2}, {"Params", json::array()}}});
    json rows = json::array({
        BulletRow(Plain, {}),
        BulletRow(NoHits, {{"MaxEffectTimes", 0}}),
        BulletRow(ThreeHits, {{"MaxEffectTimes", 3}}),
        BulletRow(Staying, {{"CollistionType", 2}, {"EffectInterval", 0.5}}),
        BulletRow(Bouncing, {{"RefType", 1}}),
        BulletRow(TwoBounces, {{"RefType", 1}, {"Reflect", 2}}),
        BulletRow(Timed, {{"MaxDuration", 0.5}}),
        BulletRow(Moment, {{"Shape", 1}, {"Moment", true}}),
        BulletRow(MomentLater, {{"Shape", 1}, {"Moment", true}, {"EffectDelayTime", 0.1}}),
        BulletRow(Blocker, {{"BlockBullet", true}}),
        BulletRow(Blockable, {{"BeBlocked", true}, {"DestroyEffects", probe2}}),
        BulletRow(Exiting, {{"DestroyEffects", probe2}}),
        BulletRow(Straight, {{"MoveType", 2}, {"Speed", 6}}),
        BulletRow(ScreenBounce, {{"MoveType", 2}, {"Speed", 30}, {"RefType", 2}, {"Reflect", 3}}),
        BulletRow(Follow, {{"MoveType", 10}}),
        BulletRow(CenCurve, {{"MoveType", 6}, {"Speed", 4}}),
        BulletRow(Gyration, {{"MoveType", 4}, {"Speed", 10}}),
        BulletRow(Parabola, {{"MoveType", 3}, {"Speed", 9.8}, {"MoveParams", {9.8}}}),
        BulletRow(Spiral, {{"MoveType", 12}, {"Speed", 2}}),
        BulletRow(Wheel, {{"MoveType", 1}, {"Speed", 3}, {"MaxDuration", 2}}),
        BulletRow(WheelNoBack,
                  {{"MoveType", 1}, {"Speed", 3}, {"MaxDuration", 2}, {"MoveParams", {2, 0.25, 0}}}),
        BulletRow(WheelNoLimit, {{"MoveType", 1}, {"Speed", 3}}),
        BulletRow(Curve, {{"MoveType", 5}}),
        BulletRow(Snake, {{"MoveType", 11}}),
        BulletRow(WheelLocked, {{"MoveType", 8}}),
        BulletRow(Warned, {{"MoveType", 2}, {"Speed", 6}, {"WarnRes", {{"Type", 0}, {"ID", "hit_spark"}}}}),
    });
    return rows;
}

class Bullets : public RulesBattle {
protected:
    static void SetUpTestSuite() {
        static const std::filesystem::path root =
            RulesAssetsWith("bullet_assets", {{"inbullet", BulletRows()}});
        UseAssetsOf(root);
    }
    // Adds the services and the system that Fire, the view bounds and the bullet movement rely on.
    void AddMakers() override {
        GameService::SetMaker(GameService::Slot::BulletService,
                              [] { return std::make_unique<BulletService>(); });
        GameService::SetMaker(GameService::Slot::CameraService,
                              [] { return std::make_unique<CameraService>(); });
        GameRootSystems::SetMaker("BulletSystem",
                                  [] { return std::make_unique<GameSystems::BulletSystem>(); });
    }
    void SetUp() override {
        RulesBattle::SetUp();
        // Some movements draw random numbers; a fixed seed makes each run take the same path.
        MathHelper::random.InitState(5);
        hero = Hero();
        Pools().TransformPool->Add(hero).position = glm::vec2(0.0f);
        Pools().CasterPool->Get(hero).camp = GameComponents::Element::CharacterCamp::HERO;
        // A view from -1 to 1 on both axes, with a size equal to half its edge length. The screen
        // bounce test counts on these edges.
        BroadPhasePhysic2D::AABBStruct view;
        view.Min = glm::vec2(-1.0f);
        view.Max = glm::vec2(1.0f);
        view.Size = glm::vec2(1.0f);
        Service<CameraService>().SetCameraBounds(view);
    }
    template <typename S> S& Service() { return *host.GetGameService()->GetService<S>(); }

    // The caster value -2 stands for the hero, because a member variable cannot be a default
    // argument. A test passes another entity to have a bullet that belongs to a monster.
    int Fire(int row, glm::vec2 position = glm::vec2(0.0f), glm::vec2 direction = {0.0f, 1.0f},
             int caster = -2) {
        // Starts from the attributes the service makes for the row and changes just the place and
        // the direction.
        BulletAttribute attributes = Service<BulletService>().NewAttributes(row);
        attributes.position = position;
        attributes.direction = direction;
        const int by = caster == -2 ? hero : caster;
        return Mgr().CreateBullet(row, by, by, -1, 1.0f, attributes);
    }
    // The cast is unchecked and the pool entry must exist, so use it while the bullet is alive and
    // not after a frame that may have taken it out.
    BulletNormal& Behaviour(int bullet) {
        return *static_cast<BulletNormal*>(Pools().BulletPool->Get(bullet).behaviour);
    }
    glm::vec2 At(int entity) { return Pools().TransformPool->Get(entity).position; }
    // A caster with a place in the world and the monsters' camp.
    int Monster() {
        const int e = Caster();
        Pools().TransformPool->Add(e);
        Pools().CasterPool->Get(e).camp = GameComponents::Element::CharacterCamp::MONSTER;
        return e;
    }
    // The default normal points down, against a bullet flying up, so that a bounce turns it
    // straight round.
    static BroadPhasePhysic2D::ContactInfo Contact(glm::vec2 normal = {0.0f, -1.0f}) {
        BroadPhasePhysic2D::ContactInfo info;
        info.Normal = normal;
        info.Hit = true;
        return info;
    }
    // A bullet counts as gone once it is marked dirty, even if its pool entry is still there.
    bool Gone(int bullet) { return !Pools().BulletPool->Has(bullet) || Mgr().IsDirty(bullet); }

    int hero = -1;
};

TEST_F(Bullets, HitsCountUpToTheLimitAndZeroMeansNone) {
    struct Case {
        const char* name;
        int row;
        int effects;
        bool ends;
    };
    const Case cases[] = {
        {"no hits", NoHits, 0, false}, {"unlimited", Plain, 5, false}, {"three", ThreeHits, 3, true}};
    for (const Case& c : cases) {
        // The log is shared by the cases, so each one starts from zero.
        probes = ProbeLog{};
        const int bullet = Fire(c.row);
        const int monster = Monster();
        // Five contacts with the same monster: a limit of 0 gives no effect but leaves the bullet
        // alive, -1 gives all five, and 3 stops after the third and ends the bullet.
        for (int i = 0; i < 5; ++i)
            Behaviour(bullet).OnEnterCollistion(monster, "Monster", Contact());
        EXPECT_EQ(probes.inits, c.effects) << c.name;
        Frames(1);
        EXPECT_EQ(Gone(bullet), c.ends) << c.name;
    }
}

TEST_F(Bullets, ContinuedContactCountsOncePerIntervalForTheWholeBullet) {
    const int bullet = Fire(Staying);
    const int monsters[] = {Monster(), Monster(), Monster()};
    const auto touchAll = [&] {
        for (int m : monsters)
            Behaviour(bullet).OnStatyCollistion(m, "Monster", Contact());
    };
    touchAll();
    // All three monsters are hit in the same frame, so the interval does not hold back the second
    // and third.
    EXPECT_EQ(probes.inits, 3);
    // 29 frames are 0.48 s, just under the interval of 0.5 s; with the three frames below it
    // becomes 0.53 s, and all three are hit again.
    for (int frame = 0; frame < 29; ++frame) {
        Frames(1);
        touchAll();
    }
    EXPECT_EQ(probes.inits, 3);
    Frames(3);
    touchAll();
    EXPECT_EQ(probes.inits, 6);
    // First contacts are not throttled, but this row counts continued contact only.
    Behaviour(bullet).OnEnterCollistion(monsters[0], "Monster", Contact());
    EXPECT_EQ(probes.inits, 6);
}

TEST_F(Bullets, BouncesTurnOnTheContactNormalAndTheLimitEndsTheBullet) {
    const int free = Fire(Bouncing);
    const int limited = Fire(TwoBounces);
    const int monster = Monster();
    for (int i = 0; i < 3; ++i)
        Behaviour(free).OnEnterCollistion(monster, "Monster", Contact());
    // Three turns from up give down, up, down.
    EXPECT_EQ(Behaviour(free).Attrs().direction, glm::vec2(0.0f, -1.0f));
    EXPECT_EQ(Behaviour(free).Attrs().reflectTimes, 3);
    // The limit of two lets the first bounce pass; the second one ends the bullet.
    Behaviour(limited).OnEnterCollistion(monster, "Monster", Contact());
    Frames(1);
    EXPECT_FALSE(Gone(limited));
    Behaviour(limited).OnEnterCollistion(monster, "Monster", Contact());
    Frames(1);
    EXPECT_TRUE(Gone(limited));
    EXPECT_FALSE(Gone(free));
}

TEST_F(Bullets, ABulletOutlivesItsCasterByTwoSecondsAndItsDurationGrowsWithTheKeepTimeBonus) {
    const int monster = Monster();
    const int orphan = Fire(Plain, {}, {0.0f, 1.0f}, monster);
    // Marks the caster as gone without touching the bullet, whose remaining time starts here: 119
    // frames are 1.98 s, 122 are 2.03 s.
    Mgr().SetDirty(monster, false);
    Frames(119);
    EXPECT_FALSE(Gone(orphan));
    Frames(3);
    EXPECT_TRUE(Gone(orphan));

    const int plain = Fire(Timed);
    Set(hero).AddAttribute(GameConfig::Enum::Attribute::EXT_PRE_SKILL_KEEP_TIME, 1.0f);
    // Fired after the bonus of 1.0, so it lasts 0.5 x 2 = 1 s. The bullet fired before still ends
    // after half a second, which shows that the bonus is taken in when a bullet is made.
    const int kept = Fire(Timed);
    Frames(32);
    EXPECT_TRUE(Gone(plain));
    EXPECT_FALSE(Gone(kept));
    Frames(30);
    EXPECT_TRUE(Gone(kept));
}

TEST_F(Bullets, AMomentBulletTouchesInItsFirstFrameOnly) {
    auto& bodies = Mgr().World().GetPool<RigBodyComponent>();
    const int moment = Fire(Moment);
    const int later = Fire(MomentLater);
    // The body is what lets a bullet touch others, so its presence shows when contact is possible.
    EXPECT_TRUE(bodies.Has(moment));
    EXPECT_FALSE(bodies.Has(later));
    Frames(2);
    EXPECT_FALSE(bodies.Has(moment));
    // Ten frames in all, or 0.17 s, which is past the delay of 0.1 s.
    Frames(8);
    EXPECT_TRUE(bodies.Has(later));
}

TEST_F(Bullets, ABombEndsTheBlockableBulletsWithTheirExitEffectsOnce) {
    const int blockable = Fire(Blockable);
    const int plain = Fire(Plain);
    Service<BulletService>().IsBomb = true;
    Frames(1);
    EXPECT_TRUE(Gone(blockable));
    EXPECT_FALSE(Gone(plain));
    // One exit effect from the blockable bullet, none from the plain one and no hit effects.
    EXPECT_EQ(probes.ids, std::vector<int>{2});
    // The frame uses the flag up; if it stayed set, bullets fired later would be cleared as well.
    EXPECT_FALSE(Service<BulletService>().IsBomb);
}

TEST_F(Bullets, ABlockingBulletRemovesABlockableOneWithoutHittingIt) {
    const int blocker = Fire(Blocker);
    const int blockable = Fire(Blockable, {}, {0.0f, 1.0f}, Monster());
    const int plain = Fire(Plain, {}, {0.0f, 1.0f}, Monster());
    Behaviour(blocker).OnEnterCollistion(blockable, "MonsterBullet", Contact());
    // Marked within the contact call, without waiting for a frame.
    EXPECT_TRUE(Mgr().IsDirty(blockable));
    Behaviour(blocker).OnEnterCollistion(plain, "MonsterBullet", Contact());
    EXPECT_FALSE(Mgr().IsDirty(plain));
    // Neither bullet has started a hit effect, and the blocked one has not started its exit effect
    // at this point either.
    EXPECT_EQ(probes.inits, 0);
}

TEST_F(Bullets, ExitEffectsStartWhereTheBulletEndsWithTheModificationsOnes) {
    const GameConfig::Struct::EffetInfo extra(GameConfig::Enum::EffectType::MONEY, 3, {});
    // Added before the bullet is fired, and tied to the Exiting row.
    Service<BulletService>().AddModData(GameConfig::Internal::EffectModifyBulletCfg(
        1, {Exiting}, std::nullopt, 0.0f, {}, {}, {}, {}, {extra}));
    const int bullet = Fire(Exiting, {2.0f, 3.0f});
    Mgr().RemoveBullet(bullet);
    // The row's own exit effect comes first, then the one from the modification.
    EXPECT_EQ(probes.ids, (std::vector<int>{2, 3}));
}

// Where each movement has the bullet after some frames, from a seeded generator.
TEST_F(Bullets, EveryMovementFollowsItsPath) {
    struct Case {
        const char* name;
        int row;
        glm::vec2 start;
        glm::vec2 direction;
        // Runs its own number of frames and checks the position; the loop at the end fires and
        // removes the bullet around it.
        std::function<void(int bullet)> check;
    };
    const auto near = [](glm::vec2 a, glm::vec2 b, float tolerance) {
        return glm::length(a - b) <= tolerance;
    };
    const Case cases[] = {
        {"none stays",
         Plain,
         {1.0f, 2.0f},
         {0.0f, 1.0f},
         [&](int b) {
             Frames(30);
             EXPECT_EQ(At(b), glm::vec2(1.0f, 2.0f));
         }},
        {"a line without direction flies up",
         Straight,
         {0.0f, 0.0f},
         {0.0f, 0.0f},
         [&](int b) {
             // 30 frames at speed 6 make 3 units, upwards although the direction given was zero.
             Frames(30);
             EXPECT_TRUE(near(At(b), {0.0f, 3.0f}, 1e-3f)) << At(b).y;
         }},
        {"follow sits on its owner",
         Follow,
         {5.0f, 5.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // The hero moves after the shot, so the bullet has to read its owner's place in each
             // frame and not just at the start.
             Pools().TransformPool->Get(hero).position = {3.0f, -1.0f};
             Frames(1);
             EXPECT_EQ(At(b), glm::vec2(3.0f, -1.0f));
         }},
        {"cen curve turns a quarter round",
         CenCurve,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             Frames(600);
             // Two neighbouring positions give the current heading, which after ten seconds has
             // gone from up to right.
             const glm::vec2 before = At(b);
             Frames(1);
             EXPECT_TRUE(near(glm::normalize(At(b) - before), {1.0f, 0.0f}, 0.01f));
         }},
        {"gyration slows to a stop",
         Gyration,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // The speed falls evenly from 10 to 0 in 60 frames and is lowered before each step:
             // 10 / 60 x 29.5 = 4.917, a little less than the 5 of a smooth curve.
             Frames(60);
             EXPECT_NEAR(At(b).y, 4.917f, 0.02f);
         }},
        {"parabola rises and falls back",
         Parabola,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // Same stepping with 9.8 for both speed and pull: 9.8 / 60 x 29.5 = 4.82 after one
             // second, and -9.8 / 60 = -0.16 after two, one step below the start.
             Frames(60);
             EXPECT_NEAR(At(b).y, 4.82f, 0.02f);
             Frames(60);
             EXPECT_NEAR(At(b).y, -0.16f, 0.02f);
         }},
        {"spiral widens at its rate",
         Spiral,
         {0.0f, 1.0f},
         {0.0f, 1.0f},
         [&](int b) {
             Frames(60);
             EXPECT_NEAR(glm::length(At(b)), 1.0f, 1e-3f);
         }},
        {"wheel opens, circles and closes",
         Wheel,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // Open to a radius of 2 after 0.25 s, still there after 75 frames, and nearly closed
             // at frame 119, one short of its 2 s lifetime.
             Frames(15);
             EXPECT_NEAR(glm::length(At(b)), 2.0f, 0.01f);
             Frames(60);
             EXPECT_NEAR(glm::length(At(b)), 2.0f, 1e-4f);
             Frames(44);
             EXPECT_LT(glm::length(At(b)), 0.3f);
         }},
        {"wheel without a way back",
         WheelNoBack,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // Almost at the end of its 2 s and still at full radius, where the row above has
             // closed.
             Frames(118);
             EXPECT_NEAR(glm::length(At(b)), 2.0f, 1e-4f);
         }},
        {"wheel without a lifetime closes at once",
         WheelNoLimit,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             Frames(30);
             EXPECT_LT(glm::length(At(b)), 0.5f);
         }},
        {"curve lands three to four ahead and ends",
         Curve,
         {0.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // The landing point is drawn between 3 and 4 units ahead, so a range is checked, with
             // 0.05 to spare on both sides.
             Frames(18);
             EXPECT_NEAR(At(b).x, 0.0f, 0.05f);
             EXPECT_GE(At(b).y, 2.95f);
             EXPECT_LE(At(b).y, 4.05f);
             Frames(2);
             EXPECT_TRUE(Gone(b));
         }},
        {"snake lands three to four ahead and ends",
         Snake,
         {0.0f, 0.0f},
         {1.0f, 0.0f},
         [&](int b) {
             Frames(18);
             EXPECT_GE(At(b).x, 2.95f);
             EXPECT_LE(At(b).x, 4.05f);
             Frames(2);
             EXPECT_TRUE(Gone(b));
         }},
        {"locked wheel without monsters comes back to the hero",
         WheelLocked,
         {2.0f, 0.0f},
         {0.0f, 1.0f},
         [&](int b) {
             // The frame of the return is not fixed, so the smallest distance on the way is kept;
             // the bullet starts 2 units off.
             float closest = 10.0f;
             for (int frame = 0; frame < 100; ++frame) {
                 Frames(1);
                 closest = std::min(closest, glm::length(At(b)));
             }
             EXPECT_LT(closest, 0.6f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The follow case moves the hero, and later paths are measured from the origin.
        Pools().TransformPool->Get(hero).position = glm::vec2(0.0f);
        const int bullet = Fire(c.row, c.start, c.direction);
        ASSERT_GE(bullet, 0);
        c.check(bullet);
        Mgr().RemoveBullet(bullet);
        // Lets the removal finish before the next case fires.
        Frames(1);
    }
}

TEST_F(Bullets, AScreenBouncingLineTurnsAtTheViewEdgesUpToItsLimit) {
    const int bullet = Fire(ScreenBounce, {0.0f, 0.0f}, {1.0f, 0.0f});
    int frames = 0;
    while (!Gone(bullet) && frames < 300) {
        Frames(1);
        ++frames;
        if (!Gone(bullet)) {
            // At speed 30 a frame covers 0.5 units, so the bullet may stand one step beyond the
            // edge at 1 before it turns.
            EXPECT_LE(std::abs(At(bullet).x), 1.5f);
        }
    }
    EXPECT_TRUE(Gone(bullet));
    // Two frames to the first edge and four for each crossing make about ten up to the third
    // bounce; 20 leaves room for the overshoot.
    EXPECT_LT(frames, 20);
}

TEST_F(Bullets, AWarningShowsWhereTheBulletStartsUnlessItsMovementSaysOtherwise) {
    const int bullet = Fire(Warned, {2.0f, 1.0f});
    // One frame moves the bullet 0.1 units off its start, so what remains at that exact spot is
    // the warning.
    Frames(1);
    int markers = 0;
    // The marker is recognised by its position alone, compared exactly, so nothing else may be
    // placed at the starting point.
    for (int e : Mgr().World().GetFilter<GameComponents::Common::TransformComponent>().Entities())
        if (e != bullet && At(e) == glm::vec2(2.0f, 1.0f))
            ++markers;
    EXPECT_EQ(markers, 1);
    EXPECT_NE(At(bullet), glm::vec2(2.0f, 1.0f));
}

} // namespace
