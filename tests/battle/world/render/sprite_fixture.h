/*
 * Gives rendering tests a running battle over a small generated asset folder, and a render device
 * that records clip rectangles instead of drawing. SetUp points the assets at that folder before
 * starting the host and loading frames and curves, and TearDown clears the host before it releases
 * the frames and restores the usual root. Helpers then reach the pools, look up frame contents by
 * name, make instanced sprites and pick one system out of a schedule so that it can be run alone.
 */
#pragma once

#include "battle/world/EcsComponent.h"
#include "battle/world/anim/CurveMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/battle_fixture.h"
#include "engine/assets/Assets.h"
#include "engine/render/RenderDevice.h"

#include <filesystem>
#include <string>
#include <vector>

// Remembers the part of the screen each draw call went to.
class ClipRecorder final : public engine::RenderDevice {
public:
    // The vector stays with the caller and must outlive the recorder, which the renderer owns once
    // started.
    explicit ClipRecorder(std::vector<glm::vec4>& draws) : draws_(&draws) {}
    // With this size a camera on half the width gets a clip of 100 x 100, which the tests compare
    // exactly.
    glm::ivec2 OutputSize() const override { return {200, 100}; }
    void BeginFrame() override {}
    void FillRect(const glm::vec4&, const engine::Color&) override {}
    // No clip is recorded as a zero rectangle, so it cannot be mistaken for a camera's part of the
    // screen.
    void SetClip(const glm::vec4* rect) override { clip_ = rect != nullptr ? *rect : glm::vec4(0.0f); }
    void Draw(const engine::Texture*, engine::TextureMode, const engine::Vertex*, int, const int*,
              int) override {
        draws_->push_back(clip_);
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    void ForgetTexture(std::uint64_t) override {}

private:
    std::vector<glm::vec4>* draws_;
    glm::vec4 clip_{0.0f};
};

// A running battle over a small assets folder of known sizes: "Default" (20 x 20), "Glyphs" (13
// clips of 20 x 30), "SharedA" and "SharedB" on one atlas, "Empty" without frames; curves with
// the default text scale, a straight colour flash and a squash of 0.2 at its middle.
class SpriteFixture : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // A static local, so the folder is written once, by the first test that gets here, and
        // later tests reuse its path.
        static const std::filesystem::path root = [] {
            const TestAssetFolder folder("sprite_test_assets");
            // Builds the JSON of one filled white rectangle; only its size matters to the tests.
            const auto drawn = [](int w, int h) {
                return "{\"shape\": \"rect\", \"size\": [" + std::to_string(w) + ", " + std::to_string(h) +
                       "], \"fill\": \"#ffffff\"}";
            };
            folder.Put("Art/Frame/Default.json",
                       "{\"clips\": [{\"name\": \"idle\", \"during\": 1, \"frames\": [" + drawn(20, 20) +
                           "]}]}");
            std::string glyphs;
            // Clips g0 to g12, so the state of a sprite picks the glyph. The comma goes before
            // each clip but the first, as JSON allows none at the end.
            for (int i = 0; i < 13; ++i) {
                glyphs += (i ? "," : "") + std::string("{\"name\": \"g") + std::to_string(i) +
                          "\", \"during\": 0, \"frames\": [" + drawn(20, 30) + "]}";
            }
            folder.Put("Art/Frame/Glyphs.json", "{\"rendererLayer\": 9, \"clips\": [" + glyphs + "]}");
            // The two sprites differ in width, 40 and 20, which lets a test tell them apart.
            folder.Put("Art/TestAtlas.json",
                       "{\"sprites\": [{\"name\": \"a\", \"shape\": \"rect\", \"size\": [40, 20]},"
                       " {\"name\": \"b\", \"shape\": \"rect\", \"size\": [20, 20]}]}");
            const std::string a = "{\"atlas\": \"TestAtlas\", \"sprite\": \"a\"}";
            const std::string b = "{\"atlas\": \"TestAtlas\", \"sprite\": \"b\"}";
            // Clip 0 shows "a", clip 1 shows "b", and clip 2 plays "a" then "b" without looping.
            // The first two share the name "idle", so only the clip number tells them apart.
            folder.Put("Art/Frame/SharedA.json",
                       "{\"rendererLayer\": 7, \"clips\": ["
                       "{\"name\": \"idle\", \"during\": 1, \"frames\": [" +
                           a +
                           "]},"
                           "{\"name\": \"idle\", \"during\": 2, \"frames\": [" +
                           b +
                           "]},"
                           "{\"name\": \"move\", \"loop\": false, \"during\": 0.5, \"frames\": [" +
                           a + "," + b + "]}]}");
            folder.Put("Art/Frame/SharedB.json", "{\"rendererLayer\": 8, \"clips\": ["
                                                 "{\"name\": \"idle\", \"during\": 1, \"frames\": [" +
                                                     b + "]}]}");
            folder.Put("Setting/FrameSetting.json", "{}");
            // Text scale left out, so it is the default ease-in-out.
            folder.Put(
                "Setting/CurveSetting.json",
                R"({"contents": [{"id": 2, "curve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 0.2},)"
                R"( {"time": 1, "value": 0}]}}, {"id": 1, "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 1},)"
                R"( {"time": 1, "value": 1, "inTangent": 1}]}}]})");
            folder.Put("Art/Frame/Empty.json", "{\"clips\": [{\"name\": \"x\", \"frames\": []}]}");
            return folder.root;
        }();
        // Has to come before the managers are activated, since they load their content from the
        // current root.
        engine::Assets::Instance().SetRoot(root);
        host_.SetUp();
        FrameContentMgr::Instance().Active();
        CurveMgr::Instance().Active();
    }
    void TearDown() override {
        host_.Clear();
        FrameContentMgr::Instance().Release();
        // The root is global; without this, later tests would look for their assets in the small
        // folder.
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        BattleFixture::TearDown();
    }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    engine::ecs::World& World() { return Mgr().World(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    // The result stays -1 if the lookup leaves the index untouched.
    static int Index(const std::string& name) {
        int index = -1;
        FrameContentMgr::Instance().GetFrameConent(name, index);
        return index;
    }
    // An instanced sprite entity showing frame `frame` of clip `state`.
    int InstancedSprite(int index, glm::vec2 position, int state = 0, int frame = 0) {
        const int e = World().NewEntity();
        Pools().TransformPool->Add(e).position = position;
        auto& sprite = Pools().SpriteIndexPool->Add(e);
        sprite.index = index;
        sprite.state = state;
        sprite.stateIndex = frame;
        // This entry makes the sprite an instanced one and holds its cached matrix.
        Pools().SpriteInstancePool->Add(e);
        return e;
    }
    // Returns the first system that is an S or derives from it, or null if the schedule has none.
    // The schedule keeps ownership.
    template <typename S> S* System(GameRootSystems* schedule) {
        for (const auto& system : schedule->InnerSystems().All()) {
            if (auto* found = dynamic_cast<S*>(system.get())) {
                return found;
            }
        }
        return nullptr;
    }

    EcsComponent host_;
};
