#pragma once

#include "engine/core/Ticker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Stands in for a skeletal animation: named animations with their durations, one playing at a
// time, looping or not, with an event at the end of each pass. It draws as an image.
class SkeletonAnimation : public ComponentOf<SkeletonAnimation, UiImage>, public Ticking {
public:
    struct Track {
        std::string name;
        float duration = 1.0f;
    };

    // Settings: image settings plus {"animations": [{"name", "duration"}], "animation", "loop", "timeScale"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    void AddAnimation(Track track) { tracks_.push_back(std::move(track)); }
    bool HasAnimation(const std::string& name) const;
    // False, with a logged warning, for an unknown animation.
    bool SetAnimation(const std::string& name, bool loop);
    const std::string& AnimationName() const { return current_; }
    bool Loop() const { return loop_; }
    float TrackTime() const { return time_; }
    float Duration(const std::string& name) const;
    bool IsComplete() const { return complete_; }
    float timeScale = 1.0f;
    // The name of the animation whose pass ended.
    UiEvent<const std::string&>& OnComplete() { return onComplete_; }

    void Tick(float dt) override;
    void OnAwake() override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }

private:
    std::vector<Track> tracks_;
    std::string current_;
    std::string initial_;
    bool loop_ = false;
    float time_ = 0.0f;
    bool complete_ = false;
    UiEvent<const std::string&> onComplete_;
};

// Stands in for a particle effect: it plays for its duration (again and again when looping) and
// draws a burst of specks spreading from its centre, in its canvas's order.
class ParticleSystem : public ComponentOf<ParticleSystem, Graphic>, public Ticking {
public:
    // Settings: {"duration", "loop", "playOnAwake", "color", "count", "spread"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }
    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    int count = 12;
    float spread = 80.0f;
    UiEvent<>& OnStopped() { return onStopped_; }

    bool HitTest(glm::vec2) const override { return false; }
    void Draw(const CameraView& view, float alpha, int order) override;
    void Tick(float dt) override;
    void OnAwake() override;
    void OnEnable() override { StartTicking(); }
    void OnDisable() override { StopTicking(); }

private:
    bool playing_ = false;
    bool awoken_ = false;
    float time_ = 0.0f;
    UiEvent<> onStopped_;
};

} // namespace engine
