/*
 * Feeds pointer and key changes into the Input singleton and reads back what one frame reports.
 * Events and the pressed state last until the next BeginFrame, while held state carries over.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::PointerPhase;

TEST(Input, PointersGoDownDragAndUpWithDeltas) {
    Input& input = Input::Instance();
    // Comes before BeginFrame because letting go of held pointers itself creates events, which
    // BeginFrame then clears.
    input.ReleaseAll();
    input.BeginFrame();
    input.PushPointer(PointerPhase::Drag, 0, {5, 5}); // hovering: not a drag
    input.PushPointer(PointerPhase::Down, 0, {10, 20});
    input.PushPointer(PointerPhase::Drag, 0, {15, 18});
    input.PushPointer(PointerPhase::Down, 1, {100, 100});
    ASSERT_EQ(input.PointerEvents().size(), 3u);
    // From (10, 20) to (15, 18) is (5, -2).
    EXPECT_EQ(input.PointerEvents()[1].delta, glm::vec2(5, -2));
    EXPECT_TRUE(input.PointerHeld(1));

    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
    input.PushPointer(PointerPhase::Up, 0, {16, 18});
    // The pointer is already up, so this repeat leaves no event.
    input.PushPointer(PointerPhase::Up, 0, {16, 18});
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_FALSE(input.PointerHeld(0));

    // Losing focus lets go of everything still held.
    input.ReleaseAll();
    // The Up of pointer 0 from this same frame, then the Exit of pointer 1.
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Exit);
    EXPECT_EQ(input.PointerEvents()[1].id, 1);
    EXPECT_FALSE(input.PointerHeld(1));
}

TEST(Input, KeysArePressedAndReleasedOncePerChange) {
    Input& input = Input::Instance();
    input.BeginFrame();
    input.PushKey(engine::Key::Escape, true);
    // Pressing a key that is already down changes nothing.
    input.PushKey(engine::Key::Escape, true);
    EXPECT_TRUE(input.KeyPressed(engine::Key::Escape));
    EXPECT_TRUE(input.KeyHeld(engine::Key::Escape));
    input.BeginFrame();
    EXPECT_FALSE(input.KeyPressed(engine::Key::Escape));
    EXPECT_TRUE(input.KeyHeld(engine::Key::Escape));
    input.PushKey(engine::Key::Escape, false);
    EXPECT_TRUE(input.KeyReleased(engine::Key::Escape));
    EXPECT_FALSE(input.KeyHeld(engine::Key::Escape));
}

} // namespace
