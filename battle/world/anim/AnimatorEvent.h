#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Lifetime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// On animated battle objects: clip events call it by name at authored moments, and it raises
// OnCast and OnCastOver for the skill behaviours listening.
class AnimatorEvent : public engine::ComponentOf<AnimatorEvent> {
public:
    AnimatorEvent() = default;
    // A duplicated object starts without listeners, run-time events or pending actions.
    AnimatorEvent(const AnimatorEvent&) : engine::ComponentOf<AnimatorEvent>() {}

    // The cast index, -1 for all.
    std::vector<std::function<void(int)>> OnCast;
    std::vector<std::function<void()>> OnCastOver;

    void DoCast(int index);
    void DoCastAll() { DoCast(-1); }
    void CastOver();
    // On the first skeleton of the object or its children; nothing when there is none.
    void PlaySkeleton(const std::string& name) { PlaySkeleton(name, true); }
    void PlaySkeletonOnce(const std::string& name) { PlaySkeleton(name, false); }
    // Only logged: sounds come through the battle's sound requests.
    void PlayOneShotSound(const std::string& str);
    void ClearEvent();
    // Registers a one-shot event at `normalTime` of the clip named `stateName`, adding the component
    // to the animator's object when it has none. The action runs once each time it is registered.
    static void AddEvent(engine::Animator& animator, const std::string& stateName,
                         const std::string& eventName, float normalTime, std::function<void()> action);
    // Runs the action remembered for the event once, then forgets it.
    void OnRecieve(const std::string& eventName);
    // Remembers the action for a run-time event, replacing an earlier one of that name.
    void RememberAction(const std::string& eventName, std::function<void()> action);

    // Takes the object's animator and listens to its clip events.
    void OnAwake() override;

private:
    // Calls the function a clip event names.
    void Receive(const engine::AnimationEvent& event);
    void Listen(engine::Animator* animator);
    void PlaySkeleton(const std::string& name, bool loop);

    engine::Handle<engine::Animator> anim;
    std::map<std::string, std::vector<engine::AnimationEvent>> eventsDic;
    std::map<std::string, std::function<void()>> actionCached;
    engine::Lifetime lifetime;
};
