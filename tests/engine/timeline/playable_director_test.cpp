/*
 * Runs a PlayableDirector inside the frame loop and checks which child objects it shows at what
 * time. The fixture writes a small timeline to disk and points the shared Assets root at its
 * folder; the director finds the timeline there by name, and its clips switch the children named
 * in their path settings.
 */
#include "engine/core/LoopFixture.h"

#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/PlayableDirector.h"
#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class PlayableDirectorTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        root = ProcessFolder(QUVARDE_BINARY_DIR, "playable_director");
        std::filesystem::create_directories(root / "TimeLine");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a director reads it.
        std::ofstream(root / "TimeLine/Opening.json") << R"({"duration": 2, "tracks": [{"clips": [
            {"start": 0.5, "end": 1, "kind": "Activation", "settings": {"path": "A"}},
            {"start": 0, "end": 0.25, "kind": "Activation", "settings": {"path": "B"}}]}]})";
        engine::Assets::Instance().SetRoot(root);
    }
    void TearDown() override {
        // Assets is a singleton, so without this a later test would look for its files in this
        // fixture's folder.
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        LoopTest::TearDown();
    }
    std::filesystem::path root;
};

TEST_F(PlayableDirectorTest, PlaysByItselfFromItsAwakeningAndShowsChildrenWhileTheirClipsRun) {
    engine::SceneObject* opening = engine::Scene::Main().Create("Opening");
    engine::SceneObject* a = engine::Scene::Main().Create("A", opening);
    engine::SceneObject* b = engine::Scene::Main().Create("B", opening);
    a->SetActive(false);
    auto* director = static_cast<engine::PlayableDirector*>(
        opening->AddComponent(engine::PlayableDirector::FromSettings({{"timeline", "Opening"}})));
    ASSERT_NE(director, nullptr);
    EXPECT_DOUBLE_EQ(director->Duration(), 2.0);
    // Frames last 1/60 s. After 10 the time is 0.167, inside B's [0, 0.25); after 20 it is 0.333,
    // past it. After 31 it is 0.517, inside A's [0.5, 1), and after 61 it is 1.017.
    RunFrames(10);
    EXPECT_TRUE(b->ActiveSelf());
    EXPECT_FALSE(a->ActiveSelf());
    RunFrames(10);
    EXPECT_FALSE(b->ActiveSelf());
    RunFrames(11);
    EXPECT_TRUE(a->ActiveSelf());
    RunFrames(30);
    EXPECT_FALSE(a->ActiveSelf());
    RunFrames(120);
    EXPECT_NEAR(director->Time(), 181.0 / 60.0, 1e-6) << "runs on past the end";
    opening->Destroy();
    RunFrames(1);
}

TEST_F(PlayableDirectorTest, ATimelineThatCannotBeReadMakesNoDirector) {
    EXPECT_EQ(engine::PlayableDirector::FromSettings({{"timeline", "Missing"}}), nullptr);
    EXPECT_EQ(engine::PlayableDirector::FromSettings(nlohmann::json::object()), nullptr);
}

} // namespace
