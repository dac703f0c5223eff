#pragma once

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PointerPhase { Down, Drag, Up, Exit };

// Screen positions are pixels from the bottom-left corner. The mouse is pointer 0; touches
// are numbered from 1 in the order the fingers came down.
struct PointerEvent {
    PointerPhase phase;
    int id;
    glm::vec2 position;
    glm::vec2 delta;
};

// The mouse wheel turned over a point: steps, y positive turned away from the user.
struct WheelEvent {
    glm::vec2 position;
    glm::vec2 steps;
};

enum class Key {
    Unknown,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// This frame's input. The platform feeds it; tests may feed it directly.
class Input {
public:
    static Input& Instance();

    // Forgets last frame's events; held keys and pointers stay held.
    void BeginFrame();

    void PushPointer(PointerPhase phase, int id, glm::vec2 position);
    void PushKey(Key key, bool down);
    void PushWheel(glm::vec2 position, glm::vec2 steps);
    // Text the keyboard typed this frame, UTF-8.
    void PushText(std::string_view utf8) { typed_ += utf8; }
    // Lost focus: everything held is let go, pointers with an exit.
    void ReleaseAll();

    const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }
    const std::vector<WheelEvent>& WheelEvents() const { return wheelEvents_; }
    const std::string& TypedText() const { return typed_; }
    bool PointerHeld(int id) const;
    glm::vec2 PointerPosition(int id) const;
    bool KeyHeld(Key key) const { return held_[static_cast<size_t>(key)]; }
    bool KeyPressed(Key key) const { return pressed_[static_cast<size_t>(key)]; }
    bool KeyReleased(Key key) const { return released_[static_cast<size_t>(key)]; }
    // A layer drawn over the whole interface (a full-screen ad) holds the pointers while it shows:
    // presses then reach no control beneath it.
    void SetCovered(bool covered) { covered_ = covered; }
    bool Covered() const { return covered_; }

private:
    struct Pointer {
        int id;
        glm::vec2 position;
    };
    std::vector<PointerEvent> pointerEvents_;
    std::vector<WheelEvent> wheelEvents_;
    std::string typed_;
    std::vector<Pointer> down_;
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};
    std::array<bool, static_cast<size_t>(Key::Count)> released_{};
    bool covered_ = false;
};

} // namespace engine
