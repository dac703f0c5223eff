#pragma once

#include "engine/core/Lifetime.h"
#include "engine/scene/Component.h"
#include "engine/timeline/TimelineDirector.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

// A timeline player on a scene object that plays by itself: from its awakening, each frame moves
// its time on by the frame's time and evaluates. Its clips of kind "Activation" ({"path": child
// path}) make that child of the object active when they begin and inactive when they end.
class PlayableDirector : public ComponentOf<PlayableDirector> {
public:
    // Settings: {"timeline": name of "TimeLine/<name>.json", "playOnAwake": true}. Null for a
    // timeline that cannot be read.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
    // Makes "PlayableDirector" known to object templates.
    static void Register();

    PlayableDirector() = default;
    // A copy plays the same timeline afresh.
    PlayableDirector(const PlayableDirector& other);

    double Duration() const { return asset ? asset->duration : 0.0; }
    double Time() const { return director ? director->Time() : 0.0; }
    void Play();

    void OnAwake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const TimelineAsset> asset;
    bool playOnAwake = true;
    std::unique_ptr<TimelineDirector> director;
    Lifetime lifetime;
};

} // namespace engine
