/*
 * Holds the settings and runtime state of a view-darkening component. It has one handler for each
 * of its three inputs (range, camera size and hero position), and read-only accessors expose the
 * state to callers. Only the two limits are open to direct writes.
 */
#pragma once

#include "engine/events/EventBus.h"
#include "engine/scene/Component.h"
#include "engine/view/Camera.h"

#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>

// Darkens the view outside a radius around the hero, driven by the battle's darkness value.
class CameraDrakEffect : public engine::ComponentOf<CameraDrakEffect> {
public:
    // Settings: {"Max", "Min"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    static void Register();

    CameraDrakEffect() = default;
    // Takes over just the two settings. The copy begins disabled, with the default shader values,
    // no camera and no subscriptions, so it does not share the source's event hookups.
    CameraDrakEffect(const CameraDrakEffect& other) : ComponentOf(other), Max(other.Max), Min(other.Min) {}

    void OnAwake() override;
    void OnDestroy() override;

    void OnDrakRangeChange(float v);
    // `designBoundsSize` is the camera service's smallest half width.
    void OnCameraSizeChange(float size, float designBoundsSize);
    void OnHeroPositionChange(glm::vec2 position);

    bool Enabled() const { return enabled; }
    float Current() const { return current; }
    float DrakRange() const { return drakRange; }
    glm::vec4 ShaderPosition() const { return position; }
    float ShaderAspect() const { return aspect; }

    float Max = 15.0f;
    float Min = 0.0f;

private:
    void Apply();

    float current = 0.0f;
    bool enabled = false;
    float drakRange = 0.0f;
    glm::vec4 position{0.5f};
    float aspect = 1.0f;
    engine::Camera* mCamera = nullptr;
    engine::Subscription sizeChange;
    engine::Subscription heroMove;
    engine::Subscription rangeChange;
};
