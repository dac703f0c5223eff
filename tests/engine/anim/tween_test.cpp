/*
 * Checks tween timing against values worked out by hand. A test builds tweens through the tween
 * functions, moves time with Step, then reads the scene object, a captured variable or a callback
 * count. The tweens live in the TweenManager singleton, not in the fixture, so leftovers must be
 * killed before the next test. In the last test FrameLoop drives the manager from a fake clock,
 * which shows fixed and normal updates advancing differently.
 */
#include "engine/anim/Tween.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::TweenManager;
using engine::UpdateType;
namespace tween = engine::tween;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { object = scene.Create("Target"); }
    void TearDown() override {
        // Killing comes before the step: the test body has returned and its locals are gone, so
        // stepping a live tween, such as the endless one in the loop test, would run a lambda that
        // writes to a dead variable. The scene still exists at this point.
        TweenManager::Instance().KillAll();
        Step(0.0f);
    }
    static void Step(float dt) { TweenManager::Instance().Step(UpdateType::Normal, dt, dt); }

    engine::Scene scene;
    engine::SceneObject* object = nullptr;
};

// Expected values follow from the curve formulas: OutQuad at 0.5 gives 1 - 0.5 * 0.5 = 0.75, and
// InOutQuad at 0.25 gives 2 * 0.0625 = 0.125. The two Back values add up to 1 because one curve
// mirrors the other.
TEST(Eases, KnownValuesAndFixedEnds) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InSine, 0.5f, 0.2928932f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    }
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        EXPECT_FLOAT_EQ(engine::Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(engine::Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    }
}

TEST_F(TweenTest, MovesOnItsEaseWithCallbacksAndDelay) {
    object->SetLocalPosition({0, 5, 0});
    int starts = 0, updates = 0, completes = 0;
    tween::LocalMoveX(*object, 100.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { ++starts; })
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completes; });
    Step(0.25f);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 0.0f);
    EXPECT_EQ(starts, 0);
    // Elapsed time is now 0.75 s. Taking off the 0.5 s delay leaves a quarter of the move, so the
    // part of a step beyond the delay must count.
    Step(0.5f);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, 5.0f) << "one axis only";
    Step(0.5f);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 75.0f);
    // The move is now 1.25 s into its 1 s, so x is held at the end value. Four steps give three
    // updates because the first fell inside the delay.
    Step(0.5f);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 100.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(TweenManager::Instance().Count(), 0);

    // Out-back overshoots past the end on its way.
    tween::Scale(*object, 2.0f, 1.0f).SetEase(Ease::OutBack);
    Step(0.5f);
    EXPECT_NEAR(object->LocalScale().x, 1.0f + 1.0876975f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    float value = -1.0f;
    tween::Value(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    Step(0.75f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(value, 5.0f) << "running back";
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 0.0f) << "a yoyo of two passes ends where it began";

    float restart = -1.0f;
    int completes = 0;
    tween::Value(0.0f, 10.0f, 1.0f, [&](float v) { restart = v; })
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnComplete([&] { ++completes; });
    // One step crosses two whole passes and lands halfway through the third. OnComplete belongs to
    // the whole run, so it fires once, after 3 s.
    Step(2.5f);
    EXPECT_FLOAT_EQ(restart, 5.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(restart, 10.0f);
    EXPECT_EQ(completes, 1);

    float endless = 0.0f;
    engine::Tween& forever =
        tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { endless = v; }).SetEase(Ease::Linear).SetLoops(-1);
    Step(10.25f);
    EXPECT_FLOAT_EQ(endless, 0.25f);
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, SequencesPlaceTweensIntervalsAndCallbacks) {
    std::vector<std::string> calls;
    engine::Sequence& sequence = tween::NewSequence();
    sequence.Append(tween::LocalMoveX(*object, 10.0f, 1.0f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("between"); })
        .Append(tween::Scale(*object, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
            calls.push_back("scaled");
        }))
        .Join(tween::LocalMoveY(*object, -4.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { calls.push_back("done"); });
    // 1 s move + 0.5 s interval + 1 s scale = 2.5 s. The joined move starts with the scale at 1.5
    // s and ends at 2 s, so it adds nothing.
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
    EXPECT_EQ(TweenManager::Instance().Count(), 1) << "the sequence owns its tweens";
    Step(0.5f);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 10.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"between"});
    // At 1.75 s both tweens are 0.25 s in: a quarter of the scale from 1 to 2, but half of the
    // shorter move from 0 to -4.
    Step(0.25f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.25f);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, -2.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"between", "scaled", "done"}));
    EXPECT_EQ(TweenManager::Instance().Count(), 0);
}

TEST_F(TweenTest, CompleteOrKillEveryTweenOfATarget) {
    int completes = 0;
    tween::LocalMoveX(*object, 10.0f, 1.0f).OnComplete([&] { ++completes; });
    tween::Scale(*object, 3.0f, 2.0f).OnComplete([&] { ++completes; });
    engine::SceneObject* other = scene.Create("Other");
    tween::Scale(*other, 3.0f, 2.0f);
    Step(0.1f);
    // Complete jumps both tweens to their end values and runs their callbacks at once, with no
    // further step.
    EXPECT_EQ(TweenManager::Instance().Complete(object), 2);
    EXPECT_FLOAT_EQ(object->LocalPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 3.0f);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(TweenManager::Instance().IsTweening(object));
    EXPECT_TRUE(TweenManager::Instance().IsTweening(other));

    const float before = other->LocalScale().x;
    EXPECT_EQ(TweenManager::Instance().Kill(other), 1);
    Step(1.0f);
    EXPECT_FLOAT_EQ(other->LocalScale().x, before) << "killed where it stood";
}

TEST_F(TweenTest, LinkedTweensDieWithTheirObject) {
    int completes = 0;
    float value = 0.0f;
    tween::LocalMoveX(*object, 10.0f, 1.0f).OnComplete([&] { ++completes; });
    tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetLink(object).OnComplete([&] {
        ++completes;
    });
    Step(0.5f);
    // Left alone, both tweens would complete in the next step at 1 s. They have to leave the
    // manager before FlushDestroyed, while the object is only marked as destroyed.
    object->Destroy();
    Step(0.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(TweenManager::Instance().Count(), 0);
    scene.FlushDestroyed();
    Step(1.0f);
    EXPECT_LT(value, 1.0f);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float second = 0.0f;
    tween::DelayedCall(0.5f, [&] {
        tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear);
        TweenManager::Instance().Kill(object);
    });
    tween::LocalMoveX(*object, 10.0f, 5.0f);
    Step(0.5f);
    EXPECT_FALSE(TweenManager::Instance().IsTweening(object));
    // The new tween got no time from the step that created it, so its 0.5 comes from this step
    // alone.
    Step(0.5f);
    EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST(TweenFrames, FixedTweensStepOnTheFixedTimeStep) {
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    loop.SetClock(std::make_unique<engine::FakeClock>(0.05));
    float fixed = 0.0f, normal = 0.0f;
    bool called = false;
    tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { fixed = v; })
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Fixed);
    tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { normal = v; }).SetEase(Ease::Linear);
    tween::DelayedCall(0.3f, [&] { called = true; });
    // Five frames of 0.05 s make 0.25 s, which holds twelve whole fixed steps of 0.02 s, so fixed
    // should stand at 0.24. The wider tolerance on it allows one step either way.
    for (int frame = 0; frame < 5; ++frame) {
        loop.RunFrame();
        // Whole fixed steps only: always a multiple of 0.02 s.
        EXPECT_NEAR(std::remainder(fixed, 0.02f), 0.0f, 1e-4f);
    }
    EXPECT_NEAR(normal, 0.25f, 1e-4f);
    EXPECT_NEAR(fixed, 0.24f, 0.021f);
    EXPECT_FALSE(called);
    // Two more frames reach 0.35 s, clear of 0.30 s, where rounding could decide whether the call
    // fires.
    for (int frame = 0; frame < 2; ++frame) {
        loop.RunFrame();
    }
    EXPECT_TRUE(called);
    // There is no fixture to clean up here, and both value tweens are unfinished with lambdas that
    // refer to this function's locals.
    TweenManager::Instance().KillAll();
}

} // namespace
