/*
 * Checks that a drawn atlas is stored on disk, reused by a later start, and drawn again when its
 * recipe changes or its file is damaged. A start is imitated by setting the assets root again,
 * which empties memory but leaves the cache folder. The red channel of one pixel then tells where
 * the sheet came from: the recipe's own red means drawn, and a planted 7 means read from the file.
 */
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include "support/ProcessFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using engine::Assets;

constexpr const char* kAtlas = "SpriteAtlas/Cached";

std::string Recipe(const std::string& fill) {
    return R"({"sprites": [{"name": "dot", "shape": "rect", "size": [6, 4], "fill": ")" + fill +
           R"("}, {"name": "bad", "shape": "blob", "size": [4, 4]}]})";
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// An assets root with one atlas and a cache folder, both fresh for each test.
class ArtCacheTest : public ::testing::Test {
protected:
    // The paths must be set before SetRecipe, which writes below root_. The cache folder itself is
    // not created here, so the first start has to manage without one.
    void SetUp() override {
        const fs::path base = ProcessFolder(fs::temp_directory_path(), "quvarde_art_cache") /
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(base);
        root_ = base / "assets";
        cache_ = base / "cache";
        fs::create_directories(root_ / "Art/SpriteAtlas");
        SetRecipe("#ff0000");
        Assets::Instance().SetArtCacheFolder(cache_);
    }
    void TearDown() override {
        Assets::Instance().SetArtCacheFolder({});
        Assets::Instance().SetRoot({});
    }
    void SetRecipe(const std::string& fill) { WriteAll(root_ / "Art/SpriteAtlas/Cached.json", Recipe(fill)); }
    // A start: nothing in memory, the sheet loaded afresh. Gives the red channel of the dot's centre.
    int StartAndReadDot() {
        Assets::Instance().SetRoot(root_);
        auto dot = Assets::Instance().LoadSprite(kAtlas, "dot");
        if (dot == nullptr) {
            ADD_FAILURE() << "no dot";
            return -1;
        }
        EXPECT_EQ(dot->width, 6);
        EXPECT_EQ(dot->height, 4);
        // The middle of a 6 x 4 sprite is (3, 2), counted from the sprite's place in the shared
        // sheet. The -1 returned above can't be mistaken for a colour byte.
        return dot->texture->Pixels().At(dot->x + 3, dot->y + 2)[0];
    }
    fs::path File() const { return cache_ / "SpriteAtlas_Cached.sheet"; }
    // Paints every pixel of the cached sheet with a red of 7, which no recipe here draws, keeping the file
    // whole.
    void MarkCachedPixels() {
        std::string bytes = ReadAll(File());
        // The pixels start at byte 64, after 32 bytes and two 16-byte records, and take four bytes
        // each with red first. The check below keeps the loop from silently marking nothing; being
        // an ASSERT in a helper, it ends only this function.
        const size_t header = 32 + 2 * 16;
        ASSERT_GT(bytes.size(), header);
        for (size_t i = header; i < bytes.size(); i += 4) {
            bytes[i] = 7;
        }
        WriteAll(File(), bytes);
    }
    fs::path root_;
    fs::path cache_;
};

TEST_F(ArtCacheTest, ASecondStartReadsTheSheetAndAChangedRecipeDrawsAgain) {
    ASSERT_FALSE(fs::exists(File()));
    EXPECT_EQ(StartAndReadDot(), 255);
    ASSERT_TRUE(fs::exists(File()));

    MarkCachedPixels();
    EXPECT_EQ(StartAndReadDot(), 7) << "the second start takes the stored sheet";
    EXPECT_TRUE(Assets::Instance().LoadAtlas(kAtlas)->Find("bad") == nullptr)
        << "what failed to draw stays out";

    SetRecipe("#800000");
    engine::log::Capture capture;
    EXPECT_EQ(StartAndReadDot(), 128) << "a changed recipe is drawn, not taken from the old sheet";
    EXPECT_TRUE(capture.Contains("drawing SpriteAtlas/Cached again"));
    // Marking again proves that the new sheet was stored: had the old one stayed, its recipe would
    // not match and the next start would draw 128 once more.
    MarkCachedPixels();
    EXPECT_EQ(StartAndReadDot(), 7) << "the new drawing replaced the stored sheet";
}

TEST_F(ArtCacheTest, ADamagedSheetIsLoggedDrawnAgainAndReplaced) {
    EXPECT_EQ(StartAndReadDot(), 255);
    const std::string good = ReadAll(File());
    std::string hugeSheet = good;
    hugeSheet[27] = '\x7f'; // the width's top byte: far past any sheet, in a file of the same size
    std::string outside = good;
    outside[32 + 8] = '\x7f'; // the first sprite's width, past the sheet's edge
    std::string otherMagic = good;
    otherMagic[0] = 'X';
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() - 5)}, {"too short for a header", good.substr(0, 10)},
        {"longer than its sheet", good + "trailing"},   {"empty", ""},
        {"a sheet wider than any", hugeSheet},          {"a sprite outside the sheet", outside},
        {"another kind of file", otherMagic},
    };
    // Each pass starts from the file the previous one repaired. The pixel alone proves little,
    // since a sheet with trailing bytes also holds a 255, so the log must show a redraw. Comparing
    // with the first file also requires drawing and storing to give the same bytes every time.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteAll(File(), bytes);
        engine::log::Capture capture;
        EXPECT_EQ(StartAndReadDot(), 255);
        EXPECT_TRUE(capture.Contains("drawing SpriteAtlas/Cached again"));
        EXPECT_EQ(ReadAll(File()), good) << "the drawing is stored in its place";
    }
}

} // namespace
