/*
 * Runs the physics and collision-event systems on a real world with a fixed time step and checks
 * positions, decaying forces, contact callbacks and rays. Body makes an entity with transform,
 * collider and rigid body, the Attach methods give it a behaviour that writes its callbacks to the
 * log, and Frame runs the systems once. World bounds, the running flag and the clock are shared by
 * the whole program, so SetUp sets them before each test. The crowd test calls the physics stages
 * one by one to look at the pairs between them. The last two tests need no world and check the
 * contact set, the mass rules and the layer table.
 */
#include "battle/world/GameStatus.h"
#include "battle/world/physics/CollisionEventSystem.h"
#include "battle/world/physics/Physic2DSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace GameComponents::Physic2D;
using BroadPhasePhysic2D::ContactInfo;
using BroadPhasePhysic2D::GameCollision;
using GameComponents::Common::TransformComponent;
using Names = GameDefine::CollisionLayer;

// A line reads "kind self other layer". The crowd test reads the first three fields back by
// splitting at spaces, so a kind must not contain one.
struct Log {
    std::vector<std::string> lines;
    void Add(const char* kind, int self, int other, const std::string& layer) {
        lines.push_back(std::string(kind) + " " + std::to_string(self) + " " + std::to_string(other) + " " +
                        layer);
    }
};

// Writes monster callbacks to the log under its own entity id. The log is borrowed and must
// outlive the recorder.
class MonsterRecorder : public IMonsterBehaviour {
public:
    MonsterRecorder(Log& log, int self) : log_(&log), self_(self) {}
    void OnExit() override {}
    void Release() override {}
    void OnEnterCollistion(int other, const std::string& layer, const ContactInfo&) override {
        log_->Add("monster-enter", self_, other, layer);
    }
    void OnStatyCollistion(int other, const std::string& layer, const ContactInfo&) override {
        log_->Add("monster-stay", self_, other, layer);
    }

private:
    Log* log_;
    int self_;
};

// The same for bullets; the "bullet-" prefix tells the two kinds of listener apart in the log.
class BulletRecorder : public IBulletBehaviour {
public:
    BulletRecorder(Log& log, int self) : log_(&log), self_(self) {}
    void OnExit() override {}
    void Release() override {}
    void OnEnterCollistion(int other, const std::string& layer, const ContactInfo&) override {
        log_->Add("bullet-enter", self_, other, layer);
    }
    void OnStatyCollistion(int other, const std::string& layer, const ContactInfo&) override {
        log_->Add("bullet-stay", self_, other, layer);
    }

private:
    Log* log_;
    int self_;
};

// One world with the physics and collision-event systems, run frame by frame at a chosen step.
class PhysicsStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        BroadPhasePhysic2D::BroadphaseHelper::WorldBounds =
            BroadPhasePhysic2D::AABBStruct(glm::vec2(9.0f, 16.0f), glm::vec2(0.0f), 0.0f);
        SetStep(0.1);
        systems.Emplace<GameSystems::Physic2DSystem>();
        systems.Emplace<GameSystems::CollisionEventSystem>();
        systems.Init();
        GameStatus::IsRunning = true;
    }
    // The systems are destroyed while the world they work on still exists, and the flag is lowered
    // so that no running battle leaks into the next test.
    void TearDown() override {
        GameStatus::IsRunning = false;
        systems.Destroy();
        world.Destroy();
    }

    // Setting the clock is not enough: one frame has to run before the new step becomes the
    // current delta time.
    static void SetStep(double seconds) {
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(seconds));
        engine::FrameLoop::Instance().RunFrame();
    }

    // One size serves both axes, as radius or half extent. A mass of 0 gives no inverse mass and
    // so a static body. The grid's own component is not added here; the physics system does that.
    int Body(const char* layer, ColliderType type, glm::vec2 position, float size = 0.5f, float mass = 1.0f,
             int level = 0) {
        const int e = world.NewEntity();
        world.GetPool<TransformComponent>().Add(e).position = position;
        ColliderComponent& collider = world.GetPool<ColliderComponent>().Add(e);
        collider.ColliderType = type;
        collider.Layer = GameCollision::Instance()->GetLayerIndexByName(layer);
        collider.SetSize(glm::vec2(size));
        RigBodyComponent& body = world.GetPool<RigBodyComponent>().Add(e);
        body.SetMass(mass);
        body.CollistionLevel = level;
        return e;
    }
    glm::vec2& Position(int e) { return world.GetPool<TransformComponent>().Get(e).position; }
    RigBodyComponent& Rig(int e) { return world.GetPool<RigBodyComponent>().Get(e); }
    void Frame() { systems.Run(); }
    // Behaviours live as long as the fixture, past the world's resets in TearDown.
    void AttachMonster(int e) {
        // The component keeps a raw pointer. The recorder has its own heap allocation, so the
        // address stays valid when the vector grows.
        monsters.push_back(std::make_unique<MonsterRecorder>(log, e));
        world.GetPool<GameComponents::Element::MonsterComponent>().Add(e).behaviour = monsters.back().get();
    }
    void AttachBullet(int e) {
        bullets.push_back(std::make_unique<BulletRecorder>(log, e));
        world.GetPool<GameComponents::Skill::BulletComponent>().Add(e).behaviour = bullets.back().get();
    }

    Log log;
    std::vector<std::unique_ptr<MonsterRecorder>> monsters;
    std::vector<std::unique_ptr<BulletRecorder>> bullets;
    // Members are destroyed in reverse order: the systems, then the world, then the recorders and
    // last the log, so nothing outlives what it points to.
    engine::ecs::World world;
    engine::ecs::Systems systems{world};
};

TEST_F(PhysicsStepTest, StepTimeStartsAsExpected) {
    EXPECT_NEAR(GameStatus::DeltaTime(), 0.1f, 1e-6f);
}

TEST_F(PhysicsStepTest, VelocityInertiaAndImpulseMoveTheBodyAndDecay) {
    const int e = Body(Names::Monster, ColliderType::Circle, {0, 0});
    Rig(e).Velocity = {1, 0};
    Rig(e).Impulse = {10, 0};
    Rig(e).Inertia = {0, 2};
    Frame();
    // Velocity and impulse add up, (1 + 10) * 0.1 = 1.1, and the inertia alone gives y 2 * 0.1 =
    // 0.2. The move uses the values from before the decay.
    EXPECT_NEAR(Position(e).x, 1.1f, 1e-5f);
    EXPECT_NEAR(Position(e).y, 0.2f, 1e-5f);
    // A step longer than 1/12 s overshoots the impulse past zero.
    EXPECT_NEAR(Rig(e).Impulse.x, -2.0f, 1e-5f);
    EXPECT_NEAR(Rig(e).Inertia.y, 1.8f, 1e-5f);
}

// The bodies overlap and the monster has a velocity, so a running battle would both move it and
// raise an enter.
TEST_F(PhysicsStepTest, PausedBattleMovesNothingAndRaisesNothing) {
    const int monster = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int bullet = Body(Names::HeroBullet, ColliderType::Circle, {0.2f, 0});
    AttachBullet(bullet);
    Rig(monster).Velocity = {1, 0};
    GameStatus::IsRunning = false;
    Frame();
    EXPECT_EQ(Position(monster), glm::vec2(0, 0));
    EXPECT_TRUE(log.lines.empty());
}

// Radii 0.5 + 0.5 at a distance of 0.8 overlap by 0.2. Half of that is resolved in a frame, and
// equal masses split it, so each body moves 0.05.
TEST_F(PhysicsStepTest, EqualBodiesWalkingTogetherArePushedBackHalfTheOverlapEach) {
    const int a = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int b = Body(Names::Monster, ColliderType::Circle, {0.8f, 0});
    Rig(a).Direction = {1, 0};
    Rig(b).Direction = {-1, 0};
    Frame();
    EXPECT_NEAR(Position(a).x, -0.05f, 1e-5f);
    EXPECT_NEAR(Position(b).x, 0.85f, 1e-5f);
}

// Both face right, so the hero walks into the monster while the monster walks away. The hero still
// gets just its own share of 0.05, and the monster's share is dropped.
TEST_F(PhysicsStepTest, OnlyTheBodyWalkingIntoTheOtherIsPushed) {
    const int hero = Body(Names::Hero, ColliderType::Circle, {0, 0});
    const int monster = Body(Names::Monster, ColliderType::Circle, {0.8f, 0});
    Rig(hero).Direction = {1, 0};
    Rig(monster).Direction = {1, 0};
    Frame();
    EXPECT_NEAR(Position(hero).x, -0.05f, 1e-5f);
    EXPECT_NEAR(Position(monster).x, 0.8f, 1e-5f);
}

// The circle's centre is 0.3 above the face at y 1, so the depth is 0.5 - 0.3 = 0.2.
TEST_F(PhysicsStepTest, BoundNeverMovesAndPushesTheHeroOutByHalfThePenetration) {
    const int bound = Body(Names::Bounds, ColliderType::Rect, {0, 0}, 1.0f, 0.0f, INT_MAX);
    const int hero = Body(Names::Hero, ColliderType::Circle, {0, 1.3f}, 0.5f, 1.0f, 1);
    Rig(hero).Direction = {0, -1};
    Frame();
    EXPECT_EQ(Position(bound), glm::vec2(0, 0));
    // Penetration 0.2 against a body of no inverse mass: half of it.
    EXPECT_NEAR(Position(hero).y, 1.4f, 1e-5f);
    EXPECT_EQ(Rig(bound).Inertia, glm::vec2(0, 0));
}

TEST_F(PhysicsStepTest, TriggerContactsRaiseEnterThenStayAndNeverMoveAnyone) {
    const int monster = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int bullet = Body(Names::HeroBullet, ColliderType::Circle, {0.3f, 0}, 0.2f);
    AttachBullet(bullet);
    // The two face each other, so they would be pushed apart if their layers collided; standing
    // still shows that a trigger contact never pushes.
    Rig(bullet).Direction = {-1, 0};
    Rig(monster).Direction = {1, 0};
    Frame();
    Frame();
    EXPECT_EQ(Position(monster), glm::vec2(0, 0));
    EXPECT_EQ(Position(bullet), glm::vec2(0.3f, 0));
    Position(bullet) = {5, 5};
    Frame();
    const std::string m = std::to_string(monster);
    const std::string b = std::to_string(bullet);
    // Two frames in contact give one enter and one stay. The third frame, with the bullet moved
    // away, adds neither.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"bullet-enter " + b + " " + m + " Monster",
                                                   "bullet-stay " + b + " " + m + " Monster"}));
}

// Three couples stand far apart, so each line can come from one contact only. The enemy bullet has
// a recorder too but stays silent: between two bullets the hero's is the one told.
TEST_F(PhysicsStepTest, RoutingFollowsTheLayerTable) {
    const int hero = Body(Names::Hero, ColliderType::Circle, {0, 0});
    const int monster = Body(Names::Monster, ColliderType::Circle, {0.8f, 0});
    const int heroBullet = Body(Names::HeroBullet, ColliderType::Circle, {5, 5}, 0.2f);
    const int enemyBullet = Body(Names::MonsterBullet, ColliderType::Circle, {5.1f, 5}, 0.2f);
    const int neutral = Body(Names::Neutral, ColliderType::Circle, {-5, -5});
    const int toucher = Body(Names::Hero, ColliderType::Circle, {-5.8f, -5});
    AttachMonster(monster);
    AttachMonster(neutral);
    AttachBullet(heroBullet);
    AttachBullet(enemyBullet);
    Frame();
    // Stays are dropped and the rest is sorted, so the test does not depend on the order in which
    // contacts are handled.
    log.lines.erase(
        std::remove_if(log.lines.begin(), log.lines.end(),
                       [](const std::string& line) { return line.find("stay") != std::string::npos; }),
        log.lines.end());
    std::sort(log.lines.begin(), log.lines.end());
    const auto s = [](int e) { return std::to_string(e); };
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "bullet-enter " + s(heroBullet) + " " + s(enemyBullet) + " MonsterBullet",
                             "monster-enter " + s(monster) + " " + s(hero) + " Hero",
                             "monster-enter " + s(neutral) + " " + s(toucher) + " Hero",
                         }));
    log.lines.clear();
    Frame();
    // No stay for the hero bullet against an enemy bullet.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("bullet"), std::string::npos) << line;
    }
}

// A pause must freeze contacts, not end them. If paused frames dropped the pair, the frame after
// them would raise a second enter instead of a stay.
TEST_F(PhysicsStepTest, ContactLastingAcrossAPauseStaysWithoutANewEnter) {
    const int monster = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int bullet = Body(Names::HeroBullet, ColliderType::Circle, {0.3f, 0}, 0.2f);
    AttachBullet(bullet);
    Frame();
    GameStatus::IsRunning = false;
    Frame();
    Frame();
    GameStatus::IsRunning = true;
    Frame();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].rfind("bullet-enter", 0), 0u);
    EXPECT_EQ(log.lines[1].rfind("bullet-stay", 0), 0u);
    (void)monster;
}

TEST_F(PhysicsStepTest, RemovedBulletIsPurgedFromContactsAndRaisesNoExit) {
    std::vector<int> exits;
    GameCollision::GetCollisionLayer(Names::Monster)
        ->AddExitEventListener([&](int, int other, const std::string&) { exits.push_back(other); });
    const int monster = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int bullet = Body(Names::HeroBullet, ColliderType::Circle, {0.3f, 0}, 0.2f);
    const int kept = Body(Names::HeroBullet, ColliderType::Circle, {-0.3f, 0}, 0.2f);
    Frame();
    auto* layer = GameCollision::GetCollisionLayer(Names::Monster);
    // The monster touches both bullets, while the bullets are 0.6 apart with radii of 0.2 and do
    // not touch each other.
    ASSERT_EQ(layer->Refrences().Count(), 2);
    // Called while the entity is still alive, so the contacts are gone before its id can be given
    // out again.
    GameCollision::RemoveEntity(bullet);
    world.DelEntity(bullet);
    // A contact is kept by the layers of both bodies, so both sets have to be clear of the bullet.
    for (auto* l : {layer, GameCollision::GetCollisionLayer(Names::HeroBullet)}) {
        for (const auto& ref : l->Refrences().Items()) {
            EXPECT_TRUE(ref.entityA != bullet && ref.entityB != bullet);
        }
    }
    Frame();
    // Moving the kept bullet away gives a true exit, which proves that the listener works and that
    // the removed bullet's silence means something.
    Position(kept) = {6, 6};
    Frame();
    EXPECT_EQ(exits, (std::vector<int>{kept}));
    (void)monster;
}

TEST_F(PhysicsStepTest, ABulletOnADeletedBulletsIdStartsWithAnEnter) {
    const int monster = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int bullet = Body(Names::HeroBullet, ColliderType::Circle, {0.3f, 0}, 0.2f);
    AttachBullet(bullet);
    Frame();
    Frame();
    // Deleted without the bullet removal, as any deletion of an entity may happen.
    world.DelEntity(bullet);
    const int next = Body(Names::HeroBullet, ColliderType::Circle, {0.3f, 0}, 0.2f);
    // The test makes sense only if the world hands the id out again, so that is checked first.
    ASSERT_EQ(next, bullet);
    AttachBullet(next);
    log.lines.clear();
    Frame();
    const std::string m = std::to_string(monster);
    const std::string b = std::to_string(next);
    // The new bullet touches the same monster under the same number. Matching contacts by id alone
    // would take it for the old one and raise a stay.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"bullet-enter " + b + " " + m + " Monster"}));
}

TEST_F(PhysicsStepTest, DeletedBodyLeavesTheGridAndTearDownIsSafe) {
    const int a = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int b = Body(Names::Monster, ColliderType::Circle, {0.5f, 0});
    Frame();
    world.DelEntity(b);
    Frame();
    // Index 0 is the physics system because SetUp adds it first; the cast depends on that order.
    auto& grid = static_cast<GameSystems::Physic2DSystem&>(*systems.All()[0]).Grid();
    for (const auto& chunk : grid.Chunks()) {
        for (const auto& item : chunk.Items) {
            EXPECT_NE(item.Entity, b);
        }
    }
    (void)a;
    // Systems go before the world; the world's resets then find no grid.
}

TEST_F(PhysicsStepTest, RayHitsTheNearestCollidingBody) {
    // The near face is at 3.5 - 0.5 = 3.0. The second wall stands behind on the same line, so the
    // nearer hit has to win.
    const int wall = Body(Names::Bounds, ColliderType::Rect, {3.5f, 0.5f}, 0.5f, 0.0f, INT_MAX);
    Body(Names::Bounds, ColliderType::Rect, {6.5f, 0.5f}, 0.5f, 0.0f, INT_MAX);
    const int caster = Body(Names::Monster, ColliderType::Circle, {0.5f, 0.5f}, 0.1f);
    // The source is not set here. The expected hit at y 0.5 relies on the system starting the ray
    // at the caster's position.
    RayComponent& ray = world.GetPool<RayComponent>().Add(caster);
    ray.Dir = {1, 0};
    ray.Length = 8.0f;
    // Cells slide with the bounds centre; the ray must still meet the wall's cell.
    BroadPhasePhysic2D::BroadphaseHelper::WorldBounds =
        BroadPhasePhysic2D::AABBStruct(glm::vec2(9.0f, 16.0f), glm::vec2(0.37f, -0.2f), 0.0f);
    Frame();
    EXPECT_TRUE(ray.Hit);
    EXPECT_NEAR(ray.HitPoint.x, 3.0f, 1e-4f);
    EXPECT_NEAR(ray.HitPoint.y, 0.5f, 1e-4f);
    (void)wall;
}

TEST_F(PhysicsStepTest, BrokenShapeIsLoggedAndEndsTheContactsWithoutHarm) {
    const int a = Body(Names::Monster, ColliderType::Circle, {0, 0});
    const int b = Body(Names::Monster, ColliderType::Circle, {0.5f, 0});
    // A value outside the two known shapes. The pair is still found by its boxes, but its contact
    // ends with one logged error and no push, although the first body walks into it.
    world.GetPool<ColliderComponent>().Get(b).ColliderType = static_cast<ColliderType>(7);
    Rig(a).Direction = {1, 0};
    engine::log::Capture capture;
    Frame();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "neither circle nor rectangle"), 1);
    EXPECT_EQ(Position(a), glm::vec2(0, 0));
}

TEST_F(PhysicsStepTest, StaticTaggedBodyKeepsTheCellsItWasEnteredInto) {
    const int tagged = Body(Names::Monster, ColliderType::Circle, {0.5f, 0.5f}, 0.1f);
    Frame();
    // Added after the first frame, so the body already has its cells and its box.
    world.GetPool<RigBodyStaticComponent>().Add(tagged);
    Rig(tagged).Velocity = {10, 0};
    Frame();
    auto& physics = static_cast<GameSystems::Physic2DSystem&>(*systems.All()[0]);
    const auto& ref = world.GetPool<BroadphaseRefComponent>().Get(tagged);
    EXPECT_EQ(Position(tagged), glm::vec2(0.5f, 0.5f)) << "not integrated either";
    // The box still starts at 0.5 - 0.1 = 0.4. A moving body with velocity 10 would have gone a
    // whole unit in this step.
    EXPECT_FLOAT_EQ(physics.Grid().Box(ref.AABB).Min.x, 0.4f);
}

// A crowd chasing a walking hero under a following camera, with bodies deleted and made every frame
// on reused ids: after every frame's pair step the grid's pairs are exactly the brute-force pairs of
// the bodies in bounds, worked out from the components, and no body hears "stay" from a contact it
// never entered (a contact of an entity that was on its id before).
TEST_F(PhysicsStepTest, ChurnedCrowdPairsMatchBruteForceEveryFrame) {
    using BroadPhasePhysic2D::AABB;
    using BroadPhasePhysic2D::BroadphaseHelper;
    SetStep(1.0 / 60.0);
    std::mt19937 random(20261228);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const int hero = Body(Names::Hero, ColliderType::Circle, {0, 0}, 0.4f, 1.0f, 1);
    std::vector<int> crowd;
    // Every fifth body of the first 300 is a bullet. During the churn the crowd holds 299 when
    // this runs, and 299 % 5 is 4, so the replacements are monsters. Monster radii lie between 0.3
    // and 0.6. The centre is taken by value, so adding to the pools cannot change it midway.
    auto make = [&](glm::vec2 around) {
        const bool bullet = crowd.size() % 5 == 0;
        const float size = bullet ? 0.15f : 0.3f + 0.15f * (unit(random) + 1.0f);
        crowd.push_back(Body(bullet ? Names::HeroBullet : Names::Monster, ColliderType::Circle,
                             around + glm::vec2(unit(random), unit(random)) * 8.0f, size));
        if (bullet) {
            AttachBullet(crowd.back());
        } else {
            AttachMonster(crowd.back());
        }
    };
    // (listener, other) contacts entered since both were made.
    std::set<std::pair<int, int>> entered;
    std::size_t heard = 0;
    for (int i = 0; i < 300; ++i) {
        make(glm::vec2(0.0f));
    }
    for (int i = 0; i < 8; ++i) {
        Body(Names::Bounds, ColliderType::Rect, glm::vec2(unit(random), unit(random)) * 12.0f, 1.5f, 0.0f,
             INT_MAX);
    }
    auto& physics = static_cast<GameSystems::Physic2DSystem&>(*systems.All()[0]);
    auto& transforms = world.GetPool<TransformComponent>();
    auto& colliders = world.GetPool<ColliderComponent>();
    auto& bodies = world.GetFilter<TransformComponent, ColliderComponent, RigBodyComponent>();
    for (int frame = 0; frame < 150; ++frame) {
        for (int k = 0; k < 6; ++k) {
            const std::size_t gone = static_cast<std::size_t>(random() % crowd.size());
            world.DelEntity(crowd[gone]);
            // Forgets the contacts of the dead entity on either side before its id is used again;
            // a stay of the next body on that id then has to have an enter of its own. Runs before
            // the crowd entry is erased, because it reads the id from there.
            std::erase_if(entered,
                          [&](const auto& c) { return c.first == crowd[gone] || c.second == crowd[gone]; });
            crowd.erase(crowd.begin() + static_cast<long>(gone));
            make(Position(hero));
        }
        // Turns the walking direction by 0.05 radians per frame, so the hero and the camera bounds
        // go round in a curve.
        Rig(hero).TryMove(glm::vec2(std::cos(0.05f * frame), std::sin(0.05f * frame)), 4.0f);
        for (int e : crowd) {
            const glm::vec2 to = Position(hero) - Position(e);
            // A body standing exactly on the hero has no direction; the check avoids dividing by
            // zero.
            Rig(e).TryMove(glm::length(to) > 0.0f ? to / glm::length(to) : glm::vec2(0.0f), 2.0f);
        }
        BroadphaseHelper::WorldBounds =
            BroadPhasePhysic2D::AABBStruct(glm::vec2(6.0f, 10.0f), Position(hero), 0.0f);
        // The stages are called by hand because the pairs exist only between CalculatePair and
        // ClearPairs. References are made first, so that a body added this frame can be placed.
        physics.InitBroadphaseRef();
        physics.MoveAndPlace();
        physics.CalculatePair();

        std::vector<int> inside;
        // Indexed by entity id. Ids can be higher than the number of living entities, so the loop
        // enlarges the vector when needed.
        std::vector<AABB> boxes(world.AliveCount() + 64);
        for (int e : bodies.Entities()) {
            const TransformComponent& t = transforms.Get(e);
            const ColliderComponent& c = colliders.Get(e);
            if (static_cast<std::size_t>(e) >= boxes.size()) {
                boxes.resize(static_cast<std::size_t>(e) + 1);
            }
            // Built from the components and not from the grid, so a stale box in the grid shows up
            // as well.
            boxes[e].Update(c.Size(), t.position, c.Offset(), 0.0f, t.isFlipX);
            if (BroadphaseHelper::WorldBounds.Overlap(boxes[e])) {
                inside.push_back(e);
            }
        }
        std::set<std::pair<int, int>> truth;
        for (std::size_t x = 0; x < inside.size(); ++x) {
            for (std::size_t y = x + 1; y < inside.size(); ++y) {
                const int a = inside[x];
                const int b = inside[y];
                const int la = colliders.Get(a).Layer;
                const int lb = colliders.Get(b).Layer;
                // Two bodies without inverse mass never pair, as neither could be moved.
                const bool bothStatic = Rig(a).InvMass() == 0.0f && Rig(b).InvMass() == 0.0f;
                if (!bothStatic && boxes[a].Overlap(boxes[b]) &&
                    (GameCollision::CheckTrigger(la, lb) || GameCollision::CheckCollistion(la, lb))) {
                    truth.insert(std::minmax(a, b));
                }
            }
        }
        std::set<std::pair<int, int>> found;
        for (const auto& pair : physics.Grid().Pairs().Items()) {
            EXPECT_TRUE(found.insert(std::minmax(pair.EntityA(), pair.EntityB())).second)
                << "frame " << frame;
        }
        // Compared before the contacts are resolved, since the pushes change the positions the
        // truth was built from. Stopping here keeps one wrong frame from spoiling the ones after
        // it.
        ASSERT_EQ(found, truth) << "frame " << frame;
        ASSERT_FALSE(truth.empty());
        physics.ResloveCollisions();
        physics.Raytracing();
        physics.ClearPairs();
        // The counter carries over between frames, so each log line is checked once. A stay needs
        // an earlier enter of the same listener and other body.
        for (; heard < log.lines.size(); ++heard) {
            std::istringstream line(log.lines[heard]);
            std::string kind;
            int self = 0;
            int other = 0;
            line >> kind >> self >> other;
            if (kind.ends_with("-enter")) {
                entered.emplace(self, other);
            } else {
                EXPECT_TRUE(entered.contains({self, other})) << "frame " << frame << ": " << log.lines[heard];
            }
        }
    }
    // Without any contact the stay check would have had nothing to prove.
    EXPECT_GT(entered.size(), 0u);
}

// A frame's deaths are taken out of a contact set together: the order of the rest stays, and a
// new body on a dead one's id, added before the set is read, is kept.
TEST(ContactSet, DeathsAreTakenOutTogetherAndSpareALaterBodyOnTheirId) {
    // The contacts hold a pointer to this string, so it is declared before the set and outlives
    // it.
    const std::string layer = Names::Monster;
    BroadPhasePhysic2D::EventRefrenceSet set;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(set.Add({i, 100 + i, &layer}));
    }
    // Removal works from either side: 1 is the first entity of (1, 101) and 104 the second of (4,
    // 104). The -1 matches nothing and must do no harm.
    set.RemoveEntity(1);
    set.RemoveEntity(104);
    set.RemoveEntity(-1);
    EXPECT_TRUE(set.Add({1, 200, &layer}));
    EXPECT_FALSE(set.Contains({4, 104, &layer}));
    std::vector<int> left;
    for (const auto& ref : set.Items()) {
        left.push_back(ref.entityA);
    }
    // The survivors keep their order and the new contact of 1 comes last. Applying the removal of
    // 1 only when the set is read, without regard to when the contact came, would take the new one
    // too.
    EXPECT_EQ(left, (std::vector<int>{0, 2, 3, 5, 1}));
    set.RemoveEntity(2);
    // Clear must also forget the pending removal of 2, or the contact added next would be taken
    // out with it.
    set.Clear();
    EXPECT_TRUE(set.Add({2, 102, &layer}));
    EXPECT_EQ(set.Count(), 1);
}

TEST(RigBody, MassMovesAndLayerTable) {
    RigBodyComponent body{};
    RigBodyComponent::Reset(body);
    EXPECT_FLOAT_EQ(body.InvMass(), 1.0f);
    body.SetMass(0.0f);
    EXPECT_FLOAT_EQ(body.InvMass(), 0.0f);
    // A mass this close to zero counts as static instead of giving an inverse mass of 100 million.
    body.SetMass(1e-8f);
    EXPECT_FLOAT_EQ(body.InvMass(), 0.0f);
    body.SetMass(4.0f);
    EXPECT_FLOAT_EQ(body.InvMass(), 0.25f);
    body.TryMove({0.6f, 0.8f}, 5.0f);
    EXPECT_NEAR(body.Velocity.x, 3.0f, 1e-5f);
    EXPECT_NEAR(body.Velocity.y, 4.0f, 1e-5f);
    // The direction is not normalised and its length counts twice: (1.2, 1.6) has length 2, so x
    // becomes 1.2 * 5 * 2 = 12. A unit vector gives plain direction times speed.
    body.TryMove({1.2f, 1.6f}, 5.0f);
    EXPECT_NEAR(body.Velocity.x, 12.0f, 1e-4f);
    EXPECT_NEAR(body.Velocity.y, 16.0f, 1e-4f);

    const auto layers = BroadPhasePhysic2D::MakeBattleLayers();
    // Rows: Hero, Monster, HeroBullet, MonsterBullet, Neutral, Bounds. 'c' collide, 't' trigger.
    const char* table[6] = {"-c-tcc", "cct-cc", "-t-ttc", "t-t-tc", "cctt--", "cccc--"};
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            EXPECT_EQ(GameCollision::CheckCollistion(a, b), table[a][b] == 'c') << a << "," << b;
            EXPECT_EQ(GameCollision::CheckTrigger(a, b), table[a][b] == 't') << a << "," << b;
        }
    }
}

} // namespace
