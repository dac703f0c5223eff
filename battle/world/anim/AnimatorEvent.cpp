#include "battle/world/anim/AnimatorEvent.h"

#include "engine/core/Log.h"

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

void AnimatorEvent::PlayOneShotSound(const std::string& str) {
    engine::log::Write(engine::log::Level::Debug, "动画事件-播放音效:" + str);
}

void AnimatorEvent::ClearEvent() {
    OnCast.clear();
    OnCastOver.clear();
}

void AnimatorEvent::OnRecieve(const std::string& eventName) {
    auto found = actionCached.find(eventName);
    if (found == actionCached.end()) {
        return;
    }
    const std::function<void()> action = std::move(found->second);
    actionCached.erase(found);
    if (action) {
        action();
    }
}

void AnimatorEvent::RememberAction(const std::string& eventName, std::function<void()> action) {
    actionCached[eventName] = std::move(action);
}
