/*
 * Checks how pointer input turns into joystick reports of a strength and a direction. One fixture
 * calls the stick's handlers directly, and the other lays the stick out on a canvas and sends
 * pointers through the event system. Both gather what the static input event delivers in a list,
 * which the tests empty before the step they count. A drag beyond the dead zone is reported by
 * each frame that follows, while a dead-zone drag and a release report by themselves, after which
 * the frames stay silent.
 */
#include "battle/world/input/MobileJoystick.h"
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

// The strength is the drag length divided by the range of 100, capped at 1, so 50 units give 0.5.
// It is 0 in the dead zone and -1 on release.
struct Report {
    float normal;
    glm::vec2 direction;
};

// A joystick at the origin with a range of 100 pixels, heard through the input event.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fake clock makes each frame last 1/60 second, whatever the real speed of the machine.
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
        InputBehaviour::Register();
    }
    void TearDown() override {
        scene.Clear();
        // The event is static and its listener captures this fixture, so a listener left behind
        // would point to a destroyed object in the next test.
        InputBehaviour::inputEvent.Clear();
    }

    // Builds the object tree first and adds the components afterwards. The flags choose the
    // stick's mode; an empty argument is a JSON null, which becomes an object at the first keyed
    // assignment.
    MobileJoystick* Make(nlohmann::json flags) {
        engine::SceneObject* object = scene.Create("joystick");
        engine::SceneObject* main = scene.Create("main", object);
        // The home position, which the auto-reset and fixed-base tests expect to find again.
        main->SetLocalPosition({10.0f, 20.0f, 0.0f});
        for (const char* part : {"touch", "range", "direct"})
            scene.Create(part, main);
        // Written after the caller's flags, so the range is 100 in every test of this fixture.
        flags["dragRangeMax"] = 100.0f;
        auto* stick = static_cast<MobileJoystick*>(object->AddComponent(MobileJoystick::FromSettings(flags)));
        object->AddComponent<InputBehaviour>();
        InputBehaviour::inputEvent.Combine([this](float n, glm::vec2 d) { reports.push_back({n, d}); });
        return stick;
    }
    static engine::PointerEventData At(float x, float y) {
        engine::PointerEventData data;
        data.position = {x, y};
        return data;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::FrameLoop::Instance().RunFrame();
    }

    engine::Scene scene;
    std::vector<Report> reports;
};

TEST_F(JoystickTest, HalfRangeDragReportsEveryFrame) {
    MobileJoystick* stick = Make({});
    stick->OnPointerDown(At(200, 300));
    EXPECT_EQ(stick->Main()->LocalPosition(), glm::vec3(200, 300, 0));
    stick->OnDrag(At(250, 300));
    // Cleared after the drag, so the three reports below come from the three frames alone.
    reports.clear();
    Frames(3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_FLOAT_EQ(reports[2].normal, 0.5f);
    EXPECT_EQ(reports[2].direction, glm::vec2(1, 0));
    EXPECT_EQ(stick->Touch()->LocalPosition(), glm::vec3(50, 0, 0));
    // Turning by -90 degrees about z takes "up" to "right", the direction of the drag.
    EXPECT_NEAR(stick->Direct()->LocalEulerAngles().z, -90.0f, 1e-3f);
    EXPECT_TRUE(stick->Direct()->ActiveSelf());
}

TEST_F(JoystickTest, DeadZoneReportsZeroOnceAndHidesTheArrow) {
    MobileJoystick* stick = Make({});
    stick->OnPointerDown(At(0, 0));
    reports.clear();
    // A drag of 0.05 in a range of 100 is a strength of 0.0005, which counts as no steering. The
    // drag itself sends the zero, without waiting for a frame.
    stick->OnDrag(At(0.05f, 0));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].normal, 0.0f);
    EXPECT_EQ(reports[0].direction, glm::vec2(0, 0));
    Frames(2);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(stick->Direct()->ActiveSelf());
}

TEST_F(JoystickTest, FollowModeTrailsTheFinger) {
    MobileJoystick* stick = Make({{"isFollowJoy", true}});
    stick->OnPointerDown(At(0, 0));
    stick->OnDrag(At(300, 0));
    EXPECT_EQ(stick->Normal(), 1.0f);
    // The pointer is 300 away and the range is 100, so the base moves on by the remaining 200 and
    // the strength stays at its cap of 1.
    EXPECT_EQ(stick->Main()->LocalPosition(), glm::vec3(200, 0, 0));
    // Measured from the moved point now.
    stick->OnDrag(At(250, 0));
    // 250 - 200 = 50, half the range. Measured from the first press it would still be at the cap.
    EXPECT_FLOAT_EQ(stick->Normal(), 0.5f);
}

TEST_F(JoystickTest, ReleaseAutoResetsAndIgnoresLaterDrags) {
    MobileJoystick* stick = Make({{"isAutoResetPos", true}});
    stick->OnPointerDown(At(100, 100));
    stick->OnDrag(At(100, 180));
    reports.clear();
    stick->OnPointerUp(At(100, 180));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].normal, -1.0f);
    EXPECT_EQ(stick->Main()->LocalPosition(), glm::vec3(10, 20, 0));
    EXPECT_EQ(stick->Touch()->LocalPosition(), glm::vec3(0));
    // No press is active any more, so neither this drag nor the frames after it may add a report.
    stick->OnDrag(At(200, 180));
    Frames(2);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(stick->IsTouch());
}

TEST_F(JoystickTest, FixedBaseStaysButTheKnobMoves) {
    MobileJoystick* stick = Make({{"isFixedPos", true}});
    stick->OnPointerDown(At(400, 400));
    stick->OnDrag(At(400, 470));
    EXPECT_EQ(stick->Main()->LocalPosition(), glm::vec3(10, 20, 0));
    // The drag counts from the press at (400, 400), not from the base at (10, 20): 470 - 400 = 70.
    EXPECT_EQ(stick->Touch()->LocalPosition(), glm::vec3(0, 70, 0));
    EXPECT_EQ(stick->Direction(), glm::vec2(0, 1));
}

TEST_F(JoystickTest, PauseAndExitRelease) {
    MobileJoystick* stick = Make({});
    stick->OnPointerDown(At(0, 0));
    stick->OnDrag(At(0, 60));
    reports.clear();
    // Pausing the application has to act as a release, as no pointer-up may follow.
    engine::FrameLoop::Instance().NotifyPause(true);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().normal, -1.0f);
    EXPECT_TRUE(stick->IsReste());
    // A new press after the pause is accepted, so the exit below has a live drag to end.
    stick->OnPointerDown(At(0, 0));
    stick->OnDrag(At(-60, 0));
    stick->OnPointerExit(At(-60, 0));
    EXPECT_EQ(reports.back().normal, -1.0f);
}

TEST_F(JoystickTest, DestroyingTheBehaviourDropsEveryListener) {
    MobileJoystick* stick = Make({});
    stick->Owner()->Destroy();
    // Destroy only takes full effect with this flush. The listener added by Make must then be gone
    // as well, though the test registered it.
    scene.FlushDestroyed();
    EXPECT_TRUE(InputBehaviour::inputEvent.Empty());
}

// The heads-up display's arrangement on a 720 x 1280 canvas: the stick's touch area covers the
// bottom 60 % of the screen, a button sits above it, and pointers come through the event system.
class JoystickEventsTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(1.0 / 60.0));
        root->Find("Camera")->SetTag("GuiCamera");
        // Centred at y = -256 with a height of 768, the area reaches from -640 to 128.
        engine::SceneObject* area = Box("joystick", canvasObject, {720, 768}, {0, -256});
        engine::SceneObject* main = Box("main", area, {0, 0}, {0, -200}, false);
        for (const char* part : {"touch", "range", "direct"})
            Box(part, main, {10, 10}, {}, false);
        // Spans y from 350 to 450, clear of the stick's area, so a pointer there is over the
        // button alone.
        Box("pause", canvasObject, {100, 100}, {0, 400})->AddComponent<engine::Button>();
        stick = static_cast<MobileJoystick*>(area->AddComponent(
            MobileJoystick::FromSettings({{"dragRangeMax", 100.0f}, {"isAutoResetPos", true}})));
        area->AddComponent<InputBehaviour>();
        InputBehaviour::inputEvent.Combine([this](float n, glm::vec2 d) { reports.push_back({n, d}); });
        Layout();
    }
    void TearDown() override {
        InputBehaviour::inputEvent.Clear();
        UiScene::TearDown();
    }
    // Takes canvas coordinates. The pointer number is the same in all calls, so a press, its drags
    // and its release belong to one gesture.
    void Send(engine::PointerPhase phase, float x, float y) {
        engine::EventSystem::Instance().Process({{phase, 1, Screen(x, y), {}}});
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::FrameLoop::Instance().RunFrame();
    }

    MobileJoystick* stick = nullptr;
    std::vector<Report> reports;
};

TEST_F(JoystickEventsTest, SteersUntilThePointerLeavesTheArea) {
    using engine::PointerPhase;
    Send(PointerPhase::Down, 0, -300);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].normal, 0.0f) << "the touch itself lies in the dead zone";
    reports.clear();
    Send(PointerPhase::Drag, 50, -300);
    Frames(2);
    // Two reports for two frames: the drag itself adds none outside the dead zone.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1].normal, 0.5f, 1e-5f);
    EXPECT_EQ(reports[1].direction, glm::vec2(1, 0));

    // Onto the button above the area: released once, and the moves after it are ignored.
    reports.clear();
    Send(PointerPhase::Drag, 0, 400);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].normal, -1.0f);
    EXPECT_TRUE(stick->IsReste());
    // y = 200 is still above the area's top edge at 128, and the next point is inside again. Both
    // belong to the gesture that has already been released.
    Send(PointerPhase::Drag, 0, 200);
    Send(PointerPhase::Drag, 60, -300);
    Frames(2);
    EXPECT_EQ(reports.size(), 1u) << "coming back does not steer again";
    Send(PointerPhase::Up, 60, -300);
    // Looks only at the last report, so it holds whether or not lifting the pointer reports the
    // release again.
    EXPECT_EQ(reports.back().normal, -1.0f);

    // The next touch steers again, and a release inside the area lets go once.
    Send(PointerPhase::Down, 0, -300);
    reports.clear();
    Send(PointerPhase::Drag, 0, -250);
    Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].direction, glm::vec2(0, 1));
    Send(PointerPhase::Up, 0, -250);
    Frames(1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].normal, -1.0f);
}

// The window's size scales the canvas: drags are measured in canvas units, so the knob stays under
// the pointer and a release puts the stick back where the layout has it.
TEST_F(JoystickEventsTest, TheKnobFollowsThePointerAtEveryWindowSize) {
    using engine::PointerPhase;
    // All three sizes share the canvas's 9:16 shape, so one scale factor (1, 0.75 and 1.5) fits
    // both axes.
    for (const glm::ivec2 window : {glm::ivec2(720, 1280), glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        SCOPED_TRACE(window.x);
        engine::Screen::SetSize(window.x, window.y);
        Layout();
        // Read again after each layout, because the position depends on the window size.
        const glm::vec3 home = stick->Main()->Position();
        const float scale = static_cast<float>(window.x) / 720.0f;
        const auto send = [&](PointerPhase phase, float x, float y) {
            const glm::vec2 screen{window.x / 2.0f + x * scale, window.y / 2.0f + y * scale};
            engine::EventSystem::Instance().Process({{phase, 1, screen, {}}});
        };
        send(PointerPhase::Down, 100, -300);
        send(PointerPhase::Drag, 140, -330);
        // The drag of (40, -30) is 50 canvas units long, half the range. At 540 x 960 it covers
        // only 37.5 pixels, so measuring in pixels would give 0.375.
        EXPECT_NEAR(stick->Normal(), 0.5f, 1e-5f);
        EXPECT_NEAR(stick->Touch()->LocalPosition().x, 40.0f, 1e-3f);
        EXPECT_NEAR(stick->Touch()->LocalPosition().y, -30.0f, 1e-3f);
        send(PointerPhase::Up, 140, -330);
        EXPECT_NEAR(glm::distance(stick->Main()->Position(), home), 0.0f, 1e-3f);
    }
}

TEST_F(JoystickEventsTest, APressOnAnotherControlLeavesTheStickAlone) {
    using engine::PointerPhase;
    Send(PointerPhase::Down, 0, 400);
    // The gesture belongs to the control that was pressed first, so moving into the stick's area
    // must not start steering.
    Send(PointerPhase::Drag, 0, -300);
    Send(PointerPhase::Up, 0, -300);
    Frames(1);
    EXPECT_TRUE(reports.empty());
}

} // namespace
