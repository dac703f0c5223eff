/*
 * Runs AnimatorEvent first on its own and then on a scene object built from a JSON layout. Called
 * directly, it forwards casts to listener lists and keeps named actions until they are received.
 * On the object, playing the "cast" state lets the clip's timed events call the component's
 * functions by name, which then reach the same lists, a child skeleton or the log. The component
 * must be on the object before the clip plays, and listeners only hear casts made after they were
 * pushed.
 */
#include "battle/world/anim/AnimatorEvent.h"
#include "engine/anim/Standins.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(AnimatorEvents, CastsReachTheListenersUntilCleared) {
    AnimatorEvent events;
    // With no listeners yet, both calls must pass quietly; they also leave no trace in the counts
    // checked below.
    events.DoCast(1);
    events.CastOver();
    std::vector<int> casts;
    int over = 0;
    events.OnCast.push_back([&](int index) { casts.push_back(index); });
    events.OnCastOver.push_back([&] { ++over; });
    events.DoCast(2);
    // Casting all reaches the same OnCast listeners with the index -1, hence the {2, -1} below.
    events.DoCastAll();
    events.CastOver();
    EXPECT_EQ(casts, (std::vector<int>{2, -1}));
    EXPECT_EQ(over, 1);
    events.ClearEvent();
    // Both lists are emptied by ClearEvent, so the counts stay at 2 and 1.
    events.DoCast(3);
    events.CastOver();
    EXPECT_EQ(casts.size(), 2u);
    EXPECT_EQ(over, 1);
}

TEST(AnimatorEvents, ARememberedActionRunsOnceAndTheLatestWins) {
    AnimatorEvent events;
    int first = 0;
    int second = 0;
    events.RememberAction("hit", [&] { ++first; });
    // The same key replaces the waiting action, so first never runs. Receiving "hit" uses the
    // action up, which makes the second receive do nothing, and a key nobody registered is
    // ignored.
    events.RememberAction("hit", [&] { ++second; });
    events.OnRecieve("hit");
    events.OnRecieve("hit");
    events.OnRecieve("other");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(AnimatorEvents, ACopyStartsWithoutListeners) {
    AnimatorEvent events;
    int casts = 0;
    events.OnCast.push_back([&](int) { ++casts; });
    AnimatorEvent copy(events);
    copy.DoCast(0);
    EXPECT_EQ(casts, 0);
    engine::log::Capture capture;
    events.PlayOneShotSound("boom");
    EXPECT_TRUE(capture.Contains("动画事件-播放音效:boom"));
}

// A skill object whose "cast" clip calls the component at authored moments, with a skeleton below.
class AnimatorEventObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The int travels to functions that take an index, the string to those that take a name:
        // DoCast with 2 gives listeners a 2.
        const auto event = [](float time, const char* name, int i, const char* str) {
            return nlohmann::json{
                {"time", time}, {"name", name}, {"intParameter", i}, {"stringParameter", str}};
        };
        // Events are spread over a clip of length 1. "Elsewhere" names a function the component
        // lacks, and the clip has to play on regardless.
        const nlohmann::json cast = {
            {"name", "Skill_cast"},
            {"length", 1},
            {"events",
             {event(0.2f, "DoCast", 2, ""), event(0.4f, "DoCastAll", 0, ""),
              event(0.5f, "PlaySkeletonOnce", 0, "hit"), event(0.6f, "PlayOneShotSound", 0, "whoosh"),
              event(0.8f, "CastOver", 0, ""), event(0.9f, "Elsewhere", 0, "")}}};
        // The skeleton sits on the child "Body", not beside the animator, and starts on "idle" so
        // that a switch to "hit" can be seen.
        const nlohmann::json layout = {
            {"name", "Skill"},
            {"components",
             {{{"type", "Animator"}, {"settings", {{"states", {{{"name", "cast"}, {"clip", cast}}}}}}}}},
            {"children",
             {{{"name", "Body"},
               {"components",
                {{{"type", "SkeletonAnimation"},
                  {"settings",
                   {{"animations", {{{"name", "idle"}}, {{"name", "hit"}}}}, {"animation", "idle"}}}}}}}}}};
        auto parsed = engine::ParseObjectTemplate(layout, "test");
        ASSERT_TRUE(parsed);
        object = scene.Instantiate(*parsed);
        animator = object->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
    }
    // Starts the state over and advances it in ten equal steps, so that events at different times
    // fall into different updates. With 1 second the steps are 0.1 and the clip is passed through
    // once.
    void Play(float seconds) {
        animator->Play("cast");
        for (int i = 0; i < 10; ++i) {
            animator->Update(seconds / 10);
        }
    }

    engine::Scene scene;
    engine::SceneObject* object = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatorEventObjectTest, ClipEventsCallTheNamedFunctions) {
    auto* events = object->AddComponent<AnimatorEvent>();
    std::vector<int> casts;
    int over = 0;
    events->OnCast.push_back([&](int index) { casts.push_back(index); });
    events->OnCastOver.push_back([&] { ++over; });
    // The log level is shared by the whole process, so the old one is kept and put back as soon as
    // the clip has played.
    const engine::log::Level level = engine::log::GetLevel();
    engine::log::SetLevel(engine::log::Level::Debug);
    engine::log::Capture capture;
    Play(1.0f);
    engine::log::SetLevel(level);
    EXPECT_EQ(casts, (std::vector<int>{2, -1}));
    EXPECT_EQ(over, 1);
    EXPECT_TRUE(capture.Contains("动画事件-播放音效:whoosh"));
    const auto* skeleton = object->GetComponentInChildren<engine::SkeletonAnimation>();
    EXPECT_EQ(skeleton->AnimationName(), "hit");
    EXPECT_FALSE(skeleton->Loop());
}

TEST_F(AnimatorEventObjectTest, RunTimeEventsAreAddedOnceAndRunTheLatestActionOnce) {
    int first = 0;
    int second = 0;
    int casts = 0;
    AnimatorEvent::AddEvent(*animator, "cast", "strike", 0.3f, [&] { ++first; });
    auto* events = object->GetComponent<AnimatorEvent>();
    ASSERT_NE(events, nullptr) << "the component is added where it is missing";
    events->OnCast.push_back([&](int) { ++casts; });
    // This second call finds the key already on the clip, so it only swaps the action.
    AnimatorEvent::AddEvent(*animator, "cast", "strike", 0.3f, [&] { ++second; });
    Play(1.0f);
    // The event fires again on this pass, but its action was used up on the first, so second stays
    // 1. The clip's DoCast and DoCastAll give two casts a pass, 4 in all.
    Play(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1) << "one event on the clip, and the action runs once per registration";
    EXPECT_EQ(casts, 4) << "the clip's own events stay";
    const engine::AnimationClip* clip = animator->FindClip("cast");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::count_if(clip->events.begin(), clip->events.end(),
                            [](const engine::AnimationEvent& e) { return e.stringParameter == "strike"; }),
              1);
    AnimatorEvent::AddEvent(*animator, "missing", "late", 0.5f, [&] { ++first; });
    Play(1.0f);
    EXPECT_EQ(first, 0) << "no clip ends with the state's name";
}

} // namespace
