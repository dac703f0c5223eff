#pragma once

#include "engine/core/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {
class Animator;
class SceneObject;
} // namespace engine

// Plays an animator state on the next frame in which its object is active, then forgets it.
class AnimatorExt : public engine::ComponentOf<AnimatorExt>, public engine::Ticking {
public:
    void Tick(float dt) override;
    void OnEnable() override;
    void OnDisable() override { StopTicking(); }

    std::string AnimName;
};

namespace AnimatorExtension {
// A second call before the state started replaces the name.
void PlayExtension(engine::Animator& animator, const std::string& name);
} // namespace AnimatorExtension

// Mirrors its object's enabled state onto one child.
class ChildInitComponent : public engine::ComponentOf<ChildInitComponent> {
public:
    // Settings: {"child": path below the object}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    void OnEnable() override { Mirror(true); }
    void OnDisable() override { Mirror(false); }

    std::string child;

private:
    void Mirror(bool active) const;
};

// A reused particle effect starts clean instead of showing specks left from its last use.
class ParticleRendererExt : public engine::ComponentOf<ParticleRendererExt> {
public:
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    void OnEnable() override;
};

// Sorts a particle object `order` above the canvas that holds it, once the frame's layout is done.
class UIParticleLayerHelper : public engine::ComponentOf<UIParticleLayerHelper> {
public:
    // Settings: {"order"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    void OnEnable() override;
    void Sort();

    int order = 0;
};
