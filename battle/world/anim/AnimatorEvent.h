#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// On animated battle objects: clip events call it by name at authored moments, and it raises
// OnCast and OnCastOver for the skill behaviours listening.
class AnimatorEvent : public engine::ComponentOf<AnimatorEvent> {
public:
    AnimatorEvent() = default;
    // A duplicated object starts without listeners or pending actions.
    AnimatorEvent(const AnimatorEvent&) : engine::ComponentOf<AnimatorEvent>() {}

    // The cast index, -1 for all.
    std::vector<std::function<void(int)>> OnCast;
    std::vector<std::function<void()>> OnCastOver;

    void DoCast(int index);
    void DoCastAll() { DoCast(-1); }
    void CastOver();
    // Only logged: sounds come through the battle's sound requests.
    void PlayOneShotSound(const std::string& str);
    void ClearEvent();
    // Runs the action remembered for the event once, then forgets it.
    void OnRecieve(const std::string& eventName);
    // Remembers the action for a run-time event, replacing an earlier one of that name.
    void RememberAction(const std::string& eventName, std::function<void()> action);

private:
    std::map<std::string, std::function<void()>> actionCached;
};
