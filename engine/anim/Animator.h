#pragma once

#include "engine/core/Result.h"
#include "engine/core/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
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

// `name` is the function the event calls on the object's scripts, with its parameters.
struct AnimationEvent {
    float normalizedTime = 0.0f;
    std::string name;
    int intParameter = 0;
    std::string stringParameter;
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
//  "events": [{"time": normalised, "name", "intParameter", "stringParameter"}]}; properties are "position.x",
//  "scale.y", "alpha",
// "color.r" ... and "active". Nothing, with a logged error naming `where`, when it does not fit.
Result<AnimationClip> ParseAnimationClip(const nlohmann::json& json, const std::string& where);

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
    // The same events with their parameters.
    UiEvent<const AnimationEvent&>& OnAnimationEvent() { return onAnimationEvent_; }
    // The clip of the first state whose clip name ends with `suffix`; null when none does.
    const AnimationClip* FindClip(std::string_view suffix) const;
    // Adds an event to a clip of this animator; clips shared with other animators stay as they are.
    void AddClipEvent(const AnimationClip& clip, AnimationEvent event);

    void OnAwake() override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }
    void Tick(float dt) override { Update(dt); }

protected:
    // The state played on waking; empty plays the first, an unknown name plays none.
    std::string defaultState_;

private:
    const State* Find(const std::string& name) const;
    void Fire(const AnimationEvent& event);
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
    UiEvent<const AnimationEvent&> onAnimationEvent_;
};

// The single-clip player: plays clips by name.
class Animation : public ComponentOf<Animation, Animator> {
public:
    // Settings: {"clips": [inline clips or paths], "playAutomatically"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
};

} // namespace engine
