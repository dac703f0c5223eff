/*
 * Covers sprite frame animation from the arithmetic of one step up to clip requests on live
 * entities. StepFrame moves a sprite's clip time on and picks the frame from it; the job system
 * does the same for many entities and must give equal results on workers and serially. The
 * registry tests look up frames through FrameContentMgr, where names become indices and bad
 * lookups fall back. A clip request is a component that the next frame takes off the entity,
 * starting the clip if it is new or forced.
 */
#include "battle/world/anim/SpriteAnimationSystems.h"
#include "battle/world/render/sprite_fixture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ParallelFor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace GameComponents::Rendering;

// One row of the table: a clip, a fixed step and what is expected after each step. The loop runs
// over frames and reads times at the same position, so both lists need the same length.
struct StepCase {
    const char* name;
    bool loop;
    float during;
    int length;
    float dt;
    std::vector<float> times;
    std::vector<int> frames;
};

TEST(FrameStepping, FollowsTheTable) {
    // The frame is time / during * length, rounded down and capped at the last: 0.25 of 1 second
    // over 10 frames is 2.5, so frame 2. Looping takes off one duration per step at most: 0.9 +
    // 0.3 = 1.2 becomes 0.2, while 2.5 becomes 1.5, still past the end, and shows frame 3 of 0 to
    // 3.
    const std::vector<StepCase> cases = {
        {"held at the end", false, 1.0f, 10, 0.25f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, {2, 5, 7, 9, 9}},
        {"one pass back when looping", true, 1.0f, 4, 0.3f, {0.3f, 0.6f, 0.9f, 0.2f}, {1, 2, 3, 0}},
        {"a clip of no time shows its last frame", false, 0.0f, 3, 0.1f, {0.0f}, {2}},
        {"a long frame shows the last frame once", true, 1.0f, 4, 2.5f, {1.5f}, {3}},
        {"paused", true, 1.0f, 4, 0.0f, {0.0f, 0.0f}, {0, 0}},
    };
    for (const StepCase& c : cases) {
        // Both components live across the steps of a row, so each step goes on from the time the
        // last one left.
        SpriteAnimationComponent anim{c.loop, 0.0f, c.during, c.length};
        SpriteIndexComponent sprite{0, 0, 0};
        for (size_t i = 0; i < c.frames.size(); ++i) {
            GameSystems::StepFrame(anim, sprite, c.dt);
            EXPECT_NEAR(anim.deltaTime, c.times[i], 1e-5f) << c.name << " step " << i;
            EXPECT_EQ(sprite.stateIndex, c.frames[i]) << c.name << " step " << i;
        }
    }
}

TEST(FrameStepping, WorkerJobsMatchTheSerialRun) {
    constexpr int kEntities = 50000;
    // Each run builds a world of its own from the same numbers, so only the way the work is shared
    // out differs between the two.
    const auto run = [&](bool serial) {
        engine::ecs::World world;
        engine::ecs::Systems systems(world);
        auto& job = systems.Emplace<GameSystems::SpriteAnimationJobSystem>();
        auto& anims = world.GetPool<SpriteAnimationComponent>();
        auto& sprites = world.GetPool<SpriteIndexComponent>();
        for (int i = 0; i < kEntities; ++i) {
            const int e = world.NewEntity();
            // Mixes looping and held clips, 1 to 12 frames long and lasting 0.2 to 1.0 seconds,
            // each starting a little way in.
            anims.Add(e) = {i % 3 != 0, 0.01f * static_cast<float>(i % 7),
                            0.2f + 0.1f * static_cast<float>(i % 9), 1 + i % 12};
            sprites.Add(e) = {0, i % 4, 0};
        }
        systems.Init();
        engine::SetParallelSerial(serial);
        for (int frame = 0; frame < 30; ++frame) {
            // The step varies from about 0.017 to 0.029 seconds. Thirty of them add up to 0.68, so
            // some clips reach their end and others do not.
            job.Step(1.0f / 60.0f + 0.003f * static_cast<float>(frame % 5));
        }
        // The switch is global, so it is turned back for whatever runs next.
        engine::SetParallelSerial(false);
        std::vector<std::pair<float, int>> state;
        // Reads the components by counting up, which relies on a fresh world numbering its
        // entities from 0 without gaps.
        for (int e = 0; e < kEntities; ++e) {
            state.emplace_back(anims.Get(e).deltaTime, sprites.Get(e).stateIndex);
        }
        return state;
    };
    // Times are compared exactly, without a tolerance: an entity's result must not depend on which
    // worker stepped it or in what order.
    EXPECT_EQ(run(false), run(true));
}

class FrameRegistryTest : public SpriteFixture {};

TEST_F(FrameRegistryTest, MissingOrFramelessVisualsFallBackToTheDefault) {
    engine::log::Capture capture;
    EXPECT_EQ(Index("Default"), 0);
    EXPECT_EQ(Index("Nowhere"), 0);
    EXPECT_EQ(Index("Empty"), 0);
    EXPECT_NE(Index("SharedA"), 0);
    EXPECT_EQ(Index("SharedA"), Index("SharedA")) << "a registered name keeps its index";
    const FrameContent* fallback = FrameContentMgr::Instance().GetFrameConent(Index("Nowhere"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_FLOAT_EQ(fallback->GetSpriteUVInfo(0, 0).size.x, 0.2f);
}

TEST_F(FrameRegistryTest, ASettingOfTheWrongKindKeepsItsDefaultAndIsLogged) {
    const TempFolder root("quvarde-frame-setting");
    std::filesystem::create_directories(root / "Setting");
    // A number where text belongs and text where a flag belongs make two errors; the valid
    // material name between them is still taken.
    std::ofstream(root / "Setting/FrameSetting.json")
        << R"({"quadMesh": 5, "unitMateral": "Unit", "isCombineTexture": "yes"})";
    engine::Assets::Instance().SetRoot(root);
    engine::log::Capture capture;
    FrameContentMgr::Instance().Active();
    // Taken by value, so it can still be checked after the manager is released and the root is put
    // back.
    const FrameSetting setting = FrameContentMgr::Instance().Setting();
    FrameContentMgr::Instance().Release();
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    EXPECT_EQ(setting.quadMesh, "");
    EXPECT_EQ(setting.unitMateral, "Unit");
    EXPECT_FALSE(setting.isCombineTexture);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Setting/FrameSetting"), 2);
}

TEST_F(FrameRegistryTest, ClipsFramesAndSharedMaterials) {
    FrameContentMgr& mgr = FrameContentMgr::Instance();
    const FrameContent* a = mgr.GetFrameConent(Index("SharedA"));
    const FrameContent* b = mgr.GetFrameConent(Index("SharedB"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetAnimStateByName("idle"), 0) << "the first clip of a name wins";
    EXPECT_EQ(a->GetAnimStateByName("move"), 2);
    // An unknown name gives 0, the same answer as "idle", so a caller cannot tell the two apart by
    // the result.
    EXPECT_EQ(a->GetAnimStateByName("none"), 0);
    const auto& moveSecond = a->GetSpriteUVInfo(2, 1);
    EXPECT_FLOAT_EQ(moveSecond.size.x, 0.2f) << "frames are cached clip after clip";
    // Clip 2 has two frames in 0.5 seconds: 0.3 / 0.5 * 2 = 1.2, so frame 1.
    EXPECT_EQ(a->GetStateIndex(2, 0.3f), 1);
    EXPECT_EQ(moveSecond.matIndex, b->GetSpriteUVInfo(0, 0).matIndex) << "one texture, one material instance";
    EXPECT_EQ(mgr.GetMaterialInstance(moveSecond.matIndex).layer, 9) << "the draw order of the first asset";
    EXPECT_FLOAT_EQ(a->GetDuration(), 1.0f);
    const glm::mat2 border = a->GetBorder();
    EXPECT_FLOAT_EQ(border[0].x, 0.2f);
    EXPECT_FLOAT_EQ(border[0].y, 0.1f);

    // The contents and the reference read above belong to the manager, so they are not touched
    // from here on.
    mgr.Release();
    EXPECT_EQ(mgr.ContentCount(), 0);
    EXPECT_EQ(mgr.MaterialCount(), 0);
    mgr.Active();
    EXPECT_EQ(Index("Default"), 0) << "the next battle starts afresh";
}

TEST_F(FrameRegistryTest, LookupsOutsideTheAssetShowItsFirstFrameAndLogOnce) {
    const FrameContent* a = FrameContentMgr::Instance().GetFrameConent(Index("SharedA"));
    const FrameContent* b = FrameContentMgr::Instance().GetFrameConent(Index("SharedB"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    engine::log::Capture capture;
    // Because frames are cached clip after clip, frame 1 of the one-frame clip 0 would land in the
    // next clip if only the whole cache were bounded. The last pair adds up to 2^31, one more than
    // an int holds.
    const struct {
        int state;
        int frame;
    } bad[] = {{3, 0}, {-1, 0}, {2, 2}, {0, 1}, {0, -1}, {1 << 30, 1 << 30}};
    for (const auto& c : bad) {
        // Addresses are compared, so it has to be the very same cached entry and not just an equal
        // one.
        EXPECT_EQ(&a->GetSpriteUVInfo(c.state, c.frame), &a->GetSpriteUVInfo(0, 0))
            << c.state << "/" << c.frame;
    }
    EXPECT_EQ(&a->GetClipsByState(9), &a->GetClipsByState(0));
    EXPECT_EQ(a->GetStateIndex(-4, 0.3f), 0);
    EXPECT_EQ(&a->GetSpriteUVInfo(2, 0.3f), &a->GetSpriteUVInfo(2, 1)) << "good lookups are untouched";
    // Eight bad lookups were made on this asset by now, six from the table and two after it, for a
    // single log entry.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Frame/SharedA"), 1) << "once per asset";
    b->GetSpriteUVInfo(5, 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Frame/SharedB"), 1);
}

TEST_F(FrameRegistryTest, ClipRequestsRestartOnlyWhenNewOrForced) {
    const int index = Index("SharedA");
    const int e = InstancedSprite(index, {0, 0});
    auto& anim = Pools().SpriteAnimPool->Add(e);
    const auto request = [&](int state, bool force) {
        auto& r = Pools().SpriteNewStatePool->Add(e);
        r.state = state;
        r.force = force;
    };
    request(2, false);
    Frames(1);
    EXPECT_EQ(Pools().SpriteIndexPool->Get(e).state, 2);
    EXPECT_FALSE(anim.loop);
    EXPECT_EQ(anim.length, 2);
    EXPECT_FLOAT_EQ(anim.during, 0.5f);
    EXPECT_FALSE(Pools().SpriteNewStatePool->Has(e));
    // Forty frames of 1/60 second are about 0.67 seconds, past the clip's 0.5, so the time is held
    // at the end.
    Frames(40);
    const float played = anim.deltaTime;
    EXPECT_FLOAT_EQ(played, 0.5f);
    request(2, false);
    Frames(1);
    EXPECT_FLOAT_EQ(anim.deltaTime, 0.5f) << "a plain request for the playing clip changes nothing";
    request(2, true);
    Frames(1);
    // The restart comes before the stepping within one frame, so the time is already one step and
    // not 0.
    EXPECT_NEAR(anim.deltaTime, 1.0f / 60.0f, 1e-5f) << "a forced request restarts it";
    // Even a forced request cannot choose a clip that is not there, and it is still taken off the
    // entity.
    request(7, true);
    Frames(1);
    EXPECT_EQ(Pools().SpriteIndexPool->Get(e).state, 2) << "a clip the asset lacks is not taken";
    EXPECT_FALSE(Pools().SpriteNewStatePool->Has(e));
}

} // namespace
