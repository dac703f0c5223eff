/*
 * Turns the events that animation clips fire into calls on the same object: skill callbacks,
 * skeleton playback and one-shot actions registered at run time. Listen subscribes to the
 * animator, and Receive picks the method by the event's name and passes on its integer or string
 * parameter. AddEvent puts an event named "OnRecieve" on a clip and remembers the action under the
 * event name; when the clip reaches that event, OnRecieve looks the action up and runs it. The
 * names tested in Receive must therefore match those used in clips and the one AddEvent writes.
 */
#include "battle/world/anim/AnimatorEvent.h"

#include "engine/anim/Standins.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

void AnimatorEvent::DoCast(int index) {
    // A copy: a listener may clear the events while they run.
    const auto listeners = OnCast;
    for (const auto& listener : listeners) {
        listener(index);
    }
}

void AnimatorEvent::CastOver() {
    const auto listeners = OnCastOver;
    for (const auto& listener : listeners) {
        listener();
    }
}

void AnimatorEvent::PlaySkeleton(const std::string& name, bool loop) {
    engine::SceneObject* object = Owner();
    if (auto* skeleton = object ? object->GetComponentInChildren<engine::SkeletonAnimation>() : nullptr) {
        skeleton->SetAnimation(name, loop);
    }
}

void AnimatorEvent::PlayOneShotSound(const std::string& str) {
    engine::log::Write(engine::log::Level::Debug, "动画事件-播放音效:" + str);
}

void AnimatorEvent::ClearEvent() {
    OnCast.clear();
    OnCastOver.clear();
}

void AnimatorEvent::AddEvent(engine::Animator& animator, const std::string& stateName,
                             const std::string& eventName, float normalTime, std::function<void()> action) {
    engine::SceneObject* object = animator.Owner();
    if (object == nullptr) {
        engine::log::Error("animator event {}: the animator is on no object", eventName);
        return;
    }
    auto* events = object->GetComponent<AnimatorEvent>();
    if (events == nullptr) {
        events = object->AddComponent<AnimatorEvent>();
    }
    events->Listen(&animator);
    // The action is stored before the check for an existing event, so registering a known event
    // again only swaps the action. For example, "hit" added to "attack" at 0.5 and then at 0.7
    // still fires at 0.5, now with the second action.
    events->RememberAction(eventName, std::move(action));
    std::vector<engine::AnimationEvent>& added = events->eventsDic[stateName];
    if (std::any_of(added.begin(), added.end(),
                    [&](const engine::AnimationEvent& e) { return e.stringParameter == eventName; })) {
        return;
    }
    const engine::AnimationClip* clip = animator.FindClip(stateName);
    if (clip == nullptr) {
        return;
    }
    // Clip times are normalised already; the clip's own events stay beside the added one.
    engine::AnimationEvent event{normalTime, "OnRecieve", 0, eventName};
    added.push_back(event);
    animator.AddClipEvent(*clip, std::move(event));
}

void AnimatorEvent::OnRecieve(const std::string& eventName) {
    auto found = actionCached.find(eventName);
    if (found == actionCached.end()) {
        return;
    }
    // Taken out and erased before the call, so the action may register the same event name again
    // while it runs; erasing afterwards would drop the new action.
    const std::function<void()> action = std::move(found->second);
    actionCached.erase(found);
    if (action) {
        action();
    }
}

void AnimatorEvent::RememberAction(const std::string& eventName, std::function<void()> action) {
    actionCached[eventName] = std::move(action);
}

void AnimatorEvent::OnAwake() {
    Listen(Owner()->GetComponent<engine::Animator>());
}

void AnimatorEvent::Listen(engine::Animator* animator) {
    // Only the first animator is taken. OnAwake and AddEvent can both get here for one component,
    // and a second subscription would run each event twice.
    if (animator == nullptr || anim.Get() != nullptr) {
        return;
    }
    anim = animator;
    animator->OnAnimationEvent().AddListener([this](const engine::AnimationEvent& event) { Receive(event); },
                                             lifetime.Token());
}

void AnimatorEvent::Receive(const engine::AnimationEvent& event) {
    const std::string& name = event.name;
    if (name == "DoCast") {
        DoCast(event.intParameter);
    } else if (name == "DoCastAll") {
        DoCastAll();
    } else if (name == "CastOver") {
        CastOver();
    } else if (name == "PlaySkeleton") {
        PlaySkeleton(event.stringParameter);
    } else if (name == "PlaySkeletonOnce") {
        PlaySkeletonOnce(event.stringParameter);
    } else if (name == "PlayOneShotSound") {
        PlayOneShotSound(event.stringParameter);
    } else if (name == "OnRecieve") {
        OnRecieve(event.stringParameter);
    }
}
