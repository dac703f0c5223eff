#include "engine/anim/Animator.h"
#include "engine/anim/Standins.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Keys are pairs of time and value, and an empty path means the animated object itself. No length
// is given, so the clip's one second comes from its content. Begin is listed last although it is
// due first, so events must fire by time and not in written order.
const char* kPop = R"({
  "name": "Pop",
  "curves": [
    {"path": "", "property": "scale.x", "keys": [[0, 0], [0.5, 2], [1, 1]]},
    {"path": "Panel", "property": "alpha", "keys": [[0, 0], [1, 1]]},
    {"path": "Panel", "property": "color.r", "keys": [[0, 1], [1, 0]]},
    {"path": "Panel/Badge", "property": "active", "keys": [[0, 0], [0.5, 1]]}
  ],
  "events": [{"time": 0.5, "name": "Mid"}, {"time": 1, "name": "End"}, {"time": 0, "name": "Begin"}]
})";

// Loops over an explicit length of 2 seconds, so y rises by 5 per second and then starts again.
const char* kIdle = R"({
  "name": "Idle", "loop": true, "length": 2,
  "curves": [{"path": "", "property": "position.y", "keys": [[0, 0], [2, 10]]}]
})";

// Builds an object with an Animator and the nested children that the clip paths name. The scene
// owns the objects, so the raw pointers stay usable for as long as the fixture does.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const nlohmann::json states = {{{"name", "Pop"}, {"clip", nlohmann::json::parse(kPop)}},
                                       {{"name", "Idle"}, {"clip", nlohmann::json::parse(kIdle)}}};
        const nlohmann::json layout = {
            {"name", "Animated"},
            {"components",
             {{{"type", "Animator"}, {"settings", {{"states", states}, {"defaultState", "Idle"}}}}}},
            {"children",
             {{{"name", "Panel"},
               {"components", {{{"type", "Image"}}}},
               {"children", {{{"name", "Badge"}}}}}}}};
        auto parsed = engine::ParseObjectTemplate(layout, "test");
        // A fatal failure in SetUp keeps the test body from running, so the pointers set below are
        // not used unset.
        ASSERT_TRUE(parsed);
        object = scene.Instantiate(*parsed);
        animator = object->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        animator->OnEvent().AddListener([this](const std::string& name) { events.push_back(name); });
    }

    engine::Scene scene;
    engine::SceneObject* object = nullptr;
    engine::Animator* animator = nullptr;
    std::vector<std::string> events;
};

TEST_F(AnimatorTest, PlaysKeyframedPropertiesWithEvents) {
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->ClipLength("Pop"), 1.0f);
    EXPECT_FLOAT_EQ(animator->ClipLength("Idle"), 2.0f);
    EXPECT_FLOAT_EQ(animator->ClipLength("Nope"), 0.0f);

    auto* panel = object->Find("Panel")->GetComponent<engine::UiImage>();
    engine::SceneObject* badge = object->Find("Panel/Badge");
    animator->Play("Pop");
    // A step of zero still applies the values at the start and fires the event due at time 0.
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.0f);
    EXPECT_FALSE(badge->ActiveSelf());
    EXPECT_EQ(events, std::vector<std::string>{"Begin"});
    animator->Update(0.0f);
    EXPECT_EQ(events.size(), 1u) << "updating by zero announces nothing twice";

    // At 0.25 s the scale is half way from 0 to 2 and red has dropped a quarter of the way from 1
    // to 0.
    animator->Update(0.25f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->GetColor().r, 0.75f);
    animator->Update(0.25f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 2.0f);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"Begin", "Mid"}));
    // The clip would reach 1.25 s but stops at its end, holding the last values and firing End
    // once.
    animator->Update(0.75f);
    EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(events, (std::vector<std::string>{"Begin", "Mid", "End"}));

    // A looping state started half way wraps around.
    animator->Play("Idle", 0.5f);
    animator->Update(0.0f);
    // Starting at half of 2 seconds means 1 s, where y is 5. Another 1.5 s reaches 2.5 s, which
    // wraps to 0.5 s and a y of 2.5.
    EXPECT_FLOAT_EQ(object->LocalPosition().y, 5.0f);
    animator->Update(1.5f);
    EXPECT_FLOAT_EQ(object->LocalPosition().y, 2.5f);
    EXPECT_TRUE(animator->IsPlaying());

    engine::log::Capture logs;
    // An unknown state is logged and leaves the current one in place.
    animator->Play("Missing");
    EXPECT_TRUE(logs.Contains("no state \"Missing\""));
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, CanvasGroupTakesTheAlphaWhenThereIsOne) {
    // The group is added after the animator was built, so the target of an alpha curve cannot be
    // settled for good at creation. With a group present the image keeps its own alpha of 1.
    auto* group = object->Find("Panel")->AddComponent<engine::CanvasGroup>();
    animator->Play("Pop", 0.5f);
    animator->Update(0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(object->Find("Panel")->GetComponent<engine::UiImage>()->Alpha(), 1.0f);
}

TEST(AnimationClips, BrokenClipsAreRefused) {
    engine::log::Capture logs;
    // In turn: not an object, an unknown property, a key without a value, and curves that are not
    // a list. Each must log exactly one error under the name passed in.
    const char* broken[] = {
        R"([1, 2])",
        R"({"curves": [{"property": "spin", "keys": []}]})",
        R"({"curves": [{"property": "alpha", "keys": [[0]]}]})",
        R"({"curves": {"property": "alpha"}})",
    };
    for (const char* text : broken) {
        EXPECT_FALSE(engine::ParseAnimationClip(nlohmann::json::parse(text), "broken")) << text;
    }
    EXPECT_EQ(logs.Count(engine::log::Level::Error, "animation clip broken"), 4);
    // An animator keeps the states that parse.
    auto component =
        engine::Animator::FromSettings({{"states",
                                         {{{"name", "Bad"}, {"clip", nlohmann::json::parse(broken[1])}},
                                          {{"name", "Empty"}, {"clip", {}}}}}});
    // One clip names an unknown property and the other has no content, so neither state is kept,
    // yet the animator itself is still created.
    EXPECT_TRUE(static_cast<engine::Animator&>(*component).States().empty());
}

TEST(SkeletonStandIn, AnnouncesTheEndOfEachPass) {
    engine::Scene scene;
    auto component = engine::SkeletonAnimation::FromSettings(
        {{"animations", {{{"name", "idle"}, {"duration", 1.0}}, {{"name", "attack"}, {"duration", 0.5}}}},
         {"animation", "idle"}});
    // The scene object takes over the component, and the returned pointer is valid while the scene
    // lives.
    auto* skeleton =
        static_cast<engine::SkeletonAnimation*>(scene.Create("Hero")->AddComponent(std::move(component)));
    std::vector<std::string> ended;
    skeleton->OnComplete().AddListener([&](const std::string& name) { ended.push_back(name); });
    EXPECT_EQ(skeleton->AnimationName(), "idle");
    // Crosses the end of the one-second loop twice, at 1 s and 2 s, yet the listener hears it
    // once: a tick announces at most one end here. The track time keeps the remainder, 0.5.
    skeleton->Tick(2.5f);
    EXPECT_EQ(ended, std::vector<std::string>{"idle"});
    EXPECT_FLOAT_EQ(skeleton->TrackTime(), 0.5f);

    ASSERT_TRUE(skeleton->SetAnimation("attack", false));
    // Without looping, 0.3 s is short of the 0.5 s duration and 0.6 s passes it. The third tick
    // must not announce the end again.
    skeleton->Tick(0.3f);
    EXPECT_EQ(ended.size(), 1u);
    skeleton->Tick(0.3f);
    skeleton->Tick(0.3f);
    EXPECT_EQ(ended, (std::vector<std::string>{"idle", "attack"}));
    EXPECT_TRUE(skeleton->IsComplete());
    EXPECT_FALSE(skeleton->SetAnimation("fly", true));
}

TEST(ParticleStandIn, PlaysForItsDuration) {
    engine::Scene scene;
    auto component = engine::ParticleSystem::FromSettings({{"duration", 0.5}});
    auto* particles =
        static_cast<engine::ParticleSystem*>(scene.Create("Burst")->AddComponent(std::move(component)));
    int stopped = 0;
    // Counts calls rather than setting a flag, so a second announcement would be noticed.
    particles->OnStopped().AddListener([&] { ++stopped; });
    EXPECT_TRUE(particles->IsPlaying()) << "plays on awake";
    particles->Tick(0.3f);
    EXPECT_TRUE(particles->IsPlaying());
    // The steps add up to 0.6 s, past the duration of 0.5 s.
    particles->Tick(0.3f);
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_EQ(stopped, 1);

    particles->loop = true;
    particles->Play();
    // 1.2 s holds two full loops of 0.5 s and leaves 0.2 s. The comparison allows a small
    // tolerance for float rounding.
    particles->Tick(1.2f);
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_NEAR(particles->Time(), 0.2f, 1e-5f);
}

} // namespace
