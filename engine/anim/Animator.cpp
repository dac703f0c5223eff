/*
 * Plays keyframe clips on a tree of scene objects. Clips are parsed from JSON, inline or by asset
 * path, and held by named states; Play selects a state and Update then moves its time, fires the
 * events passed on the way and writes the curve values into the objects. Key times are in the
 * clip's time unit, while event times are fractions of its length. Both lists must stay sorted by
 * time, since curve lookup and event insertion use binary search. Clips are shared as const, so a
 * change is made on a copy.
 */
#include "engine/anim/Animator.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

// Linear between keys and held flat outside them: keys (0, 10) and (2, 20) give 12.5 at time 0.5.
// The keys must be in time order.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().first) {
        return keys.front().second;
    }
    if (time >= keys.back().first) {
        return keys.back().second;
    }
    // The two returns above ensure that a key lies on each side of `time`. Where inner keys share
    // a time the last one counts from that moment, which makes a step.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const std::pair<float, float>& key) { return t < key.first; });
    auto prev = next - 1;
    const float span = next->first - prev->first;
    const float p = span <= 0.0f ? 1.0f : (time - prev->first) / span;
    return prev->second + (next->second - prev->second) * p;
}

namespace {
const std::map<std::string, AnimProperty, std::less<>>& PropertyNames() {
    static const std::map<std::string, AnimProperty, std::less<>> names{
        {"position.x", AnimProperty::PositionX}, {"position.y", AnimProperty::PositionY},
        {"position.z", AnimProperty::PositionZ}, {"scale.x", AnimProperty::ScaleX},
        {"scale.y", AnimProperty::ScaleY},       {"scale.z", AnimProperty::ScaleZ},
        {"alpha", AnimProperty::Alpha},          {"color.r", AnimProperty::ColorR},
        {"color.g", AnimProperty::ColorG},       {"color.b", AnimProperty::ColorB},
        {"color.a", AnimProperty::ColorA},       {"active", AnimProperty::Active},
    };
    return names;
}

bool EarlierEvent(const AnimationEvent& a, const AnimationEvent& b) {
    return a.normalizedTime < b.normalizedTime;
}

// Bounds what a clip file may make us allocate.
constexpr size_t kMaxKeys = 4096;

// Writes one curve value to one object. Position, scale and color are read, changed in one
// component and written back, so the other components keep their values.
void Apply(SceneObject& target, AnimProperty property, float value) {
    // The distance from the group's first enumerator is the component index, so X, Y, Z and R, G,
    // B, A must stay consecutive and in this order in AnimProperty.
    auto axis = [](AnimProperty p, AnimProperty first) {
        return static_cast<int>(p) - static_cast<int>(first);
    };
    switch (property) {
    case AnimProperty::PositionX:
    case AnimProperty::PositionY:
    case AnimProperty::PositionZ: {
        glm::vec3 position = target.LocalPosition();
        position[axis(property, AnimProperty::PositionX)] = value;
        target.SetLocalPosition(position);
        return;
    }
    case AnimProperty::ScaleX:
    case AnimProperty::ScaleY:
    case AnimProperty::ScaleZ: {
        glm::vec3 scale = target.LocalScale();
        scale[axis(property, AnimProperty::ScaleX)] = value;
        target.SetLocalScale(scale);
        return;
    }
    case AnimProperty::Alpha:
        // A CanvasGroup takes precedence over the object's own Graphic; with neither, the value is
        // dropped.
        if (auto* group = target.GetComponent<CanvasGroup>()) {
            group->alpha = std::clamp(value, 0.0f, 1.0f);
        } else if (auto* graphic = target.GetComponent<Graphic>()) {
            graphic->SetAlpha(value);
        }
        return;
    case AnimProperty::ColorR:
    case AnimProperty::ColorG:
    case AnimProperty::ColorB:
    case AnimProperty::ColorA:
        if (auto* graphic = target.GetComponent<Graphic>()) {
            Color color = graphic->GetColor();
            float* channels[] = {&color.r, &color.g, &color.b, &color.a};
            *channels[axis(property, AnimProperty::ColorR)] = value;
            graphic->SetColor(color);
        }
        return;
    case AnimProperty::Active:
        // Curves interpolate, so a ramp from 0 to 1 switches the object on just after its
        // midpoint.
        target.SetActive(value > 0.5f);
        return;
    }
}

// A string is the path of a clip asset, anything else is read as an inline clip. Each call builds
// its own clip object, even for a path used before. Null means the clip could not be loaded or was
// refused.
std::shared_ptr<const AnimationClip> ClipFrom(const nlohmann::json& clip, const std::string& where) {
    if (clip.is_string()) {
        const std::string path = clip.get<std::string>();
        auto json = Assets::Instance().LoadJson(path);
        if (json == nullptr) {
            return nullptr;
        }
        Result<AnimationClip> parsed = ParseAnimationClip(*json, path);
        return parsed ? std::make_shared<const AnimationClip>(std::move(parsed).Value()) : nullptr;
    }
    Result<AnimationClip> parsed = ParseAnimationClip(clip, where);
    return parsed ? std::make_shared<const AnimationClip>(std::move(parsed).Value()) : nullptr;
}
} // namespace

// Faults in the curves refuse the whole clip, while an "events" value that is not a list is passed
// over.
Result<AnimationClip> ParseAnimationClip(const nlohmann::json& json, const std::string& where) {
    const auto refuse = [&where](std::string problem) {
        log::Error("animation clip {}: {}", where, problem);
        return Fail(std::move(problem));
    };
    if (!json.is_object()) {
        return refuse("not an object");
    }
    AnimationClip clip;
    clip.name = ui::ReadString(json, "name", where);
    clip.loop = ui::ReadBool(json, "loop", false);
    float lastKey = 0.0f;
    if (auto curves = json.find("curves"); curves != json.end()) {
        if (!curves->is_array()) {
            return refuse("curves is not a list");
        }
        for (const auto& entry : *curves) {
            AnimationBinding binding;
            binding.path = ui::ReadString(entry, "path");
            const std::string property = ui::ReadString(entry, "property");
            auto known = PropertyNames().find(property);
            if (known == PropertyNames().end()) {
                return refuse(fmt::format("unknown property \"{}\"", property));
            }
            binding.property = known->second;
            const auto keys = entry.is_object() ? entry.find("keys") : entry.end();
            if (keys == entry.end() || !keys->is_array() || keys->size() > kMaxKeys) {
                return refuse(fmt::format("{} needs a list of at most {} keys", property, kMaxKeys));
            }
            for (const auto& key : *keys) {
                if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number()) {
                    return refuse(fmt::format("a key of {} is not [time, value]", property));
                }
                binding.curve.keys.emplace_back(key[0].get<float>(), key[1].get<float>());
            }
            // AnimationCurve::Evaluate needs this order; the stable sort keeps keys of equal time
            // as the file lists them.
            std::stable_sort(binding.curve.keys.begin(), binding.curve.keys.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            if (!binding.curve.keys.empty()) {
                lastKey = std::max(lastKey, binding.curve.keys.back().first);
            }
            clip.bindings.push_back(std::move(binding));
        }
    }
    if (auto events = json.find("events"); events != json.end() && events->is_array()) {
        for (const auto& entry : *events) {
            clip.events.push_back({std::clamp(ui::ReadFloat(entry, "time", 0.0f), 0.0f, 1.0f),
                                   ui::ReadString(entry, "name"), ui::ReadInt(entry, "intParameter", 0),
                                   ui::ReadString(entry, "stringParameter")});
        }
        std::stable_sort(clip.events.begin(), clip.events.end(), EarlierEvent);
    }
    // Without a "length" the clip ends at its latest key: curves ending at 0.5 and 1.2 give 1.2. A
    // negative length becomes 0, which playback treats as a single pose.
    clip.length = std::max(0.0f, ui::ReadFloat(json, "length", lastKey));
    return clip;
}

void AnimationClip::Sample(SceneObject& root, float time) const {
    for (const AnimationBinding& binding : bindings) {
        // An empty path means the root itself. A path that finds no object is skipped, so one clip
        // can serve trees that lack some parts.
        SceneObject* target = binding.path.empty() ? &root : root.Find(binding.path);
        if (target != nullptr) {
            Apply(*target, binding.property, binding.curve.Evaluate(time));
        }
    }
}

std::unique_ptr<Component> Animator::FromSettings(const nlohmann::json& settings) {
    auto animator = std::make_unique<Animator>();
    if (auto states = settings.find("states"); states != settings.end() && states->is_array()) {
        for (const auto& entry : *states) {
            const std::string name = ui::ReadString(entry, "name");
            const auto clip = entry.is_object() ? entry.find("clip") : entry.end();
            std::shared_ptr<const AnimationClip> parsed =
                clip == entry.end() ? nullptr : ClipFrom(*clip, name);
            // Only the faulty state is dropped; the others still load.
            if (name.empty() || parsed == nullptr) {
                log::Error("animator: state \"{}\" left out: it needs a name and a clip", name);
                continue;
            }
            animator->AddState({name, std::move(parsed), ui::ReadFloat(entry, "speed", 1.0f)});
        }
    }
    animator->defaultState_ = ui::ReadString(settings, "defaultState");
    return animator;
}

std::unique_ptr<Component> Animation::FromSettings(const nlohmann::json& settings) {
    auto animation = std::make_unique<Animation>();
    if (auto clips = settings.find("clips"); clips != settings.end() && clips->is_array()) {
        for (const auto& entry : *clips) {
            auto clip = ClipFrom(entry, "animation");
            if (clip != nullptr) {
                animation->AddState({clip->name, clip, 1.0f});
            }
        }
    }
    if (!ui::ReadBool(settings, "playAutomatically", true)) {
        // OnAwake starts nothing when the default names no state, so "-" keeps the component idle
        // until Play is called, provided no clip has that name.
        animation->defaultState_ = "-";
    }
    return animation;
}

// Names are not checked for duplicates; Find returns the first, which hides a later state of the
// same name. Growing the vector may move the states, which is why current_ is an index and not a
// pointer.
void Animator::AddState(State state) {
    states_.push_back(std::move(state));
}

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& state : states_) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

bool Animator::HasState(const std::string& name) const {
    return Find(name) != nullptr;
}

float Animator::ClipLength(const std::string& state) const {
    const State* found = Find(state);
    return found == nullptr ? 0.0f : found->clip->length;
}

// The reference points into states_ or at a static empty string, so copy it before adding states.
const std::string& Animator::CurrentState() const {
    static const std::string none;
    return current_ < 0 ? none : states_[static_cast<size_t>(current_)].name;
}

float Animator::NormalizedTime() const {
    if (current_ < 0) {
        return 0.0f;
    }
    const float length = states_[static_cast<size_t>(current_)].clip->length;
    // A clip without length counts as finished, which also avoids dividing by zero.
    return length <= 0.0f ? 1.0f : time_ / length;
}

void Animator::OnAwake() {
    // Play sets started_ too, so a state chosen before this call is not replaced by the default.
    // With no states the flag stays clear, and a later call can still start one.
    if (started_ || states_.empty()) {
        return;
    }
    started_ = true;
    if (defaultState_.empty()) {
        Play(states_.front().name);
    } else if (HasState(defaultState_)) {
        Play(defaultState_);
    }
}

// Restarts the state even if it is already current; an unknown name leaves the running one
// untouched. No pose is written here, that waits for the next Update.
void Animator::Play(const std::string& state, float normalizedTime) {
    const State* found = Find(state);
    if (found == nullptr) {
        log::Warning("animator on {}: no state \"{}\"", Owner() == nullptr ? std::string() : Owner()->Name(),
                     state);
        return;
    }
    started_ = true;
    current_ = static_cast<int>(found - states_.data());
    // The start is a fraction of the clip: 0.5 in a clip of length 2 begins at time 1.
    time_ = std::max(0.0f, normalizedTime) * found->clip->length;
    playing_ = true;
    // Starting past 0 skips the events at time 0; starting at 0 leaves them for the first Update.
    startFired_ = time_ > 0.0f;
}

// The result is owned by the states, not the caller. AddClipEvent may replace that clip, so look
// it up again afterwards.
const AnimationClip* Animator::FindClip(std::string_view suffix) const {
    for (const State& state : states_) {
        if (state.clip->name.ends_with(suffix)) {
            return state.clip.get();
        }
    }
    return nullptr;
}

// Adds the event to a copy and gives it to each state of this animator that uses the clip; other
// holders keep the old one. The time is not clamped as in parsing, so the caller must pass a
// fraction from 0 to 1.
void Animator::AddClipEvent(const AnimationClip& clip, AnimationEvent event) {
    auto changed = std::make_shared<AnimationClip>(clip);
    changed->events.insert(
        std::upper_bound(changed->events.begin(), changed->events.end(), event, EarlierEvent),
        std::move(event));
    for (State& state : states_) {
        // Replacing the pointer may release the old clip, so from here on only its address is
        // used.
        if (state.clip.get() == &clip) {
            state.clip = changed;
        }
    }
}

void Animator::Fire(const AnimationEvent& event) {
    onEvent_.Invoke(event.name);
    onAnimationEvent_.Invoke(event);
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    if (clip.length <= 0.0f) {
        return;
    }
    const float a = from / clip.length;
    const float b = to / clip.length;
    for (const AnimationEvent& event : clip.events) {
        // The interval excludes its start and includes its end, so an event on the border of two
        // steps fires once. With length 2, a step from 0.9 to 1.1 covers 0.45 to 0.55 and fires an
        // event at 0.5.
        if (event.normalizedTime > a && event.normalizedTime <= b) {
            Fire(event);
        }
    }
}

// Events at time 0 belong to the first pose of each pass.
void Animator::FireStartEvents(const AnimationClip& clip) {
    for (const AnimationEvent& event : clip.events) {
        if (event.normalizedTime == 0.0f) {
            Fire(event);
        }
    }
}

// Advances time, fires events and then writes the pose, so listeners run before the objects show
// this step.
void Animator::Update(float dt) {
    if (current_ < 0 || Owner() == nullptr || !playing_) {
        return;
    }
    // A copy, because listeners may add states or replace the clip; its shared pointer keeps the
    // clip alive until the end of the call.
    const State state = states_[static_cast<size_t>(current_)];
    const AnimationClip& clip = *state.clip;
    const float from = time_;
    float to = time_ + dt * speed_ * state.speed;
    if (!startFired_) {
        startFired_ = true;
        FireStartEvents(clip);
    }
    // A wrapping step is split at the clip's end. With length 2, going from 1.9 to 2.2 fires the
    // events after 1.9 up to 2, then those at 0, then those up to 0.2.
    if (clip.loop && clip.length > 0.0f && to >= clip.length) {
        FireEvents(clip, from, clip.length);
        to = std::fmod(to, clip.length);
        FireStartEvents(clip);
        FireEvents(clip, 0.0f, to);
    } else {
        to = clip.length > 0.0f ? std::min(to, clip.length) : 0.0f;
        FireEvents(clip, from, to);
        // Reaching the end stops later updates, but this one still samples below, so the final
        // pose stays and current_ keeps naming the state.
        if (!clip.loop && to >= clip.length) {
            playing_ = false;
        }
    }
    time_ = to;
    clip.Sample(*Owner(), time_);
}

} // namespace engine
