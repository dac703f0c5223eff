/*
 * Small components that act when their object is enabled. Some work at once, such as restarting
 * particles or switching a child, while others wait: the animator helper for its next tick, the
 * layer helper for the end of the frame. Each looks up what it needs on its owner at that moment
 * and does nothing when it is absent.
 */
#include "ui/core/ObjectComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Standins.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Settings.h"

void AnimatorExt::OnEnable() {
    if (!AnimName.empty()) {
        StartTicking();
    }
}

void AnimatorExt::Tick(float) {
    // One tick is enough, so ticking stops before any early return.
    StopTicking();
    if (AnimName.empty() || Owner() == nullptr) {
        return;
    }
    if (auto* animator = Owner()->GetComponent<engine::Animator>()) {
        animator->Play(AnimName);
    }
    // Forgetting the name keeps a later enable from replaying the state.
    AnimName.clear();
}

namespace AnimatorExtension {
void PlayExtension(engine::Animator& animator, const std::string& name) {
    engine::SceneObject* owner = animator.Owner();
    if (owner == nullptr) {
        return;
    }
    auto* ext = owner->GetComponent<AnimatorExt>();
    if (ext == nullptr) {
        ext = owner->AddComponent<AnimatorExt>();
    }
    ext->AnimName = name;
    if (owner->ActiveInHierarchy()) {
        // An object that is already active gets no new enable event, so it is called by hand; on
        // an inactive one the name waits until the object is enabled.
        ext->OnEnable();
    }
}
} // namespace AnimatorExtension

std::unique_ptr<engine::Component> ChildInitComponent::FromSettings(const nlohmann::json& settings) {
    auto component = std::make_unique<ChildInitComponent>();
    component->child = engine::ui::ReadString(settings, "child");
    return component;
}

void ChildInitComponent::Mirror(bool active) const {
    if (engine::SceneObject* target = child.empty() || Owner() == nullptr ? nullptr : Owner()->Find(child)) {
        target->SetActive(active);
    }
}

std::unique_ptr<engine::Component> ParticleRendererExt::FromSettings(const nlohmann::json&) {
    return std::make_unique<ParticleRendererExt>();
}

void ParticleRendererExt::OnEnable() {
    auto* particles = Owner() == nullptr ? nullptr : Owner()->GetComponent<engine::ParticleSystem>();
    if (particles == nullptr) {
        return;
    }
    // Read before Stop, which would change the answer.
    const bool replay = particles->IsPlaying() || particles->playOnAwake;
    particles->Stop();
    if (replay) {
        particles->Play();
    }
}

std::unique_ptr<engine::Component> UIParticleLayerHelper::FromSettings(const nlohmann::json& settings) {
    auto helper = std::make_unique<UIParticleLayerHelper>();
    helper->order = engine::ui::ReadInt(settings, "order", 0);
    return helper;
}

namespace {
// Takes a handle because the component may be destroyed before the frame ends.
engine::Routine SortAtEndOfFrame(engine::Handle<UIParticleLayerHelper> helper) {
    co_await engine::WaitEndOfFrame();
    if (UIParticleLayerHelper* live = helper.Get()) {
        live->Sort();
    }
}
} // namespace

void UIParticleLayerHelper::OnEnable() {
    engine::Routines::Start(SortAtEndOfFrame(engine::Handle<UIParticleLayerHelper>(this)));
}

void UIParticleLayerHelper::Sort() {
    if (Owner() == nullptr) {
        return;
    }
    auto* own = Owner()->GetComponent<engine::Canvas>();
    const engine::Canvas* holder = nullptr;
    // The search starts at the parent so that the object's own canvas is not taken for its holder.
    for (engine::SceneObject* at = Owner()->Parent(); at != nullptr && holder == nullptr; at = at->Parent()) {
        holder = at->GetComponent<engine::Canvas>();
    }
    if (holder == nullptr) {
        return;
    }
    if (own == nullptr) {
        own = Owner()->AddComponent<engine::Canvas>();
    }
    own->SetOverrideSorting(true);
    // The order is relative: a holder at 10 with an order of 2 gives 12.
    own->SetSortingOrder(holder->SortingOrder() + order);
}
