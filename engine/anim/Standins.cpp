/*
 * Runs two timed components on Tick: one steps through named animations by duration alone, the
 * other plays and draws a fading ring of squares. FromSettings only fills in fields; playback
 * begins in OnAwake or by a direct call to SetAnimation or Play. Both update their clock and flags
 * before raising an end event, so a listener can restart them from inside it.
 */
#include "engine/anim/Standins.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

std::unique_ptr<Component> SkeletonAnimation::FromSettings(const nlohmann::json& settings) {
    auto skeleton = std::make_unique<SkeletonAnimation>();
    skeleton->ReadImageSettings(settings);
    if (auto list = settings.find("animations"); list != settings.end() && list->is_array()) {
        for (const auto& entry : *list) {
            skeleton->AddAnimation(
                {ui::ReadString(entry, "name"), std::max(0.0f, ui::ReadFloat(entry, "duration", 1.0f))});
        }
    }
    skeleton->initial_ = ui::ReadString(settings, "animation");
    skeleton->loop_ = ui::ReadBool(settings, "loop", true);
    skeleton->timeScale = ui::ReadFloat(settings, "timeScale", 1.0f);
    return skeleton;
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& track) { return track.name == name; });
}

// The first track of that name wins; an unknown name gives 0.
float SkeletonAnimation::Duration(const std::string& name) const {
    for (const Track& track : tracks_) {
        if (track.name == name) {
            return track.duration;
        }
    }
    return 0.0f;
}

bool SkeletonAnimation::SetAnimation(const std::string& name, bool loop) {
    if (!HasAnimation(name)) {
        log::Warning("skeleton on {}: no animation \"{}\"",
                     Owner() == nullptr ? std::string() : Owner()->Name(), name);
        return false;
    }
    current_ = name;
    loop_ = loop;
    time_ = 0.0f;
    complete_ = false;
    return true;
}

void SkeletonAnimation::OnAwake() {
    // An animation set before waking is kept over the one from the settings.
    if (current_.empty() && !initial_.empty()) {
        SetAnimation(initial_, loop_);
    }
}

void SkeletonAnimation::Tick(float dt) {
    if (current_.empty() || complete_) {
        return;
    }
    const float duration = Duration(current_);
    time_ += dt * timeScale;
    if (time_ < duration) {
        return;
    }
    // The listener may start another animation; this pass is over either way.
    const std::string ended = current_;
    // Carries the overshoot into the next pass: duration 1, time 0.9 and a step of 1.3 reach 2.2
    // and wrap to 0.2, with one event though two passes ended. A zero duration completes instead,
    // since fmod by 0 gives NaN.
    if (loop_ && duration > 0.0f) {
        time_ = std::fmod(time_, duration);
    } else {
        time_ = duration;
        complete_ = true;
    }
    onComplete_.Invoke(ended);
}

std::unique_ptr<Component> ParticleSystem::FromSettings(const nlohmann::json& settings) {
    auto particles = std::make_unique<ParticleSystem>();
    particles->ReadGraphicSettings(settings);
    particles->SetRaycastTarget(false);
    particles->duration = std::max(0.0f, ui::ReadFloat(settings, "duration", 1.0f));
    particles->loop = ui::ReadBool(settings, "loop", false);
    particles->playOnAwake = ui::ReadBool(settings, "playOnAwake", true);
    // Draw issues one rectangle per speck, so the cap bounds its cost.
    particles->count = std::clamp(ui::ReadInt(settings, "count", 12), 0, 256);
    particles->spread = ui::ReadFloat(settings, "spread", 80.0f);
    return particles;
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0.0f;
}

void ParticleSystem::Stop() {
    // Stopping an idle system raises no event.
    if (!playing_) {
        return;
    }
    playing_ = false;
    onStopped_.Invoke();
}

void ParticleSystem::OnAwake() {
    // Waking a second time does not restart the effect.
    if (!awoken_ && playOnAwake) {
        Play();
    }
    awoken_ = true;
}

void ParticleSystem::Tick(float dt) {
    if (!playing_) {
        return;
    }
    time_ += dt;
    if (time_ < duration) {
        return;
    }
    // A looping effect raises no event per pass; one with zero duration stops at the first tick
    // even when looping.
    if (loop && duration > 0.0f) {
        time_ = std::fmod(time_, duration);
        return;
    }
    time_ = duration;
    Stop();
}

void ParticleSystem::Draw(const CameraView& view, float alpha, int order) {
    if (!playing_ || Owner() == nullptr || duration <= 0.0f) {
        return;
    }
    // p runs from 0 to 1 over the pass. Halfway, with a spread of 80, the specks sit 40 out, are 9
    // wide and have half their alpha.
    const float p = time_ / duration;
    Color color = Tinted(GetColor());
    color.a *= alpha * (1.0f - p);
    if (color.a <= 0.0f) {
        return;
    }
    const glm::mat4 world = Owner()->WorldMatrix();
    const float size = 12.0f * (1.0f - 0.5f * p);
    for (int i = 0; i < count; ++i) {
        // Even steps around the circle, the first speck straight up the y axis.
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
        const glm::vec3 at{std::sin(angle) * spread * p, std::cos(angle) * spread * p, 0.0f};
        Renderer::Instance().DrawRect(
            view, glm::scale(glm::translate(world, at), glm::vec3(size, size, 1.0f)), color, order);
    }
}

} // namespace engine
