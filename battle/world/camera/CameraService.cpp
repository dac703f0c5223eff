/*
 * Keeps the battle camera's half extents, position and bounds box in step, and answers reflection
 * and visibility queries against that box. The size and position setters both rebuild the box from
 * the two stored values, so they can be called in either order. Loading only stores a size; the
 * battle-start handler later checks it against the map and applies it, so a load has to come
 * before that event to count.
 */
#include "battle/world/camera/CameraService.h"

#include "battle/world/map/MapComponent.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "shell/GameEvents.h"

#include <nlohmann/json.hpp>

#include <cmath>

using BroadPhasePhysic2D::AABBStruct;

CameraService::CameraService() {
    // Without a map, the current half width is doubled because OnGameStart halves what it gets: 4
    // is passed as 8 and comes back as 4.
    gameStart = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart, [this] {
        const MapComponent* map = MapComponent::Current();
        OnGameStart(map != nullptr ? map->DesignSize() : 2.0f * designBoundsSize);
    });
}

void CameraService::OnGameStart(float mapDesignSize) {
    designBoundsSize = mapDesignSize * 0.5f;
    const float saved = userData.size;
    // A design size of 10 sets the floor to 5: a saved 7 is kept, while a saved 3, 0 or NaN
    // becomes 5.
    SetSize(std::isfinite(saved) && saved >= designBoundsSize ? saved : designBoundsSize);
}

void CameraService::SetSize(float v) {
    userData.size = v;
    const float aspect = camera ? camera->Aspect()
                                : static_cast<float>(engine::Screen::Width()) /
                                      static_cast<float>(std::max(1, engine::Screen::Height()));
    // `v` is the half width, and the half height follows from the aspect. With an aspect of 0.5, a
    // size of 4 gives half extents of 4 by 8. The camera itself is given the half height.
    cameraSize = {v, v / aspect};
    if (camera)
        camera->SetSize(v / aspect);
    cameraBounds = AABBStruct(cameraSize, cameraPosition, 0.0f);
    // Sent last, so a subscriber that asks this service sees the new size and bounds.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnCameraSizeChange, v);
}

void CameraService::SetCameraPosition(glm::vec2 p) {
    if (camera)
        camera->Owner()->SetPosition({p.x, p.y, 0.0f});
    cameraPosition = p;
    cameraBounds = AABBStruct(cameraSize, cameraPosition, 0.0f);
}

bool CameraService::CalculateReflect(glm::vec2& position, glm::vec2 size, float, glm::vec2& direction) const {
    const glm::vec2 min = cameraBounds.Min;
    const glm::vec2 max = cameraBounds.Max;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    bool touched = false;
    for (int axis = 0; axis < 2; ++axis) {
        // The far edge first, so the near one wins when both are touched.
        if (position[axis] + 0.5f * size[axis] >= max[axis]) {
            // Taking the absolute value instead of flipping the sign keeps a box that already
            // moves inward from being turned out again while it still touches the edge. A zero
            // component gets an inward push.
            direction[axis] = direction[axis] == 0.0f ? -1.0f : -std::abs(direction[axis]);
            touched = true;
        }
        if (position[axis] - 0.5f * size[axis] <= min[axis]) {
            direction[axis] = direction[axis] == 0.0f ? 1.0f : std::abs(direction[axis]);
            touched = true;
        }
    }
    if (!touched)
        return false;
    // Turning a zero component into one must not speed the bullet up.
    const float turned = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A direction of (0, 3) at the right edge turns into (-1, 3), and scaling by 3 / 3.16 gives
    // about (-0.95, 2.85), still of length 3. A direction that was zero leaves with length 1.
    direction *= (length > 0.0f ? length : 1.0f) / turned;
    for (int axis = 0; axis < 2; ++axis) {
        if (position[axis] + size[axis] > max[axis])
            position[axis] = max[axis] - size[axis] - EPSILON;
        if (position[axis] - size[axis] < min[axis])
            position[axis] = min[axis] + size[axis] + EPSILON;
    }
    return true;
}

bool CameraService::IsOutofCamera(glm::vec2 position, glm::vec2 size, float rotate) const {
    return IsOutofCamera(AABBStruct(size, position, rotate));
}

bool CameraService::IsOutofCamera(const AABBStruct& box) const {
    return !cameraBounds.Overlap(box);
}

bool CameraService::OnLoad(const std::string& text) {
    const engine::Result<nlohmann::json> parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        engine::log::Error("camera service: the saved state is not an object");
        return false;
    }
    const nlohmann::json& json = *parsed;
    auto it = json.find("size");
    // A size that is not a number, or not one this game writes, is replaced at battle start.
    const double size = it != json.end() && it->is_number() ? it->get<double>() : 0.0;
    const bool inRange = size >= 0.0 && size <= MaxSavedSize;
    if (!inRange) {
        engine::log::Warning("camera service: the saved size {} is out of range; the map's own is used",
                             size);
    }
    userData.size = inRange ? static_cast<float>(size) : 0.0f;
    return true;
}

std::string CameraService::OnSave() {
    return nlohmann::json{{"size", userData.size}}.dump();
}

void CameraService::OnDestroy() {
    // The handler captures `this`, so it must not outlive the service.
    gameStart.Reset();
}
