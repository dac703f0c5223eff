#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {
class CanvasGroup;
}

// A curve-driven position, rotation, scale or alpha animation set up in the layout, looping or
// played once over its duration.
class TweenUtil : public engine::ComponentOf<TweenUtil>, public engine::Ticking {
public:
    enum class TweenType { Position = 0, Rotation = 1, Scale = 2, Alpha = 3 };

    // Settings: {"isLocal", "type": 0..3, "from", "to": [x, y, z], "curve": [[t, v], ...] (linear 0 to 1),
    // "duration" (1), "isLoop", "isPingPong"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    // The curve's input at the current timer.
    float Progress() const;
    void Tick(float dt) override;
    void OnAwake() override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }

    bool isLocal = true;
    TweenType type = TweenType::Position;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    engine::AnimationCurve curve{{{0.0f, 0.0f}, {1.0f, 1.0f}}};
    float duration = 1.0f;
    bool isLoop = false;
    bool isPingPong = false;
    float timer = 0.0f;

private:
    void Apply(glm::vec3 p);

    engine::Handle<engine::CanvasGroup> canvasGroup;
};
