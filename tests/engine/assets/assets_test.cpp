/*
 * Exercises the Assets singleton against a temporary folder: a test writes small files, loads them
 * by path, and checks the result or the logged reason for a null. Loaded assets are shared through
 * the cache, so the files have to be written before the first load of their path. Atlases, frame
 * sheets and sounds are made from JSON recipes, with ready-made files taking part as well. The
 * pool and include tests build on templates loaded the same way.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/ImageFile.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/view/Camera.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using engine::Assets;

// A throw-away assets root; Assets points at it for the test's length.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::Instance().SetRoot(root_); }
    void TearDown() override { Assets::Instance().SetRoot({}); }
    // The unnamed stream closes at the end of its statement, so the content is on disk before the
    // next load.
    void Write(const std::string& path, const std::string& content) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << content;
    }
    TempFolder folder_{"quvarde-assets"};
    // Refers into folder_, so it must stay declared after it: members are initialised in order of
    // declaration.
    const fs::path& root_ = folder_.Path();
};

TEST_F(AssetsTest, TextAndJsonLoadByPathAndAreShared) {
    Write("Text/ConfigJson/item.txt", R"([{"id": 1}])");
    // The content decides, not the extension: a .txt file is parsed as JSON here and returned as
    // plain text by LoadText below.
    auto first = Assets::Instance().LoadJson("Text/ConfigJson/item.txt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((*first)[0]["id"], 1);
    EXPECT_EQ(Assets::Instance().LoadJson("Text/ConfigJson/item.txt"), first);
    EXPECT_EQ(*Assets::Instance().LoadText("Text/ConfigJson/item.txt"), R"([{"id": 1}])");
}

TEST_F(AssetsTest, MissingBrokenAndUnsafePathsAreLoggedNulls) {
    Write("broken.json", "{ nope");
    // A real file is placed beside the root so that the climbing paths would find something. A
    // null then comes from the refusal and not from a missing file, and the logged word tells the
    // two apart.
    Write("../outside.txt", "secret");
    struct Case {
        const char* path;
        const char* logged;
    } cases[] = {
        {"missing.txt", "asset missing.txt not found"},
        {"broken.json", "not valid JSON"},
        {"../outside.txt", "refused"},
        {"Text/../../outside.txt", "refused"},
        {"/etc/passwd", "refused"},
        {"", "refused"},
        {"C:\\x", "refused"},
    };
    for (const Case& c : cases) {
        engine::log::Capture capture;
        EXPECT_EQ(Assets::Instance().LoadJson(c.path), nullptr) << c.path;
        EXPECT_TRUE(capture.Contains(c.logged)) << c.path;
    }
    // Two dots inside a file name are allowed; it is a whole ".." path part that climbs.
    EXPECT_TRUE(Assets::IsSafePath("Sound/Battle/a..b.ogg"));
    fs::remove(root_.parent_path() / "outside.txt");
}

TEST_F(AssetsTest, UnloadDropsOnlyWhatNothingHolds) {
    Write("a.txt", "A");
    Write("b.txt", "B");
    Write("Art/SpriteAtlas/Icons.json",
          R"({"sprites": [{"name": "gem", "shape": "diamond", "size": [16, 24], "fill": "#3080ff"}]})");
    auto a = Assets::Instance().LoadText("a.txt");
    // The result is dropped at once, which leaves the cache as the only holder.
    Assets::Instance().LoadText("b.txt");
    auto sprite = Assets::Instance().LoadSprite("SpriteAtlas/Icons", "gem");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 16);
    EXPECT_EQ(sprite->height, 24);

    Assets::Instance().UnloadUnused();
    // b went; a and the atlas (held through its sprite) stay cached and are handed out again.
    EXPECT_EQ(Assets::Instance().LoadText("a.txt"), a);
    EXPECT_EQ(Assets::Instance().LoadSprite("SpriteAtlas/Icons", "gem").get(), sprite.get());
    // A weak pointer watches the texture without keeping it alive. It has to be taken before
    // sprite is reset, and it shows that the second unload freed the whole atlas and not just its
    // cache entry.
    const std::weak_ptr<const engine::Texture> texture = sprite->texture;
    sprite.reset();
    a.reset();
    Assets::Instance().UnloadUnused();
    EXPECT_EQ(Assets::Instance().CachedCount(), 0);
    EXPECT_TRUE(texture.expired());
}

TEST_F(AssetsTest, PreloadCountsWhatLoaded) {
    Write("Templates/Battle/Gem.json", R"({"name": "Gem"})");
    const std::vector<std::string> paths{"Battle/Gem", "Battle/Missing"};
    engine::log::Capture capture;
    // One of the two paths exists. A missing one lowers the count but doesn't stop the others from
    // loading.
    EXPECT_EQ(Assets::Instance().Preload(Assets::Kind::Template, paths), 1);
    EXPECT_EQ(Assets::Instance().LoadTemplate("Battle/Gem")->root.name, "Gem");
}

TEST_F(AssetsTest, AtlasSpritesAreDrawnFromTheirDescriptions) {
    Write("Art/SpriteAtlas/Shapes.json", R"({"sprites": [
        {"name": "dot", "shape": "circle", "size": [20, 20], "fill": "#ff0000", "outline": "#ffffff", "outlineWidth": 2},
        {"name": "box", "shape": "roundrect", "size": [30, 10], "fill": "#00ff00", "corner": 4, "border": [1, 2, 3, 4]},
        {"name": "bad", "shape": "blob", "size": [8, 8]},
        {"name": "huge", "size": [5000, 8]}
    ]})");
    engine::log::Capture capture;
    auto atlas = Assets::Instance().LoadAtlas("SpriteAtlas/Shapes");
    ASSERT_NE(atlas, nullptr);
    // Four sprites are described and two remain: the unknown shape and the oversized one are
    // logged and left out, while the rest of the atlas is still usable.
    EXPECT_EQ(atlas->sprites.size(), 2u);
    EXPECT_TRUE(capture.Contains("unknown shape blob"));
    EXPECT_TRUE(capture.Contains("outside 1..2048"));
    const engine::Sprite* dot = atlas->Find("dot");
    ASSERT_NE(dot, nullptr);
    const engine::Image& pixels = dot->texture->Pixels();
    const std::uint8_t* centre = pixels.At(dot->x + 10, dot->y + 10);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(pixels.At(dot->x, dot->y)[3], 0) << "the corner lies outside the circle";
    // The middle of the top edge lies in the 2-pixel outline. Green is the telling channel,
    // because the red fill has none of it and white has it in full.
    const std::uint8_t* rim = pixels.At(dot->x + 10, dot->y);
    EXPECT_GT(rim[1], 200) << "the outline is white";
    EXPECT_EQ(atlas->Find("box")->border, glm::vec4(1, 2, 3, 4));
    const glm::vec4 uv = atlas->Find("box")->UV();
    // 30 is the box's own width. Dividing by the dot's texture width works because both sprites
    // lie on the same sheet.
    EXPECT_FLOAT_EQ(uv.x, 30.0f / static_cast<float>(dot->texture->Width()));
}

TEST_F(AssetsTest, APngWithTheSpriteNameReplacesTheDrawing) {
    Write("Art/SpriteAtlas/Shapes.json",
          R"({"sprites": [{"name": "dot", "shape": "circle", "size": [8, 8]}]})");
    // Any picture will do: the off-screen backend writes a red 24 x 16 one.
    ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 24, 16, "png"}));
    {
        // The inner block destroys the scene and its camera before StopPlatform runs. The picture
        // goes into a folder named after the atlas, under the sprite's name, and must be there
        // before the atlas is first loaded.
        engine::Scene scene;
        scene.Create("Camera")->AddComponent<engine::Camera>()->SetClearColor({1, 0, 0, 1});
        engine::Renderer::Instance().Render();
        fs::create_directories(root_ / "Art/SpriteAtlas/Shapes");
        ASSERT_TRUE(
            engine::Renderer::Instance().SaveScreenshot((root_ / "Art/SpriteAtlas/Shapes/dot.png").string()));
    }
    engine::StopPlatform();
    auto sprite = Assets::Instance().LoadSprite("SpriteAtlas/Shapes", "dot");
    ASSERT_NE(sprite, nullptr);
    // The recipe asks for 8 x 8, so a size of 24 x 16 shows that the file won.
    EXPECT_EQ(sprite->width, 24);
    EXPECT_EQ(sprite->height, 16);
    EXPECT_EQ(sprite->texture->Pixels().At(sprite->x + 5, sprite->y + 5)[0], 255);

    // A PNG that claims to be enormous is refused before it is inflated.
    std::vector<std::uint8_t> huge{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,    13,
                                   'I',  'H', 'D', 'R', 0,    1,    0x86, 0xA0, 0, 1, 0x86, 0xA0};
    engine::log::Capture capture;
    EXPECT_FALSE(engine::DecodeImage(huge, "huge.png").Ok());
    // The message is checked as well as the failure, since other bad input would also fail to
    // decode.
    EXPECT_TRUE(capture.Contains("larger than 4096"));
}

TEST_F(AssetsTest, FrameSheetsDescribeClipsInlineOrFromAnAtlas) {
    Write("Art/SpriteAtlas/Common.json",
          R"({"sprites": [{"name": "spark", "shape": "star", "size": [12, 12]}]})");
    Write("Art/Frame/Bullet.json", R"({"rendererLayer": 7, "clips": [
        {"name": "fly", "loop": true, "during": 0.4, "frames": [
            {"shape": "circle", "size": [10, 10], "fill": "#ffff00"},
            {"shape": "circle", "size": [12, 12], "fill": "#ffcc00"}]},
        {"name": "hit", "loop": false, "during": 0.2, "frames": [{"atlas": "SpriteAtlas/Common", "sprite": "spark"}]}
    ]})");
    auto sheet = Assets::Instance().LoadFrames("Frame/Bullet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rendererLayer, 7);
    ASSERT_EQ(sheet->clips.size(), 2u);
    EXPECT_EQ(sheet->clips[0].frames.size(), 2u);
    EXPECT_EQ(sheet->clips[0].frames[1].width, 12);
    // Frames described inline in one clip are drawn onto a common sheet, so going from one to the
    // next needs no change of texture.
    EXPECT_EQ(sheet->clips[0].frames[0].texture, sheet->clips[0].frames[1].texture);
    EXPECT_FALSE(sheet->clips[1].loop);
    // This frame was not drawn for the sheet; it is looked up by name in the Common atlas, which
    // the loader fetches itself.
    EXPECT_EQ(sheet->clips[1].frames[0].name, "spark");
}

// Every missing visual falls back to this sheet, so the shipped one must load.
TEST(ShippedArt, TheDefaultFrameSheetLoads) {
    // This test has no fixture, so it sets the root itself, to the folder the build passes in, and
    // clears it at the end.
    Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    auto sheet = Assets::Instance().LoadFrames("Frame/Default");
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->clips.empty());
    EXPECT_FALSE(sheet->clips[0].frames.empty());
    Assets::Instance().SetRoot({});
}

TEST_F(AssetsTest, SoundsAreReadOrSynthesisedFromRecipes) {
    Write("Sound/Battle/ZW_die.json", R"({"duration": 0.1, "sampleRate": 8000,
        "layers": [{"wave": "square", "frequency": 300, "frequencyEnd": 100}, {"wave": "noise", "volume": 0.3}]})");
    Write("Sound/Battle/raw.wav", "RIFF....");
    Write("Sound/Battle/long.json", R"({"duration": 3600})");
    auto clip = Assets::Instance().LoadSound("Sound/Battle/ZW_die.ogg");
    ASSERT_NE(clip, nullptr);
    // 0.1 s at 8000 samples a second is 800 samples of 2 bytes, behind a 44-byte WAV header: 1644
    // bytes. The two layers are mixed over the same time and not joined end to end, which would
    // double the samples. The .ogg name asked for leads to the .json recipe.
    EXPECT_EQ(clip->bytes.size(), 44u + 800u * 2u);
    EXPECT_EQ(std::string(clip->bytes.begin(), clip->bytes.begin() + 4), "RIFF");
    // An existing file is handed over as its 8 raw bytes, although they are no playable sound.
    EXPECT_EQ(Assets::Instance().LoadSound("Sound/Battle/raw.wav")->bytes.size(), 8u);
    engine::log::Capture capture;
    EXPECT_EQ(Assets::Instance().LoadSound("Sound/Battle/long.ogg"), nullptr);
    EXPECT_EQ(Assets::Instance().LoadSound("Sound/Battle/none.ogg"), nullptr);
    EXPECT_TRUE(capture.Contains("duration 0..30 s"));
    EXPECT_TRUE(capture.Contains("sound Sound/Battle/none.ogg not found"));
}

TEST_F(AssetsTest, PoolReusesObjectsByTemplatePath) {
    Write("Templates/Battle/Coin.json", R"({"name": "Coin", "children": [{"name": "Shine"}]})");
    engine::Scene scene;
    engine::SceneObjectPool pool(scene);
    engine::SceneObject* parent = scene.Create("GameObjects");

    engine::SceneObject* coin = pool.Get("Battle/Coin", parent);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Parent(), parent);
    EXPECT_NE(coin->Find("Shine"), nullptr);
    pool.Return(coin);
    // The second return must change nothing. If the object were listed twice, two later calls to
    // Get would hand the same coin to two users.
    pool.Return(coin);
    EXPECT_FALSE(coin->ActiveInHierarchy());
    EXPECT_EQ(pool.IdleCount("Battle/Coin"), 1);

    EXPECT_EQ(pool.Get("Battle/Coin", parent), coin);
    EXPECT_TRUE(coin->ActiveInHierarchy());
    EXPECT_EQ(pool.IdleCount("Battle/Coin"), 0);
    // The pool is empty by now, so a new object is built while the first coin is still in use.
    EXPECT_NE(pool.Get("Battle/Coin", parent), coin);

    engine::log::Capture capture;
    engine::SceneObject* stranger = scene.Create("Stranger");
    // An object that did not come from the pool is destroyed and not kept, since no template path
    // is known for it.
    pool.Return(stranger);
    EXPECT_TRUE(stranger->Destroying());
    EXPECT_EQ(pool.Get("Battle/Missing"), nullptr);

    pool.Return(coin);
    // Clear destroys the idle coin, and after the flush the raw pointer must not be used. The
    // handle can still be asked and answers null.
    engine::Handle<engine::SceneObject> idle(coin);
    pool.Clear();
    scene.FlushDestroyed();
    EXPECT_EQ(idle.Get(), nullptr);
    EXPECT_EQ(pool.IdleCount("Battle/Coin"), 0);
}

} // namespace

namespace {

// An including node keeps what it states itself and takes the rest from the shared layout. First
// has no rect and gets the 100 wide one, along with the Image component; Second states its own and
// keeps 50. Children are added together, not replaced.
TEST_F(AssetsTest, TemplatesIncludeSharedLayoutsByPath) {
    Write("Templates/Common/Cell.json", R"({"name": "Cell", "rect": {"sizeDelta": [100, 100]},
        "components": [{"type": "Image"}], "children": [{"name": "m_text_Count"}]})");
    Write("Templates/Bag.json", R"({"name": "Bag", "children": [
        {"name": "First", "include": "Common/Cell", "children": [{"name": "m_img_New"}]},
        {"name": "Second", "include": "Common/Cell", "active": false, "rect": {"sizeDelta": [50, 50]}}]})");
    const auto bag = Assets::Instance().LoadTemplate("Bag");
    ASSERT_NE(bag, nullptr);
    const engine::TemplateNode& first = bag->root.children[0];
    EXPECT_EQ(first.name, "First");
    ASSERT_EQ(first.children.size(), 2u);
    EXPECT_EQ(first.children[0].name, "m_text_Count") << "the included children come first";
    EXPECT_EQ(first.children[1].name, "m_img_New");
    ASSERT_EQ(first.components.size(), 1u);
    EXPECT_EQ((*first.rect)["sizeDelta"][0], 100);
    const engine::TemplateNode& second = bag->root.children[1];
    EXPECT_FALSE(second.active);
    EXPECT_EQ((*second.rect)["sizeDelta"][0], 50) << "the including node's rect wins";

    // A includes B and B includes A, so following them without a check would never end. One broken
    // include anywhere makes the whole template null, as it does for the missing file in Broken.
    Write("Templates/Loop/A.json", R"({"name": "A", "children": [{"name": "B", "include": "Loop/B"}]})");
    Write("Templates/Loop/B.json", R"({"name": "B", "children": [{"name": "A", "include": "Loop/A"}]})");
    Write("Templates/Broken.json", R"({"name": "Broken", "include": "Common/Missing"})");
    engine::log::Capture capture;
    EXPECT_EQ(Assets::Instance().LoadTemplate("Loop/A"), nullptr);
    EXPECT_EQ(Assets::Instance().LoadTemplate("Broken"), nullptr);
    // Exactly one error: the loop is reported where it is found and not again by each level above
    // it.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "includes itself"), 1);
}

} // namespace
