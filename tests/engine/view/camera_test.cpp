/*
 * Checks a camera first as plain arithmetic, then by the pixels it leaves behind. The first test
 * needs only a screen size and a scene to compare the view and a projected point. The second
 * starts an offscreen platform and tells two cameras apart by their clear colours, since no other
 * content is in the scene.
 */
#include "support/Screenshot.h"

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

namespace {

using engine::Camera;
using engine::Renderer;

TEST(Camera, ViewsTheWorldFromItsObject) {
    engine::Screen::SetSize(1080, 1920);
    engine::Scene scene;
    engine::SceneObject* parent = scene.Create("Rig");
    parent->SetLocalPosition({4, 0, 0});
    engine::SceneObject* object = scene.Create("Main Camera", parent);
    object->SetLocalPosition({6, -2, -10});
    Camera* camera = object->AddComponent<Camera>();
    // The size is half the height of the view. This value makes half the width 4, so from a camera
    // at x = 10 the point at x = 14 lands on the right edge, 1080, and its equal y on the middle,
    // 960.
    camera->SetSize(1920.0f / 1080.0f * 4.0f);

    const engine::CameraView view = camera->View();
    EXPECT_EQ(view.position, glm::vec3(10, -2, -10)) << "the world position, not the local one";
    EXPECT_FLOAT_EQ(view.size, camera->Size());
    const glm::vec3 screen = camera->WorldToScreen({14, -2, 0});
    EXPECT_NEAR(screen.x, 1080.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 960.0f, 1e-3f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-5f) << "depth from the camera";
    parent->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(camera->View().position, glm::vec3(6, -2, -10)) << "built afresh each time it is asked for";
}

// Enabled cameras are drawn every frame from the lowest depth up, even with nothing drawn through them.
TEST(Camera, AnEnabledCameraIsDrawnEachFrameUntilDisabled) {
    ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 200, 100, "test"}));
    {
        // The inner block destroys the scene and its cameras before the platform is stopped.
        engine::Scene scene;
        Camera* back = scene.Create("Back")->AddComponent<Camera>();
        back->SetClearColor({0, 0, 1, 1});
        Camera* left = scene.Create("Left")->AddComponent<Camera>();
        left->SetClearColor({1, 0, 0, 1});
        // The viewport is in fractions of the target: the left half covers x from 0 to 99 of 200,
        // so the samples at 50 and 150 fall on either side of its edge.
        left->SetViewport({0.0f, 0.0f, 0.5f, 1.0f});
        // Added first but deeper: drawn over the back camera all the same.
        left->SetDepth(1.0f);
        back->SetDepth(-1.0f);
        ASSERT_TRUE(Renderer::Instance().SceneView().has_value());
        EXPECT_EQ(Renderer::Instance().SceneView()->id, back->View().id);

        engine::Image image = testsupport::RenderAndCapture();
        ASSERT_EQ(image.width, 200);
        EXPECT_EQ(image.At(50, 50)[0], 255) << "the left camera over the back one";
        EXPECT_EQ(image.At(150, 50)[2], 255) << "the back camera alone on the right";

        left->Owner()->SetActive(false);
        image = testsupport::RenderAndCapture();
        EXPECT_EQ(image.At(50, 50)[2], 255) << "a disabled camera is no longer drawn";
        EXPECT_EQ(image.At(50, 50)[0], 0);
        scene.Clear();
    }
    engine::StopPlatform();
}

} // namespace
