/*
 * Darkens the battle view except for a soft hole around the hero, using the camera's overlay.
 * Three events drive it: the darkness range sets the strength and switches it on or off, the
 * camera size rescales it, and the hero's position moves the hole. Each handler updates its part
 * of the state and calls Apply, which writes the whole overlay. Without a camera on the object,
 * Apply does nothing.
 */
#include "battle/world/camera/CameraDrakEffect.h"

#include "battle/world/EcsComponent.h"
#include "battle/world/camera/CameraService.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "shell/GameEvents.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {
// The darkness range is in world units; the overlay's hole radius is in view heights.
constexpr float kSoftness = 0.08f;
} // namespace

std::unique_ptr<engine::Component> CameraDrakEffect::FromSettings(const nlohmann::json& settings) {
    auto effect = std::make_unique<CameraDrakEffect>();
    if (settings.is_object()) {
        effect->Max = settings.value("Max", 15.0f);
        effect->Min = settings.value("Min", 0.0f);
    }
    return effect;
}

void CameraDrakEffect::Register() {
    engine::ComponentRegistry::Instance().Register("CameraDrakEffect", FromSettings);
}

void CameraDrakEffect::OnAwake() {
    mCamera = Owner()->GetComponent<engine::Camera>();
    const auto& events = GameEvents::BattleEvent::Get();
    auto& bus = engine::EventBus::Instance();
    sizeChange = bus.Subscribe(events.OnCameraSizeChange, [this](float size) {
        const EcsComponent* host = EcsComponent::Instance();
        const CameraService* service = host != nullptr && host->GetGameService() != nullptr
                                           ? host->GetGameService()->GetService<CameraService>()
                                           : nullptr;
        OnCameraSizeChange(size, service != nullptr ? service->DesignBoundsSize() : size);
    });
    heroMove = bus.Subscribe(events.OnHeroPositionChange, [this](glm::vec2 p) { OnHeroPositionChange(p); });
    rangeChange = bus.Subscribe(events.OnDrakRangeChange, [this](float v) { OnDrakRangeChange(v); });
    position = glm::vec4(0.5f);
    enabled = false;
    Apply();
}

void CameraDrakEffect::OnDestroy() {
    // The subscribed lambdas hold a raw pointer to this component, so they must be dropped before
    // it goes away.
    sizeChange.Reset();
    heroMove.Reset();
    rangeChange.Reset();
}

void CameraDrakEffect::OnDrakRangeChange(float v) {
    // The input is inverted: 0 gives Max and 1 gives Min. With Min = 0 and Max = 15, v = 0.4 gives
    // 9, and v = 1 gives 0, which turns the overlay off.
    current = Min + (Max - Min) * (1.0f - std::clamp(v, 0.0f, 1.0f));
    enabled = current > 0.0f;
    if (enabled) {
        drakRange = current;
        aspect = mCamera != nullptr ? mCamera->Aspect() : 1.0f;
    }
    Apply();
}

void CameraDrakEffect::OnCameraSizeChange(float size, float designBoundsSize) {
    if (current <= 0.0f || designBoundsSize <= 0.0f)
        return;
    // Scaled from current, which stays unscaled, so repeated size changes do not add up. With
    // current = 9, a size of 12 against a design size of 10 gives 10.8.
    drakRange = current * size / designBoundsSize;
    aspect = mCamera != nullptr ? mCamera->Aspect() : 1.0f;
    Apply();
}

void CameraDrakEffect::OnHeroPositionChange(glm::vec2 p) {
    if (mCamera == nullptr)
        return;
    const glm::vec3 viewport = mCamera->WorldToViewport({p.x, p.y, 0.0f});
    position = {viewport.x, viewport.y, 0.0f, 0.0f};
    Apply();
}

// The camera's overlay stands in for the darkness shader: clear inside the range, dark outside.
void CameraDrakEffect::Apply() {
    if (mCamera == nullptr)
        return;
    engine::ScreenOverlay& overlay = mCamera->Overlay();
    overlay.enabled = enabled;
    overlay.color = {0.0f, 0.0f, 0.0f, 0.85f};
    // The radius falls as drakRange rises. With Max = 15 the divisor is 18, so a range of 9 gives
    // 0.25 and 15 gives about 0.083; above 16.2, which a larger camera size can reach, the floor
    // of 0.05 keeps the hole open.
    overlay.holeCenter = {position.x, position.y};
    // A range of Max shows most of the view; the radius shrinks as the darkness grows.
    overlay.holeRadius = Max > 0.0f ? std::max(0.05f, 0.5f * (1.0f - drakRange / (Max * 1.2f))) : 0.0f;
    overlay.softness = kSoftness;
}
