/*
 * Checks that a sprite with bounds settings turns into one static rectangle entity in the battle
 * world. Make hangs a sprite under a shifted parent and attaches the component last, and the
 * component's entity field then shows whether it entered the world. The host's SetUp brings the
 * battle up, so tests that expect an entity call it before Make; the last test leaves it out on
 * purpose.
 */
#include "battle/world/battle_fixture.h"

#include "battle/world/EcsComponent.h"
#include "battle/world/map/SpriteBounds.h"
#include "battle/world/physics/GameCollision.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

using namespace GameComponents::Physic2D;

class SpriteBoundsTest : public BattleFixture {
protected:
    // The scene's components go first, while the host and the battle they belong to still exist.
    void TearDown() override {
        scene.Clear();
        host.Clear();
        BattleFixture::TearDown();
    }
    // A sprite at local (1, 2) under a parent at (10, 0).
    SpriteBounds* Make(const nlohmann::json& settings, glm::vec3 scale, bool active = true) {
        engine::SceneObject* parent = scene.Create("walls");
        parent->SetPosition({10.0f, 0.0f, 0.0f});
        engine::SceneObject* sprite = scene.Create("wall", parent);
        sprite->SetLocalPosition({1.0f, 2.0f, 0.0f});
        sprite->SetLocalScale(scale);
        sprite->SetActive(active);
        // Attached after the transform and the active flag are set, so a component that starts at
        // once already sees the final position and scale.
        return static_cast<SpriteBounds*>(sprite->AddComponent(SpriteBounds::FromSettings(settings)));
    }

    engine::Scene scene;
    EcsComponent host;
};

TEST_F(SpriteBoundsTest, TheSpriteBecomesAStaticBoundsBox) {
    host.SetUp();
    struct Case {
        const char* name;
        nlohmann::json settings;
        glm::vec3 scale;
        glm::vec2 half;
    };
    // The tiled case ignores the scale of 5 and halves the size, 4 x 2 giving 2 x 1. The simple
    // case ignores the size and takes the scale (3, 0.5) as the half size.
    const Case cases[] = {
        {"tiled: half the drawn size", {{"tiled", true}, {"size", {4, 2}}}, {5, 5, 1}, {2, 1}},
        {"simple: the scale is the half size", {{"size", {4, 2}}}, {3, 0.5f, 1}, {3, 0.5f}},
    };
    auto& mgr = GameMgr::Instance();
    for (const Case& c : cases) {
        const SpriteBounds* bounds = Make(c.settings, c.scale);
        ASSERT_GE(bounds->entity, 0) << c.name;
        // World position, not local: the parent's (10, 0) plus the sprite's (1, 2).
        EXPECT_EQ(mgr.Pool().TransformPool->Get(bounds->entity).position, glm::vec2(11, 2)) << c.name;
        const auto& collider = mgr.World().GetPool<ColliderComponent>().Get(bounds->entity);
        EXPECT_EQ(collider.ColliderType, ColliderType::Rect) << c.name;
        EXPECT_EQ(collider.Size(), c.half) << c.name;
        EXPECT_EQ(collider.Layer,
                  BroadPhasePhysic2D::GameCollision::Instance()->GetLayerIndexByName("Bounds"))
            << c.name;
        // Zero inverse mass is what makes the body static.
        EXPECT_EQ(mgr.World().GetPool<RigBodyComponent>().Get(bounds->entity).InvMass(), 0.0f) << c.name;
    }
}

TEST_F(SpriteBoundsTest, MadeOnceWhenTheObjectFirstStarts) {
    host.SetUp();
    SpriteBounds* bounds = Make({{"size", {1, 1}}}, {1, 1, 1}, false);
    EXPECT_EQ(bounds->entity, -1) << "not started while inactive";
    bounds->Owner()->SetActive(true);
    const int entity = bounds->entity;
    EXPECT_GE(entity, 0);
    // Counted after the first start, so a second entity made by switching the object off and on
    // again would show up here.
    const int alive = GameMgr::Instance().World().AliveCount();
    bounds->Owner()->SetActive(false);
    bounds->Owner()->SetActive(true);
    EXPECT_EQ(bounds->entity, entity);
    EXPECT_EQ(GameMgr::Instance().World().AliveCount(), alive);
}

// A negative size and settings that are no JSON object are refused with null. Good settings
// without a running battle still give a component, but its entity stays -1 and the reason is
// logged.
TEST_F(SpriteBoundsTest, BadSettingsOrNoBattle) {
    // Must exist before Make, since it has to be in place when the message is written.
    engine::log::Capture capture;
    EXPECT_EQ(SpriteBounds::FromSettings({{"size", {-1, 2}}}), nullptr);
    EXPECT_EQ(SpriteBounds::FromSettings(nlohmann::json::array()), nullptr);
    const SpriteBounds* bounds = Make({{"size", {1, 1}}}, {1, 1, 1});
    EXPECT_EQ(bounds->entity, -1);
    EXPECT_TRUE(capture.Contains("no battle is running"));
}

} // namespace
