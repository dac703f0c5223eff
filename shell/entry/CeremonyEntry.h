#pragma once

#include "engine/core/Lifetime.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "shell/entry/GameEntry.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace GameEntry {

// A line of the opening's text over a backdrop, drawn by the opening's camera.
class OpeningCaption : public engine::ComponentOf<OpeningCaption> {
public:
    // Settings: {"text", "pixelSize", "color", "backdrop": colour, "backdropSize": [w, h]}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    const std::string& Text() const { return text; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Draw() const;

    std::string text;
    int pixelSize = 32;
    engine::Color color = engine::Color::White();
    std::optional<engine::Color> backdrop;
    glm::vec2 backdropSize{0.0f};
    engine::Lifetime lifetime;
};

// On the root of the opening: sizes its camera to the screen and ends the opening when the
// timeline player on the same object has played for its duration.
class CeremonyBehaviour : public engine::ComponentOf<CeremonyBehaviour> {
public:
    static constexpr float VisibleHalfWidth = 3.6f;

    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    // Runs once when the opening ends.
    std::function<void()> finishCall;
    engine::Camera* careCamera = nullptr;

    // Runs the finish action and destroys the opening; later calls do nothing.
    void ExitCeremony();

    void OnAwake() override;

private:
    bool exited = false;
    engine::Lifetime lifetime;
};

// The opening on a fresh install: plays "Open/OpenMaster" once, remembers it, then starts a battle.
class CeremonyEntry : public IGameEntry {
public:
    static constexpr const char* SettingKey = "__ProcedureCeremony__";
    static constexpr const char* OpeningPath = "Open/OpenMaster";

    // Makes the opening's component types known to object templates.
    static void RegisterComponents();

    void OnEnter() override;
    // Takes down an opening still playing, without its finish action.
    void OnLeave() override;

private:
    void Finish();

    engine::Handle<engine::SceneObject> opening;
    engine::Lifetime lifetime;
};

} // namespace GameEntry
