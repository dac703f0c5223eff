/*
 * Checks the entity recipes that need no rule services: removing bullets and monsters, making
 * bounds and sprites, and deleting children. The tests put components into the pools by hand, call
 * a GameMgr recipe and read the pools again. Removal is spread over frames: a request marks the
 * parent, the next frame marks its children, and the parent's count falls as the children are
 * deleted. Frames must therefore be run between the steps where a test looks at the later stages.
 */
#include "battle/world/battle_fixture.h"

#include "battle/world/Behaviours.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"

namespace {

using namespace GameComponents::Common;
using namespace GameComponents::Physic2D;

// Stands in for bullets and monsters alike, one override answering both interfaces. Release does
// nothing because the object is a member of the fixture and must not be freed or pooled.
struct CountingBehaviour : IBulletBehaviour, IMonsterBehaviour {
    void OnExit() override { ++exits; }
    void Release() override {}
    int exits = 0;
};

// A running battle with only the lifecycle and physics systems.
class RecipesTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        host.SetUp();
    }
    // The battle is cleared while the fixture's base is still set up, in the reverse of the order
    // in SetUp.
    void TearDown() override {
        host.Clear();
        BattleFixture::TearDown();
    }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    // All bullets share the one behaviour, so exits adds up over all of them.
    int Bullet() {
        const int e = Mgr().World().NewEntity();
        Pools().BulletPool->Add(e).behaviour = static_cast<IBulletBehaviour*>(&behaviour);
        return e;
    }

    // Outlives the battle, whose teardown hands it back.
    CountingBehaviour behaviour;
    // Declared after behaviour and so destroyed before it, as members go in reverse order.
    EcsComponent host;
};

TEST_F(RecipesTest, RemovalWaitsForEveryLinkedChild) {
    const int parent = Bullet();
    const int first = Bullet();
    const int second = Bullet();
    Mgr().AddRef(parent, first);
    Mgr().AddRef(parent, second);

    // Frame 0: the request marks only the parent; its count is its two children.
    Mgr().RemoveBullet(parent);
    // One exit for three bullets: the children have not been told yet.
    EXPECT_EQ(behaviour.exits, 1);
    EXPECT_TRUE(Pools().BulletPool->Get(parent).isDirty);
    EXPECT_EQ(Pools().DirtyPool->Get(parent).refCount, 2);
    EXPECT_FALSE(Mgr().IsDirty(first));

    // Frame 1: the children are marked at the start of the frame.
    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(first));
    EXPECT_TRUE(Mgr().IsDirty(second));
    EXPECT_TRUE(Mgr().IsDirty(parent));

    // Frame 2: the owning system deletes one child, counting the parent down.
    Mgr().RemoveRef(parent, first);
    Mgr().Delete(first);
    Frames(1);
    EXPECT_EQ(Pools().DirtyPool->Get(parent).refCount, 1);

    // Frame 3: the last child goes; only now may the parent be deleted.
    Mgr().RemoveRef(parent, second);
    Mgr().Delete(second);
    Frames(1);
    EXPECT_EQ(Pools().DirtyPool->Get(parent).refCount, 0);
    // Removing again changes nothing.
    Mgr().RemoveBullet(parent);
    EXPECT_EQ(Pools().DirtyPool->Get(parent).refCount, 0);
}

TEST_F(RecipesTest, RemovedMonsterStopsCollidingAtOnce) {
    // Put together from bare components, which are enough for the removal to work on.
    const int monster = Mgr().World().NewEntity();
    Pools().MonsterPool->Add(monster).behaviour = &behaviour;
    Pools().CasterPool->Add(monster);
    auto& world = Mgr().World();
    world.GetPool<RigBodyComponent>().Add(monster);
    world.GetPool<BroadphaseRefComponent>().Add(monster);
    EXPECT_TRUE(Mgr().ExistCaster(monster));

    Mgr().RemoveMonster(monster);
    EXPECT_EQ(behaviour.exits, 1);
    // No frame runs between the removal and these checks, so the body and its broadphase entry
    // must go within the call itself.
    EXPECT_FALSE(world.GetPool<RigBodyComponent>().Has(monster));
    EXPECT_FALSE(world.GetPool<BroadphaseRefComponent>().Has(monster));
    EXPECT_FALSE(Mgr().ExistCaster(monster));
    // The recipes return -1 when they make nothing, so the check has to accept that id.
    EXPECT_FALSE(Mgr().ExistCaster(-1));
    // Not a monster: nothing happens.
    const int other = Mgr().World().NewEntity();
    Mgr().RemoveMonster(other);
    EXPECT_FALSE(Mgr().IsDirty(other));
}

TEST_F(RecipesTest, BoundsAreImmovableRectanglesOnTheirLayer) {
    const int bounds = Mgr().CreateBounds({3.0f, 4.0f}, {1.0f, 2.0f});
    auto& world = Mgr().World();
    const auto& collider = world.GetPool<ColliderComponent>().Get(bounds);
    EXPECT_EQ(collider.ColliderType, ColliderType::Rect);
    EXPECT_EQ(collider.Size(), glm::vec2(1.0f, 2.0f));
    // Asserted because the next line follows the pointer.
    ASSERT_NE(BroadPhasePhysic2D::GameCollision::Instance(), nullptr);
    EXPECT_EQ(collider.Layer, BroadPhasePhysic2D::GameCollision::Instance()->GetLayerIndexByName("Bounds"));
    const auto& body = world.GetPool<RigBodyComponent>().Get(bounds);
    EXPECT_EQ(body.InvMass(), 0.0f);
    // The largest 32-bit int, so no body can have a higher level.
    EXPECT_EQ(body.CollistionLevel, 2147483647);
    EXPECT_EQ(Pools().TransformPool->Get(bounds).position, glm::vec2(3.0f, 4.0f));
}

TEST_F(RecipesTest, SpritesStartTheirClipAndStateChangesKeepTheForce) {
    // The single sprite carries its own colour and no instance component; the batched one is the
    // reverse.
    const int single = Mgr().CreateSprite({1.0f, 1.0f}, 4, 2);
    const int batched = Mgr().CreateInstanceSprite({1.0f, 1.0f}, 4, 2);
    EXPECT_TRUE(Pools().SpritePool->Has(single));
    EXPECT_TRUE(Pools().ColorPool->Has(single));
    EXPECT_FALSE(Pools().SpriteInstancePool->Has(single));
    EXPECT_TRUE(Pools().SpriteInstancePool->Has(batched));
    EXPECT_FALSE(Pools().ColorPool->Has(batched));
    EXPECT_TRUE(Pools().SpriteNewStatePool->Get(single).force);
    EXPECT_EQ(Pools().SpriteIndexPool->Get(batched).index, 4);

    Mgr().ChangeFrameState(single, 5);
    EXPECT_EQ(Pools().SpriteNewStatePool->Get(single).state, 5);
    EXPECT_TRUE(Pools().SpriteNewStatePool->Get(single).force);
    // An entity without a state gets one from the change itself, and then the force flag is off. A
    // sprite's flag was set at creation and outlives the change.
    const int plain = Mgr().World().NewEntity();
    Mgr().ChangeFrameState(plain, 3);
    EXPECT_FALSE(Pools().SpriteNewStatePool->Get(plain).force);
}

TEST_F(RecipesTest, RemoveAllChildDeletesOnlyDirectChildren) {
    const int parent = Mgr().World().NewEntity();
    const int child = Mgr().World().NewEntity();
    const int grandchild = Mgr().World().NewEntity();
    Mgr().SetParent(parent, child, false);
    Mgr().SetParent(child, grandchild, false);
    // The transforms act as markers: deleting an entity takes its components, so Has tells which
    // of the two is gone.
    Pools().TransformPool->Add(child);
    Pools().TransformPool->Add(grandchild);
    Mgr().RemoveAllChild(parent);
    EXPECT_FALSE(Pools().TransformPool->Has(child));
    EXPECT_TRUE(Pools().TransformPool->Has(grandchild));
}

} // namespace
