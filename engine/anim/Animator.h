#pragma once

#include "engine/anim/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;

enum class AnimProperty {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Alpha,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Active,
};

// Keys (time in seconds, value), sorted by time; linear between keys, held beyond the ends.
struct AnimationCurve {
    std::vector<std::pair<float, float>> keys;
    float Evaluate(float time) const;
};

// One animated property of the object at `path` below the animator ("" is the animator's own).
struct AnimationBinding {
    std::string path;
    AnimProperty property = AnimProperty::PositionX;
    AnimationCurve curve;
};

struct AnimationEvent {
    float normalizedTime = 0.0f;
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationBinding> bindings;
    std::vector<AnimationEvent> events;

    // Poses the objects below `root` at `time` seconds into the clip.
    void Sample(SceneObject& root, float time) const;
};

// {"name", "length", "loop", "curves": [{"path", "property", "keys": [[t, v], ...]}],
//  "events": [{"time": normalised, "name"}]}; properties are "position.x", "scale.y", "alpha",
// "color.r" ... and "active". Nothing, with a logged error naming `where`, when it does not fit.
std::optional<AnimationClip> ParseAnimationClip(const nlohmann::json& json, const std::string& where);

// Plays named states, each a keyframed clip, on the objects below it. Events of the clip are
// announced as its normalised time passes them.
class Animator : public ComponentOf<Animator>, public Ticking {
public:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.0f;
    };

    // Settings: {"states": [{"name", "clip": inline clip or the path of a JSON clip file, "speed"}],
    // "defaultState"}; the first state plays when none is named.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    void AddState(State state);
    bool HasState(const std::string& name) const;
    // Starts the state at a normalised time; an unknown state is a logged warning and changes nothing.
    void Play(const std::string& state, float normalizedTime = 0.0f);
    // Advances the current state; Update(0) poses the objects at once.
    void Update(float dt);
    const std::string& CurrentState() const;
    float NormalizedTime() const;
    bool IsPlaying() const { return playing_; }
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Length in seconds of the clip of the state; 0 for an unknown state.
    float ClipLength(const std::string& state) const;
    const std::vector<State>& States() const { return states_; }
    // Event names as they pass.
    UiEvent<const std::string&>& OnEvent() { return onEvent_; }

    void OnAwake() override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }
    void Tick(float dt) override { Update(dt); }

protected:
    // The state played on waking; empty plays the first, an unknown name plays none.
    std::string defaultState_;

private:
    const State* Find(const std::string& name) const;
    void FireEvents(const AnimationClip& clip, float from, float to);
    void FireStartEvents(const AnimationClip& clip);

    std::vector<State> states_;
    int current_ = -1;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    bool playing_ = false;
    bool started_ = false;
    bool startFired_ = false;
    UiEvent<const std::string&> onEvent_;
};

// The single-clip player: plays clips by name.
class Animation : public ComponentOf<Animation, Animator> {
public:
    // Settings: {"clips": [inline clips or paths], "playAutomatically"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
};

} // namespace engine
