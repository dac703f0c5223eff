/*
 * Tests the battle camera: the service that holds its size and position, the system's clamping and
 * wrapping, and the darkness effect drawn over the view. The size is half the view's width; the
 * screen's shape gives the half height, and both around the position give the bounds used for
 * reflecting. The expected numbers rest on the portrait screen set up by the fixture.
 */
#include "battle/world/camera/CameraDrakEffect.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/camera/CameraSystem.h"
#include "battle/world/map/MapComponent.h"
#include "engine/assets/Assets.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using GameSystems::CameraSystem;
constexpr float EPS = CameraService::EPSILON;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        // 1920 / 1080 is 1.7778, which turns a half width of 4 into the half height 7.1111 used
        // below.
        engine::Screen::SetSize(1080, 1920);
    }
    void TearDown() override {
        scene.Clear();
        // The screen size is shared by the process, so it is set back after each test.
        engine::Screen::SetSize(540, 960);
    }
    engine::Camera* MakeCamera() { return scene.Create("camera")->AddComponent<engine::Camera>(); }
    // Registers the component type before the template that holds it is built. The template is
    // dereferenced unchecked, so the path must name an existing map; the scene keeps the object.
    MapComponent* MakeMap(const char* path) {
        MapComponent::Register();
        return scene.Instantiate(*engine::Assets::Instance().LoadTemplate(path))
            ->GetComponent<MapComponent>();
    }
    engine::Scene scene;
};

TEST_F(CameraTest, SizeGivesHalfExtentsAndOrthographicSize) {
    CameraService service;
    engine::Camera* camera = MakeCamera();
    service.SetCamera(camera);
    float sent = 0.0f;
    auto listen = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnCameraSizeChange,
                                                         [&](float v) { sent = v; });
    service.SetSize(4.0f);
    EXPECT_FLOAT_EQ(service.CameraSize().x, 4.0f);
    EXPECT_NEAR(service.CameraSize().y, 7.1111f, 1e-3f);
    EXPECT_NEAR(camera->Size(), 7.1111f, 1e-3f);
    // Listeners get the half width that was set, not the camera's orthographic size.
    EXPECT_EQ(sent, 4.0f);
    service.SetCameraPosition({1.0f, 2.0f});
    // Bounds are the position plus and minus the half extents: 1 + 4 = 5, and 2 - 7.1111 below.
    EXPECT_NEAR(service.CameraBounds().Max.x, 5.0f, 1e-5f);
    EXPECT_NEAR(service.CameraBounds().Min.y, 2.0f - 7.1111f, 1e-3f);
    EXPECT_EQ(camera->Owner()->Position(), glm::vec3(1, 2, 0));
}

TEST_F(CameraTest, BattleStartKeepsOnlyALargerSavedZoom) {
    struct Case {
        std::string saved;
        float expected;
    };
    // A start width of 8 gives the least size, 4. A saved 6 is larger and stays; 0, 3 and -6 are
    // not. Text counts as nothing saved, and 1e30 is refused although it is larger.
    for (const Case& c :
         {Case{"{\"size\": 0}", 4.0f}, Case{"{\"size\": 6}", 6.0f}, Case{"{\"size\": 3}", 4.0f},
          Case{"{\"size\": \"big\"}", 4.0f}, Case{"{\"size\": 1e30}", 4.0f}, Case{"{\"size\": -6}", 4.0f}}) {
        CameraService service;
        ASSERT_TRUE(service.OnLoad(c.saved));
        service.OnGameStart(8.0f);
        EXPECT_EQ(service.Size(), c.expected) << c.saved;
        // Saving writes the size in use, so an unusable stored value is replaced by a good one.
        EXPECT_EQ(nlohmann::json::parse(service.OnSave())["size"], c.expected);
    }
    CameraService broken;
    EXPECT_FALSE(broken.OnLoad("[1"));
}

TEST_F(CameraTest, ClampsToBoundedMapsOnly) {
    const glm::vec2 half{4.0f, 7.11f};
    MapComponent* fixed = MakeMap("Map/Map03"); // a 20 x 30 picture at the origin
    const glm::vec2 at = CameraSystem::Clamp({9.0f, 0.0f}, half, fixed);
    // The map reaches 10 to the right and the view needs 4 of that, leaving 6. The small EPS keeps
    // the view just inside the edge.
    EXPECT_FLOAT_EQ(at.x, 6.0f - EPS);
    EXPECT_FLOAT_EQ(CameraSystem::Clamp({0.0f, 20.0f}, half, fixed).y, 15.0f - 7.11f - EPS);
    MapComponent* upDown = MakeMap("Map/Map02");
    // This map is bounded sideways only, with its left edge at -6, so the height passes through
    // unchanged.
    EXPECT_EQ(CameraSystem::Clamp({0.0f, 50.0f}, half, upDown).y, 50.0f);
    EXPECT_FLOAT_EQ(CameraSystem::Clamp({-9.0f, 0.0f}, half, upDown).x, -6.0f + 4.0f + EPS);
    MapComponent* full = MakeMap("Map/Map01");
    EXPECT_EQ(CameraSystem::Clamp({90.0f, -90.0f}, half, full), glm::vec2(90.0f, -90.0f));
}

TEST_F(CameraTest, WrapsAroundTheSquareOfTheView) {
    const float half = 7.0f;
    // The square reaches 1.5 times the half size, 7 * 1.5 = 10.5, from the centre. Crossing it
    // puts the point exactly on the opposite side, without carrying the 0.01 over, and leaves the
    // other axis alone.
    EXPECT_FLOAT_EQ(CameraSystem::Wrap({1.0f + 10.5f + 0.01f, 0.0f}, {1.0f, 0.0f}, half).x, 1.0f - 10.5f);
    EXPECT_FLOAT_EQ(CameraSystem::Wrap({0.0f, -11.0f}, {0.0f, 0.0f}, half).y, 10.5f);
    EXPECT_EQ(CameraSystem::Wrap({3.0f, 3.0f}, {0.0f, 0.0f}, half), glm::vec2(3.0f, 3.0f));
}

TEST_F(CameraTest, ReflectsAtTheViewEdgesAndKeepsTheSpeed) {
    CameraService service;
    service.SetSize(4.0f);
    const float right = service.CameraBounds().Max.x;
    const float top = service.CameraBounds().Max.y;

    // With a half size of 0.2 the box sticks out by 0.1. Only x is turned round, and the box is
    // set back inside by EPS.
    glm::vec2 position{right - 0.1f, 0.0f};
    glm::vec2 direction{0.6f, 0.8f};
    ASSERT_TRUE(service.CalculateReflect(position, {0.2f, 0.2f}, 0.0f, direction));
    EXPECT_FLOAT_EQ(direction.x, -0.6f);
    EXPECT_FLOAT_EQ(direction.y, 0.8f);
    EXPECT_FLOAT_EQ(position.x, right - 0.2f - EPS);

    glm::vec2 up{0.0f, 1.0f};
    glm::vec2 atTop{0.0f, top};
    ASSERT_TRUE(service.CalculateReflect(atTop, {0.2f, 0.2f}, 0.0f, up));
    EXPECT_EQ(up, glm::vec2(0.0f, -1.0f));

    // Turning a zero direction round would leave it zero, so at the corner it becomes a unit
    // direction pointing back into the view.
    glm::vec2 still{0.0f, 0.0f};
    glm::vec2 corner{right, top};
    ASSERT_TRUE(service.CalculateReflect(corner, {0.2f, 0.2f}, 0.0f, still));
    EXPECT_LT(still.x, 0.0f);
    EXPECT_LT(still.y, 0.0f);
    EXPECT_NEAR(glm::length(still), 1.0f, 1e-6f);

    glm::vec2 inside{0.0f, 0.0f};
    glm::vec2 moving{1.0f, 0.0f};
    EXPECT_FALSE(service.CalculateReflect(inside, {0.2f, 0.2f}, 0.0f, moving));
    EXPECT_EQ(moving, glm::vec2(1.0f, 0.0f));
    EXPECT_FALSE(service.IsOutofCamera({0.0f, 0.0f}, {0.2f, 0.2f}, 0.0f));
    EXPECT_TRUE(service.IsOutofCamera({right + 1.0f, 0.0f}, {0.2f, 0.2f}, 0.0f));
}

TEST_F(CameraTest, DarknessFollowsRangeAndZoom) {
    engine::SceneObject* object = scene.Create("camera");
    engine::Camera* camera = object->AddComponent<engine::Camera>();
    auto* effect = object->AddComponent<CameraDrakEffect>();
    EXPECT_FALSE(effect->Enabled());
    EXPECT_EQ(effect->ShaderPosition(), glm::vec4(0.5f));

    effect->OnDrakRangeChange(1.0f);
    EXPECT_FALSE(effect->Enabled());
    EXPECT_FALSE(camera->Overlay().enabled);
    // While the effect is off a zoom change is not applied, and it leaves nothing behind for the
    // range set next.
    effect->OnCameraSizeChange(8.0f, 4.0f);
    EXPECT_EQ(effect->DrakRange(), 0.0f);

    effect->OnDrakRangeChange(0.5f);
    EXPECT_TRUE(effect->Enabled());
    EXPECT_FLOAT_EQ(effect->DrakRange(), 7.5f);
    EXPECT_TRUE(camera->Overlay().enabled);
    effect->OnCameraSizeChange(8.0f, 4.0f);
    // The zoom from 4 to 8 doubles the range, 7.5 * 8 / 4 = 15.
    EXPECT_FLOAT_EQ(effect->DrakRange(), 15.0f);
    // A negative range is ignored, and the one in force stays.
    effect->OnDrakRangeChange(-3.0f);
    EXPECT_FLOAT_EQ(effect->DrakRange(), 15.0f);

    effect->OnHeroPositionChange({0.0f, 0.0f});
    EXPECT_NEAR(effect->ShaderPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(effect->ShaderPosition().y, 0.5f, 1e-5f);
    // One camera size above the centre is the top edge of the view, which is 1 in shader
    // coordinates.
    effect->OnHeroPositionChange({0.0f, camera->Size()});
    EXPECT_NEAR(effect->ShaderPosition().y, 1.0f, 1e-5f);
}

} // namespace
