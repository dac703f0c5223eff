/*
 * Gives back what components hold when they leave an entity: behaviours are released, scene
 * objects are pooled or destroyed, and removal subscribers are called. The OnExit methods only
 * forward to the behaviour and the resets do not call them, so an exit has to be run before the
 * reset clears the pointer.
 */
#include "battle/world/Components.h"

#include "engine/assets/SceneObjectPool.h"

#include <algorithm>
#include <mutex>

namespace GameComponents {

namespace {
// Subscribers may be added from worker threads; one lock serves every component.
std::mutex g_handlerMutex;
// Counted across all components, so a key taken from one does not match a subscriber of another.
int g_nextHandlerKey = 1;
} // namespace

namespace Common {

int RemoveEventComponent::AddHandler(std::function<void()> fn) {
    std::lock_guard lock(g_handlerMutex);
    const int key = g_nextHandlerKey++;
    handler.push_back(Subscriber{key, std::move(fn)});
    return key;
}

void RemoveEventComponent::RemoveHandler(int key) {
    std::lock_guard lock(g_handlerMutex);
    std::erase_if(handler, [key](const Subscriber& s) { return s.key == key; });
}

void RemoveEventComponent::Reset(RemoveEventComponent& c) {
    // Cleared before the calls, so a subscriber that touches the pool finds the slot empty.
    std::vector<Subscriber> fired;
    fired.swap(c.handler);
    // No lock is held during the calls, so a subscriber may add or remove handlers. One added now
    // waits for the next reset; removing one already in this list does not stop its call.
    for (const Subscriber& subscriber : fired) {
        if (subscriber.fn) {
            subscriber.fn();
        }
    }
}

void GameObjectComponent::Reset(GameObjectComponent& c) {
    // A handle, so an object destroyed elsewhere meanwhile is simply gone here.
    if (engine::SceneObject* object = c.gameObject.Get()) {
        // With no pool set, even an object marked usePool is destroyed.
        if (c.usePool && ObjectPool != nullptr) {
            ObjectPool->Return(object);
        } else {
            object->Destroy();
        }
    }
    c.gameObject.Reset();
    c.usePool = false;
    c.isAttach = false;
}

} // namespace Common

namespace {

// Takes the pointer by reference and clears the component's field before Release, so code reached
// from Release finds null and cannot release the behaviour twice.
template <typename B> void Return(B*& behaviour) {
    if (behaviour != nullptr) {
        B* held = behaviour;
        behaviour = nullptr;
        held->Release();
    }
}

} // namespace

namespace Element {

void MonsterComponent::Reset(MonsterComponent& c) {
    Return(c.behaviour);
}

bool MonsterComponent::IsSpecial() const {
    using GameConfig::Enum::MonsterType;
    return type == MonsterType::ELITE || type == MonsterType::BOSS1 || type == MonsterType::BOSS2 ||
           type == MonsterType::BOSS3;
}

} // namespace Element

namespace Skill {

void SKillComponent::OnExit() const {
    if (behaviour != nullptr) {
        behaviour->OnExit();
    }
}

// The ids keep their last values, so whoever reuses the slot must set them.
void SKillComponent::Reset(SKillComponent& c) {
    Return(c.behaviour);
    c.damage = 0.0;
    c.isDirty = false;
}

void EffectComponent::OnExit() const {
    if (behaviour != nullptr) {
        behaviour->OnExit();
    }
}

void EffectComponent::Reset(EffectComponent& c) {
    Return(c.behaviour);
    c.isDirty = false;
}

void BulletComponent::OnExit() const {
    if (behaviour != nullptr) {
        behaviour->OnExit();
    }
}

// isBeBlocked also survives the reset.
void BulletComponent::Reset(BulletComponent& c) {
    c.isDirty = false;
    Return(c.behaviour);
}

} // namespace Skill

} // namespace GameComponents
