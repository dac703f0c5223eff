/*
 * Turns pointer presses and drags into a steering strength and direction, and passes them on to
 * the battle. A press or drag only stores the current strength, direction and touch state; the
 * per-frame Tick then sends them through JoystickEvent, and InputBehaviour forwards that to the
 * shared inputEvent. Release, pointer exit and pause all end in ResetState, which sends a strength
 * of -1 and blocks further drags until the next press.
 */
#include "battle/world/input/MobileJoystick.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

Multicast<float, glm::vec2> InputBehaviour::inputEvent;

// A missing key takes its default, and only settings that are not an object give null. The child
// paths are just stored here; OnAwake looks them up.
std::unique_ptr<engine::Component> MobileJoystick::FromSettings(const nlohmann::json& settings) {
    if (!settings.is_object()) {
        engine::log::Error("joystick: settings are not an object");
        return nullptr;
    }
    auto stick = std::make_unique<MobileJoystick>();
    stick->isFollowJoy = settings.value("isFollowJoy", false);
    stick->isFixedPos = settings.value("isFixedPos", false);
    stick->isAutoResetPos = settings.value("isAutoResetPos", false);
    stick->saveDragDistance = settings.value("saveDragDistance", 0.1f);
    // Zero asks OnAwake to derive the radius from the width of the range object.
    stick->dragRangeMax = settings.value("dragRangeMax", 0.0f);
    stick->mainPath = settings.value("main", std::string("main"));
    stick->touchPath = settings.value("touch", std::string("main/touch"));
    stick->rangePath = settings.value("range", std::string("main/range"));
    stick->directPath = settings.value("direct", std::string("main/direct"));
    return stick;
}

// Copies the settings only. Object handles, hooks, event listeners and press state start fresh, so
// a copy works once its own OnAwake has run.
MobileJoystick::MobileJoystick(const MobileJoystick& other)
    : ComponentOf(other), isFollowJoy(other.isFollowJoy), isFixedPos(other.isFixedPos),
      isAutoResetPos(other.isAutoResetPos), saveDragDistance(other.saveDragDistance),
      dragRangeMax(other.dragRangeMax), mainPath(other.mainPath), touchPath(other.touchPath),
      rangePath(other.rangePath), directPath(other.directPath) {}

void MobileJoystick::OnAwake() {
    engine::SceneObject* owner = Owner();
    main = owner->Find(mainPath);
    touch = owner->Find(touchPath);
    range = owner->Find(rangePath);
    direct = owner->Find(directPath);
    // Later code tests touch, range and direct before using them but uses main unchecked, so only
    // main needs a substitute.
    if (!main || !touch || !range || !direct) {
        engine::log::Error("joystick: a part is missing under {}", owner->Path());
        if (!main)
            main = owner;
    }
    if (engine::SceneObject* gui = owner->OwnerScene().FindWithTag("GuiCamera"))
        uiCamera = gui->GetComponent<engine::Camera>();
    // Half the width is the radius: a range object 200 wide lets the knob travel 100.
    if (dragRangeMax == 0.0f && range) {
        if (auto* rect = range->GetComponent<engine::RectTransform>())
            dragRangeMax = rect->SizeDelta().x * 0.5f;
    }
    // OnDrag divides by this value, so it must end up positive.
    if (dragRangeMax <= 0.0f)
        dragRangeMax = 1.0f;
    startPos = {main->LocalPosition().x, main->LocalPosition().y, 0.0f};
    if (auto* rect = main->GetComponent<engine::RectTransform>())
        startAnchor = rect->AnchoredPosition();
    isReste = false;
    isTouch = false;
    auto& loop = engine::FrameLoop::Instance();
    tick = loop.AddHook(engine::FramePhase::Update, [this] { Tick(); });
    // The flag is ignored, so the stick resets whichever value the pause callback gets.
    pause = loop.OnPause([this](bool) { ResetState(); });
}

// Both hooks capture this component, so they are released before it goes away.
void MobileJoystick::OnDestroy() {
    tick.Reset();
    pause.Reset();
    JoystickEvent.Clear();
}

// Works in the space of the joystick object rather than of the moving base, so points taken before
// and after the base moves can be compared. Without a camera the screen position is used as the
// world position.
glm::vec3 MobileJoystick::LocalPoint(glm::vec2 screen) const {
    const engine::Camera* camera = uiCamera.Get();
    const glm::vec3 world =
        camera != nullptr ? camera->ScreenToWorld({screen, 0.0f}) : glm::vec3(screen, 0.0f);
    const glm::vec3 local = Owner()->InverseTransformPoint(world);
    return {local.x, local.y, 0.0f};
}

void MobileJoystick::OnPointerDown(const engine::PointerEventData& data) {
    const glm::vec3 at = LocalPoint(data.position);
    // A fixed base stays put, yet the drag is still measured from the press point and not from the
    // centre of the base.
    if (!isFixedPos)
        main->SetLocalPosition(at);
    // Must be cleared before OnDrag below, which otherwise returns at once.
    isReste = false;
    touchPos = glm::vec2(at);
    OnDrag(data);
}

void MobileJoystick::OnDrag(const engine::PointerEventData& data) {
    // After a reset the same finger may still be dragging; its moves are ignored until a new
    // press.
    if (isReste) {
        isTouch = false;
        return;
    }
    // Measured in the stick's own units, so the knob stays under the pointer whatever the window's size.
    const glm::vec2 at = glm::vec2(LocalPoint(data.position));
    const glm::vec2 delta = at - touchPos;
    const float len = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // A near-zero length gives no direction, which avoids dividing by zero.
    direction = len > 0.00001f ? delta / len : glm::vec2(0.0f);
    // With a radius of 100, a drag of 50 gives 0.5 and a drag of 150 gives 1; the knob likewise
    // stops at 100.
    normal = std::clamp(len / dragRangeMax, 0.0f, 1.0f);
    const float reach = std::min(dragRangeMax, len);
    if (touch)
        touch->SetLocalPosition({reach * direction.x, reach * direction.y, 0.0f});
    // The base trails the pointer at exactly one radius. With radius 100 and a press at x = 0,
    // dragging to x = 150 moves the base and the reference point to x = 50.
    if (len > dragRangeMax && isFollowJoy) {
        const glm::vec2 p = at - direction * dragRangeMax;
        main->SetLocalPosition({p, 0.0f});
        touchPos = p;
    }
    // The dead zone is compared with the raw length in local units, not with the 0 to 1 strength.
    isTouch = len >= saveDragDistance;
    if (direct) {
        // The angle is measured from straight up, and acos gives only 0 to 180, so the sign of x
        // picks the side. Direction (1, 0) gives a z rotation of -90 and (-1, 0) gives 90. The
        // clamp keeps rounding from pushing acos out of its domain.
        const float cosine = std::clamp(direction.y, -1.0f, 1.0f);
        const float angle = direction == glm::vec2(0.0f) ? 0.0f : glm::degrees(std::acos(cosine));
        const float side = direction.x >= 0.0f ? 1.0f : -1.0f;
        direct->SetLocalEulerAngles({0.0f, 0.0f, -side * angle});
    }
    // Tick is silent inside the dead zone, so listeners are told here that the strength is zero.
    if (!isTouch)
        JoystickEvent(0.0f, glm::vec2(0.0f));
}

void MobileJoystick::OnPointerUp(const engine::PointerEventData&) {
    ResetState();
}

void MobileJoystick::OnPointerExit(const engine::PointerEventData&) {
    ResetState();
}

// Repeats the last stored drag every frame, so a finger held still keeps steering.
void MobileJoystick::Tick() {
    if (isTouch)
        JoystickEvent(normal, direction);
    if (direct)
        direct->SetActive(isTouch);
}

// Can run without a press, for example on pause, and still reports -1. The stored strength and
// direction keep their last values, so check IsTouch before relying on them.
void MobileJoystick::ResetState() {
    if (isAutoResetPos) {
        // A laid-out stick goes back to its layout's place: its local position is known only once
        // the layout has run, after this component woke.
        if (auto* rect = main->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(startAnchor);
        else
            main->SetLocalPosition(startPos);
        if (direct)
            direct->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (touch)
        touch->SetLocalPosition(glm::vec3(0.0f));
    isTouch = false;
    if (!JoystickEvent.Empty())
        JoystickEvent(-1.0f, glm::vec2(0.0f));
    isReste = true;
}

void MobileJoystick::SetTouchArea(glm::vec2 min_T, glm::vec2 max_T, glm::vec2 min_R, glm::vec2 max_R,
                                  float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (touch)
        if (auto* rect = touch->GetComponent<engine::RectTransform>())
            rect->SetSizeDelta(max_T + (min_T - max_T) * t);
    if (range)
        if (auto* rect = range->GetComponent<engine::RectTransform>())
            rect->SetSizeDelta(max_R + (min_R - max_R) * t);
}

void InputBehaviour::Register() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register("MobileJoystick", MobileJoystick::FromSettings);
    registry.Register("InputBehaviour",
                      [](const nlohmann::json&) { return std::make_unique<InputBehaviour>(); });
}

// Needs a MobileJoystick on the same object; without one nothing is forwarded.
void InputBehaviour::OnAwake() {
    joystick = Owner()->GetComponent<MobileJoystick>();
    if (joystick != nullptr)
        listener = joystick->JoystickEvent.Combine([this](float n, glm::vec2 d) { InputExecute(n, d); });
}

// The event is static, so clearing it drops the listeners for every InputBehaviour, and they must
// subscribe again.
void InputBehaviour::OnDestroy() {
    if (joystick != nullptr)
        joystick->JoystickEvent.Remove(listener);
    joystick = nullptr;
    inputEvent.Clear();
}

void InputBehaviour::InputExecute(float normal, glm::vec2 direcet) {
    if (!inputEvent.Empty())
        inputEvent(normal, direcet);
}

// Listeners of inputEvent hear the -1 too, since it travels through JoystickEvent.
void InputBehaviour::ResetState() {
    if (joystick != nullptr)
        joystick->ResetState();
}
