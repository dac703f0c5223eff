/*
 * Checks how DrawObjectSystem carries an entity's components over to the scene object handed to
 * AddGameObject: parent, world matrix, animator state and sprite. A test fills the pools, calls
 * Run, which runs that one system without the rest of its schedule, and then reads back the object
 * and the components the run filled in. The main scene outlives a single test, so an object that
 * ends up outside the battle's root has to be destroyed by the test that made it.
 */
#include "battle/world/render/DrawSystems.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"
#include "engine/view/SpriteRenderer.h"
#include "sprite_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;

class SceneObjectsTest : public SpriteFixture {
protected:
    // The battle's root goes at its end, and with it the objects below it.
    void TearDown() override {
        // The base teardown has to come first: it is what marks the root for destruction, and the
        // flush only removes objects already marked.
        SpriteFixture::TearDown();
        engine::Scene::Main().FlushDestroyed();
    }
    void Run() {
        auto* late = host_.GetLateUpdateSystems();
        System<GameSystems::DrawObjectSystem>(late)->Run(late->InnerSystems());
    }
    engine::SceneObject* Root() { return engine::Scene::Main().Find("GameObjects"); }
};

TEST_F(SceneObjectsTest, ObjectsFollowTheirEntitiesUnderTheRoot) {
    engine::SceneObject* object = engine::Scene::Main().Create("Effect");
    const int e = Mgr().AddGameObject({2, 3}, object, 11, false);
    // This reference is kept across both runs; the later move to {4, 4} is written through it.
    auto& t = Pools().TransformPool->Get(e);
    t.rotation = std::numbers::pi_v<float> / 2;
    t.scale = {2, 0.5f};
    t.isFlipX = true;
    Run();
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(object->Parent(), Root());
    EXPECT_TRUE(Pools().GameObjectPool->Get(e).isAttach);
    // Placed, turned, flipped and scaled as a sprite of one unit at that draw order would be.
    const glm::mat4 expected = GameSystems::SpriteMatrix(t, {1, 1}, 11);
    const glm::mat4 world = object->WorldMatrix();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // A tolerance is needed because the cosine of a float quarter turn is not exactly
            // zero.
            EXPECT_NEAR(world[c][r], expected[c][r], 1e-5f) << c << "," << r;
        }
    }
    // Depth is minus half the draw order: 11 gives -5.5.
    EXPECT_FLOAT_EQ(world[3].z, -5.5f);
    // An attached object that was moved elsewhere stays where it was put.
    engine::SceneObject* other = engine::Scene::Main().Create("Elsewhere");
    // isAttach is already true here, so the second run must update the position without putting
    // the object back under the root.
    object->SetParent(other);
    t.position = {4, 4};
    Run();
    EXPECT_EQ(object->Parent(), other);
    EXPECT_EQ(glm::vec2(object->Position()), glm::vec2(4, 4));
    // It is not below the battle's root, so the teardown would leave it in the scene.
    other->Destroy();
}

TEST_F(SceneObjectsTest, RequestedAnimatorStatesPlayOnce) {
    engine::SceneObject* object = engine::Scene::Main().Create("Skill");
    auto* animator = object->AddComponent<engine::Animator>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "attack";
    clip->length = 1.0f;
    animator->AddState({"attack", clip, 1.0f});
    animator->AddState({"idle", clip, 1.0f});
    const int e = Mgr().AddGameObject({0, 0}, object, 0, false);
    Pools().AnimPool->Add(e);
    Pools().AnimeNewStatePool->Add(e).state = "attack";
    Run();
    EXPECT_EQ(animator->CurrentState(), "attack");
    // The run also stores the animator it found in the entity's component.
    EXPECT_EQ(Pools().AnimPool->Get(e).animator, animator);
    EXPECT_FALSE(Pools().AnimeNewStatePool->Has(e)) << "a request is played once";
    // Switching by hand shows whether the request is really gone: if it were still pending, the
    // next run would put the state back to "attack".
    animator->Play("idle");
    Run();
    EXPECT_EQ(animator->CurrentState(), "idle");

    // An object without an animator gets one; a state it lacks is a warning, and the request goes.
    engine::SceneObject* bare = engine::Scene::Main().Create("Bare");
    const int b = Mgr().AddGameObject({0, 0}, bare, 0, false);
    Pools().AnimPool->Add(b);
    Pools().AnimeNewStatePool->Add(b).state = "attack";
    // Started just before the run, so the count below covers that run alone.
    engine::log::Capture capture;
    Run();
    EXPECT_NE(bare->GetComponent<engine::Animator>(), nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "no state \"attack\""), 1);
    EXPECT_FALSE(Pools().AnimeNewStatePool->Has(b));
}

TEST_F(SceneObjectsTest, SpriteRenderersShowTheCurrentFrame) {
    engine::SceneObject* object = engine::Scene::Main().Create("Shown");
    const int e = Mgr().AddGameObject({0, 0}, object, 0, false);
    // Clip 2 of SharedA holds two frames, "a" 40 wide and "b" 20 wide, so the sprite's width tells
    // which frame is shown.
    Pools().SpriteIndexPool->Add(e) = {Index("SharedA"), 2, 0};
    World().GetPool<SpriteRendererComponent>().Add(e);
    Run();
    auto* renderer = object->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(World().GetPool<SpriteRendererComponent>().Get(e).renderer, renderer);
    ASSERT_NE(renderer->GetSprite(), nullptr);
    EXPECT_EQ(renderer->GetSprite()->width, 40);
    Pools().SpriteIndexPool->Get(e).stateIndex = 1;
    Run();
    EXPECT_EQ(renderer->GetSprite()->width, 20);
    EXPECT_EQ(object->GetComponent<engine::SpriteRenderer>(), renderer) << "taken once";

    // Drawn each frame by the scene camera only.
    std::vector<glm::vec4> draws;
    engine::Renderer::Instance().Start(std::make_unique<ClipRecorder>(draws));
    std::vector<engine::SceneObject*> eyes;
    // The depth 100 camera takes the right half of the 200 x 100 output and the depth 0 camera the
    // left half, so a recorded clip names the camera that drew.
    for (float depth : {100.0f, 0.0f}) {
        eyes.push_back(engine::Scene::Main().Create("Eye"));
        auto* camera = eyes.back()->AddComponent<engine::Camera>();
        camera->SetDepth(depth);
        camera->SetClears(false);
        camera->SetViewport({depth > 0 ? 0.5f : 0.0f, 0.0f, 0.5f, 1.0f});
    }
    Frames(1);
    engine::Renderer::Instance().Render();
    // One sprite and two cameras give one draw, in the left half, which is the depth 0 camera. A
    // draw by the other would add {100, 0, 100, 100}.
    EXPECT_EQ(draws, (std::vector<glm::vec4>{{0, 0, 100, 100}}));
    for (engine::SceneObject* eye : eyes) {
        eye->Destroy();
    }
    Frames(1);
    // The recorder writes into the local vector, so the renderer has to let go of it before the
    // test returns.
    engine::Renderer::Instance().Stop();
}

} // namespace
