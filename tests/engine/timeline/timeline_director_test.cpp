/*
 * Checks the order in which TimelineDirector calls the behaviours of its clips, and which
 * timelines TimelineAsset::Parse refuses. The fixture parses kTimeline and gives the director a
 * factory that makes one Recorder per clip. The recorders append to one shared list, so a test
 * compares the exact sequence of calls across tracks. Most tests call Play, then use At to jump to
 * a time and read what that single evaluation did.
 */
#include "engine/timeline/TimelineDirector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Writes "<clip name> <call>" for every call it gets.
class Recorder : public engine::ClipBehaviour {
public:
    Recorder(std::string name, Calls& calls) : name(std::move(name)), calls(calls) {}
    // Writes to the shared list even while the director is being destroyed, so the list has to
    // outlive the recorders.
    ~Recorder() override { calls.push_back(name + " gone"); }
    void OnGraphStart() override { calls.push_back(name + " start"); }
    void OnClipActive() override { calls.push_back(name + " on"); }
    void OnClipInactive() override { calls.push_back(name + " off"); }
    void ProcessFrame() override { calls.push_back(name + " frame"); }

private:
    std::string name;
    Calls& calls;
};

// Two tracks: a: [1, 3) "a1", [3, 4) "a2"; b: [2, 2.05) "b1", [0, 10) "b2" (listed out of order).
const char* kTimeline = R"({"duration": 10, "tracks": [
    {"name": "a", "clips": [{"start": 1, "end": 3, "kind": "rec", "settings": {"name": "a1"}},
                            {"start": 3, "end": 4, "kind": "rec", "settings": {"name": "a2"}}]},
    {"name": "b", "clips": [{"start": 2, "end": 2.05, "kind": "rec", "settings": {"name": "b1"}},
                            {"start": 0, "end": 10, "kind": "rec", "settings": {"name": "b2"}}]}]})";

class TimelineDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Result<std::shared_ptr<const engine::TimelineAsset>> parsed =
            engine::TimelineAsset::Parse(nlohmann::json::parse(kTimeline));
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // director; the dereference below also needs a successful result.
        ASSERT_TRUE(parsed) << parsed.Message();
        asset = *parsed;
        director =
            std::make_unique<engine::TimelineDirector>(asset, [this](const engine::TimelineClip& clip) {
                return std::make_unique<Recorder>(clip.settings.at("name").get<std::string>(), calls);
            });
    }
    // The calls of one evaluation at `t`.
    Calls At(double t) {
        // Drops the calls of Play and of earlier steps, so the returned list belongs to this
        // evaluation alone.
        calls.clear();
        director->SetTime(t);
        director->Evaluate();
        return calls;
    }

    // Before the director, which its behaviours outlive not.
    Calls calls;
    std::shared_ptr<const engine::TimelineAsset> asset;
    std::unique_ptr<engine::TimelineDirector> director;
};

TEST_F(TimelineDirectorTest, PlayBuildsEveryClipBeforeStartingTheGraphInTrackThenStartOrder) {
    director->Play();
    // b2 comes before b1 although the JSON lists it second, because clips are ordered by start
    // within their track.
    EXPECT_EQ(calls, (Calls{"a1 start", "a2 start", "b2 start", "b1 start"}));
}

TEST_F(TimelineDirectorTest, EachEvaluationEndsThenBeginsThenProcessesClipsInTrackThenStartOrder) {
    director->Play();
    // A clip is active while start <= t < end.
    EXPECT_EQ(At(0.0), (Calls{"b2 on", "b2 frame"}));
    EXPECT_EQ(At(0.999), (Calls{"b2 frame"}));
    EXPECT_EQ(At(1.0), (Calls{"a1 on", "a1 frame", "b2 frame"}));
    EXPECT_EQ(At(2.0), (Calls{"b1 on", "a1 frame", "b2 frame", "b1 frame"}));
    // The step from 2.0 to 3.0 ends a1 exactly at its end time and b1 at 2.05. Both end before a2
    // begins, and the frames come last.
    EXPECT_EQ(At(3.0), (Calls{"a1 off", "b1 off", "a2 on", "a2 frame", "b2 frame"}));
}

TEST_F(TimelineDirectorTest, AClipWhollyInsideOneStepGetsBothCalls) {
    director->Play();
    At(1.5);
    // b1 lies in (1.5, 2.5]: begun and ended within the step.
    EXPECT_EQ(At(2.5), (Calls{"b1 on", "b1 off", "a1 frame", "b2 frame"}));
    EXPECT_EQ(At(2.6), (Calls{"a1 frame", "b2 frame"}));
    // A step over several clips at once.
    At(0.5);
    EXPECT_EQ(At(5.0), (Calls{"a1 on", "a1 off", "a2 on", "a2 off", "b1 on", "b1 off", "b2 frame"}));
}

TEST_F(TimelineDirectorTest, AResumedTimelineSkipsEndedClipsAndStartsActiveOnesFresh) {
    director->SetTime(3.5);
    director->Play();
    // a1 and b1 ended before 3.5 and get no calls. b2 has been due since 0 but gets its first "on"
    // here.
    EXPECT_EQ(At(3.6), (Calls{"a2 on", "b2 on", "a2 frame", "b2 frame"}));
}

TEST_F(TimelineDirectorTest, PastTheEndNothingWrapsOrStops) {
    director->Play();
    At(9.0);
    // The end is exclusive, so at exactly 10.0 b2 ends without another frame.
    EXPECT_EQ(At(10.0), (Calls{"b2 off"}));
    EXPECT_EQ(At(11.0), Calls{});
    EXPECT_TRUE(director->Playing());
    EXPECT_DOUBLE_EQ(director->Time(), 11.0);
}

TEST_F(TimelineDirectorTest, DestroyingTheDirectorDeliversNoCalls) {
    director->Play();
    At(1.5);
    calls.clear();
    director.reset();
    // One "gone" per clip. a1 and b2 were active at 1.5, yet neither gets an "off" first.
    ASSERT_EQ(calls.size(), 4u);
    for (const std::string& call : calls)
        EXPECT_TRUE(call.ends_with(" gone")) << call;
}

TEST(TimelineAssetTest, MalformedTimelinesAreRefusedWithAReason) {
    // The texts are valid JSON, so the refusal comes from Parse and not from the JSON reader. They
    // cover a missing or negative duration, missing tracks, a clip ending before it starts, a
    // missing kind, settings that are no object, and a root that is an array.
    const char* cases[] = {
        R"({"tracks": []})",
        R"({"duration": -1, "tracks": []})",
        R"({"duration": 5})",
        R"({"duration": 5, "tracks": [{"clips": [{"start": 2, "end": 1, "kind": "k"}]}]})",
        R"({"duration": 5, "tracks": [{"clips": [{"start": 0, "end": 1}]}]})",
        R"({"duration": 5, "tracks": [{"clips": [{"start": 0, "end": 1, "kind": "k", "settings": 3}]}]})",
        R"([1, 2])",
    };
    for (const char* text : cases) {
        const engine::Result<std::shared_ptr<const engine::TimelineAsset>> parsed =
            engine::TimelineAsset::Parse(nlohmann::json::parse(text));
        ASSERT_FALSE(parsed) << text;
        EXPECT_FALSE(parsed.Message().empty()) << text;
    }
}

} // namespace
