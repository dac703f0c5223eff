#pragma once

#include "battle/world/Multicast.h"
#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The on-screen stick: moves its knob and arrow under the pointer and reports a strength in [0, 1]
// and a unit direction every frame while steering; -1 on release.
class MobileJoystick : public engine::ComponentOf<MobileJoystick>,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::PointerExitHandler,
                       public engine::DragHandler {
public:
    // Settings: {"isFollowJoy", "isFixedPos", "isAutoResetPos", "saveDragDistance", "dragRangeMax",
    // "main", "touch", "range", "direct"} (the last four are child paths).
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    MobileJoystick() = default;
    MobileJoystick(const MobileJoystick& other);

    void OnAwake() override;
    void OnDestroy() override;

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnBeginDrag(const engine::PointerEventData&) override {}
    void OnDrag(const engine::PointerEventData& data) override;
    void OnEndDrag(const engine::PointerEventData&) override {}
    // The pointer left the stick's area while pressed.
    void OnPointerExit(const engine::PointerEventData& data) override;
    // The per-frame report.
    void Tick();
    void ResetState();
    void SetTouchArea(glm::vec2 min_T, glm::vec2 max_T, glm::vec2 min_R, glm::vec2 max_R, float t);

    float Normal() const { return normal; }
    glm::vec2 Direction() const { return direction; }
    bool IsTouch() const { return isTouch; }
    bool IsReste() const { return isReste; }
    float DragRangeMax() const { return dragRangeMax; }
    engine::SceneObject* Main() const { return main.Get(); }
    engine::SceneObject* Touch() const { return touch.Get(); }
    engine::SceneObject* Direct() const { return direct.Get(); }
    engine::SceneObject* Range() const { return range.Get(); }

    Multicast<float, glm::vec2> JoystickEvent;

    bool isFollowJoy = false;
    bool isFixedPos = false;
    bool isAutoResetPos = false;
    float saveDragDistance = 0.1f;
    float dragRangeMax = 0.0f;

private:
    // The point under a screen position in the joystick object's local space.
    glm::vec3 LocalPoint(glm::vec2 screen) const;

    std::string mainPath, touchPath, rangePath, directPath;
    glm::vec3 startPos{0.0f};
    glm::vec2 startAnchor{0.0f};
    // Where the press came down (or the base was dragged to), in the stick's local units.
    glm::vec2 touchPos{0.0f};
    engine::Handle<engine::SceneObject> main;
    engine::Handle<engine::SceneObject> touch;
    engine::Handle<engine::SceneObject> range;
    engine::Handle<engine::SceneObject> direct;
    engine::Handle<engine::Camera> uiCamera;
    bool isTouch = false;
    bool isReste = false;
    float normal = 0.0f;
    glm::vec2 direction{0.0f};
    engine::Hook tick;
    engine::Hook pause;
};

// Forwards the joystick on the same object to the one event the hero and the battle screen hear.
class InputBehaviour : public engine::ComponentOf<InputBehaviour> {
public:
    static Multicast<float, glm::vec2> inputEvent;

    static void Register();

    InputBehaviour() = default;
    InputBehaviour(const InputBehaviour& other) : ComponentOf(other) {}

    void OnAwake() override;
    void OnDestroy() override;
    void InputExecute(float normal, glm::vec2 direcet);
    void ResetState();

private:
    MobileJoystick* joystick = nullptr;
    std::uint64_t listener = 0;
};
