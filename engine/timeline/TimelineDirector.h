#pragma once

#include "engine/timeline/Timeline.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// The run-time side of one clip, made by the director when it plays.
class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;
    // Once, when the director plays: all clips are built before any of these runs.
    virtual void OnGraphStart() {}
    virtual void OnClipActive() {}
    virtual void OnClipInactive() {}
    // Each evaluation while the clip is active, after every clip's activity calls.
    virtual void ProcessFrame() {}
};

// Makes the behaviour of a clip; null for a kind it does not know (the clip then plays nothing).
using ClipMaker = std::function<std::unique_ptr<ClipBehaviour>(const TimelineClip& clip)>;

// Plays a timeline asset. In manual mode its owner sets the time and evaluates; nothing runs on its
// own. A clip is active while start <= t < end. Each evaluation calls, in track then start order,
// first every clip that became inactive, then every clip that became active, then every active clip's
// frame. A clip lying wholly inside one step gets its active and inactive calls together, so a short
// clip is never skipped. The time runs on past the duration without wrapping or stopping. Destroying
// the director calls nothing.
class TimelineDirector {
public:
    TimelineDirector() = default;
    TimelineDirector(std::shared_ptr<const TimelineAsset> asset, ClipMaker maker);
    TimelineDirector(const TimelineDirector&) = delete;
    TimelineDirector& operator=(const TimelineDirector&) = delete;

    void SetAsset(std::shared_ptr<const TimelineAsset> asset, ClipMaker maker);
    const TimelineAsset* Asset() const { return asset_.get(); }
    double Duration() const { return asset_ ? asset_->duration : 0.0; }

    double Time() const { return time_; }
    // The next evaluation's step runs from the previous evaluation to this time.
    void SetTime(double time) { time_ = time; }

    // Builds one behaviour per clip and starts the graph. The first evaluation afterwards starts at
    // the director's time: clips that ended before it get no calls; a clip active there starts fresh.
    void Play();
    bool Playing() const { return playing_; }
    void Evaluate();

    // The behaviour of a clip (track index, clip index by start), or null.
    ClipBehaviour* Behaviour(std::size_t track, std::size_t clip) const;

private:
    struct Slot {
        const TimelineClip* clip = nullptr;
        std::unique_ptr<ClipBehaviour> behaviour;
        bool active = false;
        std::size_t track = 0;
        std::size_t index = 0;
    };

    std::shared_ptr<const TimelineAsset> asset_;
    ClipMaker maker_;
    std::vector<Slot> slots_;
    double time_ = 0.0;
    // Time of the last evaluation; none before the first one after Play.
    std::optional<double> evaluated_;
    double playedAt_ = 0.0;
    bool playing_ = false;
};

} // namespace engine
