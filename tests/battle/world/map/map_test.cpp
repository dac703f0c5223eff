/*
 * Builds maps in a scene of its own and checks how the tiles and the reported position follow a
 * located point, how the bounds hold points in, which settings are refused and whether map
 * templates load and draw without gaps. The asset root is set before a map is parsed, and the
 * scene is cleared after each test. Make lays out the tile objects first and then attaches the
 * component parsed from JSON, so the component comes into a finished tree. The drawing test starts
 * and stops the platform itself and reads back pixels.
 */
#include "battle/world/map/MapComponent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/view/Camera.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using Type = MapComponent::MapType;

// A map of the given kind whose cells are 10 x 10 world units.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS); }
    void TearDown() override { scene.Clear(); }

    // Tile names carry the layout: "k_i" is column k from the left and row i from the bottom, so
    // "0_0" sits at (-30, -30). For SliceUpDown the single number counts from the top, so "0" sits
    // at y 30 and "2" at y -30. Other types get no tiles.
    MapComponent* Make(Type type, glm::vec2 collider = {0, 0}) {
        engine::SceneObject* root = scene.Create("map");
        engine::SceneObject* node = scene.Create("node", root);
        constexpr float tile = 30.0f;
        if (type == Type::SlicedFull) {
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i)
                    scene.Create(std::to_string(k) + "_" + std::to_string(i), node)
                        ->SetPosition({(k - 1) * tile, (i - 1) * tile, 0});
        } else if (type == Type::SliceUpDown) {
            for (int j = 0; j < 3; ++j)
                scene.Create(std::to_string(j), node)->SetPosition({0, (1 - j) * tile, 0});
        }
        nlohmann::json settings{{"mapType", static_cast<int>(type)},
                                {"sprite", {"Map/Ground", "grass"}},
                                {"pixelsPerUnit", 12.8},
                                {"boxCollider", {{"size", {collider.x, collider.y}}}}};
        auto made = MapComponent::FromSettings(settings);
        // The ASSERT macros return without a value, so a function that returns a pointer can use
        // just the EXPECT form.
        EXPECT_NE(made, nullptr);
        // Ownership moves to the root object; the returned pointer is good only as long as that
        // object lives in the scene.
        return static_cast<MapComponent*>(root->AddComponent(std::move(made)));
    }

    engine::Scene scene;
};

// A shift needs more than half of the 30 unit tile: 15.0 leaves the map in place, 15.1 moves it.
// The left column then jumps three tiles, from -30 to 60, and becomes column index 2.
TEST_F(MapTest, SlicedFullShiftsOneColumnPastHalfATile) {
    MapComponent* map = Make(Type::SlicedFull);
    EXPECT_EQ(map->MapSize(), glm::vec2(30, 30));
    map->Locate({15.0f, 0.0f});
    EXPECT_EQ(map->Position().x, 0.0f);
    // Fetched before the shift, because the columns change places in the array and [0][0] then
    // names another tile.
    engine::SceneObject* left = map->VerticalTrans()[0][0];
    map->Locate({15.1f, 0.0f});
    EXPECT_FLOAT_EQ(map->Position().x, 30.0f);
    EXPECT_FLOAT_EQ(left->Position().x, 60.0f);
    EXPECT_EQ(map->VerticalTrans()[2][0], left);
    EXPECT_FLOAT_EQ((map->Bounds().Min.x + map->Bounds().Max.x) * 0.5f, 30.0f);
    // Rows keep their tiles: a shift down afterwards moves the top row, wherever its columns are.
    map->Locate({30.0f, -15.1f});
    EXPECT_FLOAT_EQ(map->Position().y, -30.0f);
    // With the default zero collider this type has no limit on either axis.
    EXPECT_FALSE(map->OutOfBounds({1e6f, -1e6f}));
}

// The map closes a distance of 100 by 30 per call. After three calls it stands at 90, and the
// remaining 10 is under the 15 that triggers a shift.
TEST_F(MapTest, SlicedFullCatchesUpOneTilePerCall) {
    MapComponent* map = Make(Type::SlicedFull);
    map->Locate({100.0f, 0.0f});
    EXPECT_FLOAT_EQ(map->Position().x, 30.0f);
    map->Locate({100.0f, 0.0f});
    map->Locate({100.0f, 0.0f});
    EXPECT_FLOAT_EQ(map->Position().x, 90.0f);
}

// The collider width of 12 limits x to 6 on either side, while its zero height leaves y open. The
// list runs from top to bottom, so the bottom tile going from -30 to 60 becomes index 0.
TEST_F(MapTest, SliceUpDownFollowsOnlyVertically) {
    MapComponent* map = Make(Type::SliceUpDown, {12, 0});
    EXPECT_EQ(map->MapSize(), glm::vec2(10, 30));
    map->Locate({500.0f, 0.0f});
    EXPECT_EQ(map->Position(), glm::vec2(0, 0));
    EXPECT_TRUE(map->OutOfBounds({6.1f, 0.0f}));
    EXPECT_FALSE(map->OutOfBounds({5.9f, 1e6f}));
    engine::SceneObject* bottom = map->UpDownTrans()[2];
    map->Locate({0.0f, 15.1f});
    EXPECT_FLOAT_EQ(bottom->Position().y, 60.0f);
    EXPECT_EQ(map->UpDownTrans()[0], bottom);
    EXPECT_FLOAT_EQ(map->Position().y, 30.0f);
}

TEST_F(MapTest, FixedNeverMovesAndBoundsBothAxes) {
    MapComponent* map = Make(Type::Fixed, {20, 30});
    map->Locate({100.0f, 100.0f});
    EXPECT_EQ(map->Position(), glm::vec2(0, 0));
    EXPECT_EQ(map->Bounds().Max, glm::vec2(10, 15));
    EXPECT_TRUE(map->OutOfBounds({0.0f, 15.1f}));
    EXPECT_TRUE(map->OutOfBounds({-10.1f, 0.0f}));
    EXPECT_FALSE(map->OutOfBounds({9.9f, 14.9f}));
    // The limits are 10 and 15, but the point is pulled further in, by 2 in x and 1 in y: (12,
    // -16) becomes (8, -14).
    glm::vec2 p{12.0f, -16.0f};
    map->PositionFix(p);
    EXPECT_EQ(p, glm::vec2(8.0f, -14.0f));
}

// A refusal is a null result, not an exception; an exception that escaped would fail the test as
// well.
TEST_F(MapTest, RefusesBrokenSettings) {
    EXPECT_EQ(MapComponent::FromSettings({{"mapType", 7}, {"sprite", {"Map/Ground", "grass"}}}), nullptr);
    EXPECT_EQ(MapComponent::FromSettings({{"sprite", {"Map/Ground", "nothing"}}}), nullptr);
    EXPECT_EQ(MapComponent::FromSettings({{"mapPosition", "x"}, {"sprite", {"Map/Ground", "grass"}}}),
              nullptr);
}

TEST_F(MapTest, EveryShippedMapLoads) {
    MapComponent::Register();
    for (const char* name : {"Map/Map01", "Map/Map02", "Map/Map03"}) {
        auto made = engine::Assets::Instance().LoadTemplate(name);
        ASSERT_NE(made, nullptr) << name;
        engine::SceneObject* object = scene.Instantiate(*made);
        ASSERT_NE(object->GetComponent<MapComponent>(), nullptr) << name;
        EXPECT_GT(object->GetComponent<MapComponent>()->MapSize().x, 8.0f) << name;
    }
}

// The ground drawn off-screen over a clear colour it never holds: any pixel of that colour is a seam
// between two cells. Every view lies inside the tiles as laid out.
TEST_F(MapTest, TheGroundShowsNoSeamAtAnyZoomOrCameraPosition) {
    MapComponent::Register();
    ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 180, 320, "test"}));
    engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>());
    engine::SceneObject* eye = scene.Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetClearColor({1, 0, 1, 1});
    // The uneven sizes and offsets let cell edges fall between whole pixels, where rounding could
    // open a gap.
    struct Case {
        const char* map;
        float size;
        glm::vec2 at;
    } cases[] = {
        {"Map/Map01", 7.1111f, {0.0f, 0.0f}},   {"Map/Map01", 7.37f, {2.013f, -3.977f}},
        {"Map/Map01", 9.05f, {-6.1f, 5.93f}},   {"Map/Map01", 11.3f, {5.37f, 0.49f}},
        {"Map/Map02", 7.62f, {0.031f, 4.011f}}, {"Map/Map02", 10.41f, {0.0f, -6.07f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " at size " + std::to_string(c.size));
        auto made = engine::Assets::Instance().LoadTemplate(c.map);
        ASSERT_NE(made, nullptr);
        engine::SceneObject* ground = scene.Instantiate(*made);
        camera->SetSize(c.size);
        eye->SetPosition({c.at, -10.0f});
        engine::FrameLoop::Instance().RunFrame();
        const engine::Image shot = testsupport::RenderAndCapture();
        // An empty picture would count zero seams and pass, so the size is checked before the
        // pixels.
        ASSERT_EQ(shot.width, 180);
        int seams = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const std::uint8_t* p = shot.At(x, y);
                // Only the exact clear colour counts; a pixel blended with it does not.
                seams += p[0] == 255 && p[1] == 0 && p[2] == 255 ? 1 : 0;
            }
        EXPECT_EQ(seams, 0);
        // The old ground has to be gone before the next case, or its tiles could cover a seam in
        // the new one.
        scene.Destroy(ground);
        scene.FlushDestroyed();
    }
    // The scene objects go while the platform is still up; the clear in TearDown would come after
    // it has stopped.
    scene.Clear();
    engine::StopPlatform();
}

} // namespace
