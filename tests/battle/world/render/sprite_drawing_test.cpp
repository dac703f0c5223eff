/*
 * Checks the way from a sprite's components to its draw calls: layer to draw order to depth,
 * transform to matrix, and instanced sprites to one DrawMeshBuffer per texture. BuildBatches fills
 * the buffers and DrawBatches draws and empties them, so the tests call the two in turn for each
 * frame. A sprite's last matrix is cached in its SpriteInstancePool entry, and several tests write
 * a mark into that cache to see whether the next build reuses or recomputes it. The camera test
 * runs the single and the instanced drawing systems through the renderer and looks at where their
 * draws land.
 */
#include "battle/world/render/DrawSystems.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/core/ParallelFor.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"
#include "sprite_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;
using GameSystems::DrawSpriteInstanceSystem;

// The position in the list is the enum value and the entry its draw order, so value 7 draws at 9.
// Values outside 0 to 12 fall back to 0.
TEST(RenderLayers, DrawOrdersAndDepths) {
    const int orders[] = {0, 2, 1, 5, 6, 10, 8, 9, 11, 12, 4, 7, 3};
    for (int value = 0; value <= 12; ++value) {
        EXPECT_EQ(RenderLayer::GetLayerValue(static_cast<RendererLayer>(value)), orders[value]) << value;
    }
    EXPECT_EQ(RenderLayer::GetLayerValue(static_cast<RendererLayer>(13)), 0);
    EXPECT_EQ(RenderLayer::GetLayerValue(static_cast<RendererLayer>(-1)), 0);
    glm::vec3 position{1, 2, 3};
    // The argument is the draw order itself, not the enum value: 12 gives -12 / 2 = -6, while enum
    // value 12 has draw order 3 and would give -1.5.
    RendererUtils::CalculatePositionByLayer(12, position);
    EXPECT_FLOAT_EQ(position.z, -6.0f);
    RendererUtils::CalculatePositionByLayer(0, position);
    EXPECT_FLOAT_EQ(position.z, 0.0f);
}

TEST(SpriteMatrix, ScalesTurnsAndFlips) {
    TransformComponent t;
    TransformComponent::Reset(t);
    t.position = {3, 4};
    t.scale = {2, 1};
    t.rotation = std::numbers::pi_v<float> / 2; // a quarter turn clockwise
    // A size of 0.5 x 0.25 at scale {2, 1} makes a quad 1 wide and 0.25 high, so its right edge
    // lies 0.5 from the centre. The clockwise quarter turn moves that edge from (3.5, 4) to (3,
    // 3.5), and draw order 4 puts it at depth -2.
    const glm::mat4 m = GameSystems::SpriteMatrix(t, {0.5f, 0.25f}, 4);
    const glm::vec4 right = m * glm::vec4(0.5f, 0, 0, 1);
    EXPECT_NEAR(right.x, 3.0f, 1e-5f);
    EXPECT_NEAR(right.y, 3.5f, 1e-5f) << "the quad's right edge turns down";
    EXPECT_FLOAT_EQ(right.z, -2.0f);
    t.rotation = 0;
    t.isFlipX = true;
    // Without rotation the top right corner would be at (3.5, 4.125). The flip mirrors x about the
    // sprite's position, giving 2.5, and leaves y alone.
    const glm::vec4 flipped = GameSystems::SpriteMatrix(t, {0.5f, 0.25f}, 4) * glm::vec4(0.5f, 0.5f, 0, 1);
    EXPECT_NEAR(flipped.x, 2.5f, 1e-5f);
    EXPECT_NEAR(flipped.y, 4.125f, 1e-5f);
}

class SpriteDrawingTest : public SpriteFixture {
protected:
    DrawSpriteInstanceSystem& Draw() {
        return *System<DrawSpriteInstanceSystem>(host_.GetLateUpdateSystems());
    }
    // Buffers stand in the order they were first needed, so an index stays with its texture from
    // frame to frame.
    DrawMeshBuffer& Buffer(int i) { return *Draw().Buffers()[static_cast<size_t>(i)]; }
};

TEST_F(SpriteDrawingTest, UnmovedSpritesDrawFromTheirCache) {
    const int e = InstancedSprite(Index("SharedA"), {1, 1});
    Draw().BuildBatches();
    ASSERT_EQ(Buffer(0).Count(), 1);
    // The last column of the matrix is the translation, and its z is the depth of the layer.
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[3].x, 1.0f);
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[3].z, -4.5f) << "Bullet layer, draw order 9";
    Draw().DrawBatches();
    // A marked cache shows whether the next frame reuses it.
    Pools().SpriteInstancePool->Get(e).matrix[0].w = 7.0f;
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[0].w, 7.0f);
    Draw().DrawBatches();
    // The move is tiny but still changes the float, so the check shows that the reuse test has no
    // tolerance.
    Pools().TransformPool->Get(e).position.x += 1e-4f;
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[0].w, 0.0f) << "any move recomputes";
    Draw().DrawBatches();
    Pools().SpriteInstancePool->Get(e).matrix[0].w = 7.0f;
    // Clip 2 starts with the same atlas sprite "a" as clip 0, so the recompute follows from the
    // changed state, not from a different picture.
    Pools().SpriteIndexPool->Get(e).state = 2;
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[0].w, 0.0f) << "a new frame recomputes";
    Draw().DrawBatches();
}

// The glyph's own position is relative to its parent: 5 + 1 = 6 at first, and 8 + 1 = 9 after the
// parent moves. Frames(1) comes before each build so that the parent's place has reached the
// glyph's matrix by then.
TEST_F(SpriteDrawingTest, ParentedSpritesFollowTheirParentAndDrawFromTheirCacheWhileItStands) {
    const int parent = World().NewEntity();
    Pools().TransformPool->Add(parent).position = {5, 0};
    const int glyph = InstancedSprite(Index("SharedA"), {1, 0});
    Mgr().SetParent(parent, glyph, true);
    Frames(1);
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[3].x, 6.0f);
    Draw().DrawBatches();
    Pools().SpriteInstancePool->Get(glyph).matrix[0].w = 7.0f;
    Frames(1);
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[0].w, 7.0f) << "a still parent's glyph is drawn from its cache";
    Draw().DrawBatches();
    Pools().TransformPool->Get(parent).position.x = 8;
    Frames(1);
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[3].x, 9.0f);
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[0].w, 0.0f);
    Draw().DrawBatches();
    // A matrix set by hand has no revision, so nothing tells when it changes: it is never cached.
    auto& t = Pools().TransformPool->Get(glyph);
    t.matrixRevision = 0;
    // Both revisions are now 0 and so equal; comparing them alone would count as a match and draw
    // the old place. The new matrix gives 20 + 1 = 21 instead.
    Pools().SpriteInstancePool->Get(glyph).matrixRevision = 0;
    t.matrix[3].x = 20;
    Draw().BuildBatches();
    EXPECT_FLOAT_EQ(Buffer(0).At(0).matrix[3].x, 21.0f);
    Draw().DrawBatches();
}

TEST_F(SpriteDrawingTest, ABufferGrowsPastItsFirstSlicesAndDropsNothing) {
    const int index = Index("SharedA");
    constexpr int kFirst = DrawMeshBuffer::MAX_DEEP * DrawMeshBuffer::MAX_SLICE;
    // Fills the first MAX_DEEP slices, one more slice, and 5 places of another, hence MAX_DEEP + 2
    // slices below.
    constexpr int kSprites = kFirst + DrawMeshBuffer::MAX_SLICE + 5;
    for (int i = 0; i < kSprites; ++i) {
        InstancedSprite(index, {static_cast<float>(i % 100), static_cast<float>(i / 100)});
    }
    Draw().BuildBatches();
    EXPECT_EQ(Buffer(0).Count(), kSprites);
    EXPECT_EQ(Buffer(0).SliceCount(), DrawMeshBuffer::MAX_DEEP + 2);
    // The last sprite made stands at the last place, so the batch follows creation order even past
    // the point where the buffer grew.
    EXPECT_FLOAT_EQ(Buffer(0).At(kSprites - 1).matrix[3].x, static_cast<float>((kSprites - 1) % 100));
    Draw().DrawBatches();
    EXPECT_EQ(Buffer(0).Count(), 0) << "the next frame starts empty";
    EXPECT_FALSE(Buffer(0).Enabeld());

    // The same growth through Add, one instance at a time. Each matrix carries its number on the
    // diagonal, so the last one can be recognised.
    DrawMeshBuffer appended(0);
    for (int i = 0; i < kSprites; ++i) {
        appended.Add(glm::mat4(static_cast<float>(i)), glm::vec4(0.0f));
    }
    EXPECT_EQ(appended.Count(), kSprites);
    EXPECT_FLOAT_EQ(appended.At(kSprites - 1).matrix[0][0], static_cast<float>(kSprites - 1));
}

TEST_F(SpriteDrawingTest, BuffersKeepTheirCreationOrder) {
    const int a = InstancedSprite(Index("Glyphs"), {0, 0});
    InstancedSprite(Index("SharedB"), {0, 0});
    Draw().BuildBatches();
    ASSERT_EQ(Draw().Buffers().size(), 2u);
    const int first = Buffer(0).MatIndex;
    Draw().DrawBatches();
    // Leaves the first texture without sprites. Its buffer has to stay, disabled, because removing
    // it would shift the others, and the new texture of "Default" goes behind them.
    World().DelEntity(a);
    InstancedSprite(Index("Default"), {0, 0});
    Draw().BuildBatches();
    ASSERT_EQ(Draw().Buffers().size(), 3u);
    EXPECT_EQ(Buffer(0).MatIndex, first);
    EXPECT_FALSE(Buffer(0).Enabeld()) << "an unused buffer keeps its place";
    EXPECT_TRUE(Buffer(1).Enabeld());
    Draw().DrawBatches();
}

// Builds the same 50000 sprites once serially and once with workers and compares every number. Of
// each seven sprites five use the shared atlas, so its buffer gets 35715, "Glyphs" 7143 and
// "Default" 7142.
TEST_F(SpriteDrawingTest, WorkerBatchesEqualTheSerialOnes) {
    // Past one full buffer of the first texture, over many chunks, with parented and moving sprites.
    const int indexes[] = {Index("SharedA"), Index("SharedB"), Index("SharedA"), Index("Glyphs"),
                           Index("SharedA"), Index("SharedB"), Index("Default")};
    constexpr int kSprites = 50000;
    const auto run = [&](bool serial) {
        // Each run has its own world and system, so neither can draw from matrices cached by the
        // other.
        engine::ecs::World world;
        engine::ecs::Systems systems(world);
        auto& draw = systems.Emplace<DrawSpriteInstanceSystem>();
        auto& transforms = world.GetPool<TransformComponent>();
        auto& sprites = world.GetPool<SpriteIndexComponent>();
        for (int i = 0; i < kSprites; ++i) {
            const int e = world.NewEntity();
            auto& t = transforms.Add(e);
            TransformComponent::Reset(t);
            t.position = {static_cast<float>(i % 300) * 0.1f, static_cast<float>(i / 300) * 0.1f};
            t.rotation = static_cast<float>(i % 7) * 0.3f;
            t.isFlipX = i % 5 == 0;
            if (i % 11 == 0) {
                // Every eleventh sprite gets a matrix set by hand, which takes the parented path
                // without needing parent entities.
                t.useMatrix = true;
                t.matrix[3] = {1.0f, 2.0f, 0.0f, 1.0f};
            }
            const int index = indexes[i % 7];
            sprites.Add(e) = {index, index == Index("Glyphs") ? i % 13 : 0, 0};
            world.GetPool<SpriteInstanceComponent>().Add(e);
        }
        systems.Init();
        engine::SetParallelSerial(serial);
        std::vector<std::tuple<int, int, std::vector<float>>> frames;
        for (int frame = 0; frame < 2; ++frame) {
            draw.BuildBatches();
            for (const DrawMeshBuffer* buffer : draw.Buffers()) {
                std::vector<float> numbers;
                for (int i = 0; i < buffer->Count(); ++i) {
                    const auto& at = buffer->At(i);
                    // Copied out before DrawBatches empties the buffer: 16 floats of the matrix,
                    // then 4 of the uv.
                    numbers.insert(numbers.end(), &at.matrix[0][0], &at.matrix[0][0] + 16);
                    numbers.insert(numbers.end(), &at.uv[0], &at.uv[0] + 4);
                }
                frames.emplace_back(buffer->MatIndex, buffer->Count(), std::move(numbers));
            }
            draw.DrawBatches();
            // Moving every third sprite makes the second frame a mix of cached and recomputed
            // matrices. The loop number is used as the entity id, which relies on a new world
            // numbering its entities from 0.
            for (int e = 0; e < kSprites; e += 3) {
                transforms.Get(e).position.y += 0.5f;
            }
        }
        // The switch is global, so it is put back for whatever runs next.
        engine::SetParallelSerial(false);
        return frames;
    };
    const auto serial = run(true);
    ASSERT_EQ(serial.size(), 6u) << "three textures, two frames";
    EXPECT_GT(std::get<1>(serial[0]), DrawMeshBuffer::MAX_DEEP * DrawMeshBuffer::MAX_SLICE);
    int drawn = 0;
    // The first three entries are the three buffers of the first frame.
    for (int i = 0; i < 3; ++i) {
        drawn += std::get<1>(serial[i]);
    }
    EXPECT_EQ(drawn, kSprites) << "every sprite of a frame is in a batch";
    // Exact equality with no tolerance: the workers must give the same buffers, the same order
    // inside them and the same float values.
    EXPECT_TRUE(serial == run(false));
}

TEST_F(SpriteDrawingTest, SpritesDrawWithTheBattleCameraOnly) {
    std::vector<glm::vec4> draws;
    engine::Renderer::Instance().Start(std::make_unique<ClipRecorder>(draws));
    // The interface camera is made first, as the game makes it, but draws over the battle's.
    const auto camera = [](float depth, float left) {
        engine::SceneObject* eye = engine::Scene::Main().Create("Eye");
        auto* c = eye->AddComponent<engine::Camera>();
        c->SetDepth(depth);
        c->SetClears(false);
        c->SetViewport({left, 0.0f, 0.5f, 1.0f});
        return eye;
    };
    engine::SceneObject* ui = camera(100.0f, 0.5f);
    engine::SceneObject* battle = camera(0.0f, 0.0f);
    const int e = World().NewEntity();
    Pools().TransformPool->Add(e);
    Pools().SpriteIndexPool->Add(e).index = Index("SharedB");
    Pools().SpritePool->Add(e);
    Pools().ColorPool->Add(e);
    // The entity above goes through the single sprite system and this one through the instanced
    // system, so each system contributes one draw.
    InstancedSprite(Index("Glyphs"), {1, 1});
    auto* late = host_.GetLateUpdateSystems();
    System<GameSystems::DrawSpriteSingleSystem>(late)->Run(late->InnerSystems());
    Draw().Run(late->InnerSystems());
    engine::Renderer::Instance().Render();
    // Both draws lie in the left half, the battle camera's; a draw by the interface camera would
    // have a clip starting at x 100.
    EXPECT_EQ(draws, (std::vector<glm::vec4>{{0, 0, 100, 100}, {0, 0, 100, 100}}));
    ui->Destroy();
    battle->Destroy();
    Frames(1);
    engine::Renderer::Instance().Stop();
}

} // namespace
