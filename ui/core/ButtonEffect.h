#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {
class ComponentRegistry;
}

// Press feedback of a button: it shrinks while held and plays the common click sound.
class ButtonEffect : public engine::ComponentOf<ButtonEffect>,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler {
public:
    static constexpr float kPressedScale = 0.9f;
    static constexpr float kPressTime = 0.1f;
    static constexpr const char* kClickSound = "Sound/Common/ZW_button.ogg";

    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    bool Enabled() const { return enabled; }
    // A disabled effect neither shrinks nor clicks.
    void SetEnabled(bool on);

    void OnAwake() override;
    void OnDisable() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;

    glm::vec3 scale{1.0f};

private:
    void TweenTo(glm::vec3 to);
    void StopPress();

    bool enabled = true;
    bool awake = false;
};
