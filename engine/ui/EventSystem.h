#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"

#include <glm/glm.hpp>

#include <map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Graphic;
class SceneObject;

struct RaycastHit {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    int sortingOrder = 0;
};

// Sends pointers to the interface. A press goes to the topmost graphic under it that takes
// raycasts (canvases from the top, then graphics from the last drawn); release goes to what was
// pressed and a click follows when the release lands on the same control. A press that hits no
// target is left for the game (the joystick reads such touches). A press that moves off the
// object it was pressed on tells that object's exit handler.
class EventSystem {
public:
    // While one is held, presses reach no control and are not left for the game either.
    class [[nodiscard]] InputBlock {
    public:
        InputBlock() = default;
        InputBlock(InputBlock&& other) noexcept : held_(std::exchange(other.held_, false)) {}
        InputBlock& operator=(InputBlock&& other) noexcept;
        InputBlock(const InputBlock&) = delete;
        InputBlock& operator=(const InputBlock&) = delete;
        ~InputBlock() { Release(); }
        void Release();

    private:
        friend class EventSystem;
        explicit InputBlock(bool held) : held_(held) {}
        bool held_ = false;
    };

    static EventSystem& Instance();

    InputBlock BlockInput();
    bool InputBlocked() const { return blocks_ > 0; }

    // Every raycast target under a screen point, topmost first.
    std::vector<RaycastHit> RaycastAll(glm::vec2 screen) const;
    // Feeds pointer events; the frame loop hands it each frame's input.
    void Process(const std::vector<PointerEvent>& events);
    // Hands each wheel turn to the nearest scroll handler above the topmost target under it.
    void Process(const std::vector<WheelEvent>& events);
    // A press and release at a screen point, as a finger would.
    void Tap(glm::vec2 screen, int pointerId = 0);
    // Delivers a click to the control on `object` (or the nearest above it), bypassing raycasts.
    static bool Click(SceneObject* object);
    // Whether the pointer's current press landed on an interface target.
    bool PointerTaken(int pointerId) const;
    bool IsPointerOverTarget(glm::vec2 screen) const { return !RaycastAll(screen).empty(); }
    // Drops every press in flight, e.g. when the interface is torn down.
    void Reset() { presses_.clear(); }

    // Pixels a press must travel before it becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

private:
    EventSystem();
    struct Press {
        PointerEventData data;
        Handle<Component> down;
        Handle<Component> click;
        Handle<Component> drag;
        Handle<Component> exit;
        bool inside = false;
        bool dragging = false;
        bool taken = false;
    };
    void Down(const PointerEvent& event);
    void Move(const PointerEvent& event);
    void Up(const PointerEvent& event);

    std::map<int, Press> presses_;
    int blocks_ = 0;
    Hook hook_;
};

} // namespace engine
