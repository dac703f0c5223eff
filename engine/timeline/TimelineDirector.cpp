/*
 * Drives clip behaviours from a time that the owner sets. Play makes one slot per clip, and
 * Evaluate compares the clips' spans with the current time to choose the calls. The time of the
 * previous evaluation shows which clips a step jumped over, so Play clears it and notes where
 * playing began.
 */
#include "engine/timeline/TimelineDirector.h"

namespace engine {

TimelineDirector::TimelineDirector(std::shared_ptr<const TimelineAsset> asset, ClipMaker maker) {
    SetAsset(std::move(asset), std::move(maker));
}

void TimelineDirector::SetAsset(std::shared_ptr<const TimelineAsset> asset, ClipMaker maker) {
    // Slots point into the old asset's clips, so they go before it is released. The time is kept,
    // and nothing plays until Play is called.
    slots_.clear();
    playing_ = false;
    evaluated_.reset();
    asset_ = std::move(asset);
    maker_ = std::move(maker);
}

void TimelineDirector::Play() {
    slots_.clear();
    evaluated_.reset();
    playedAt_ = time_;
    playing_ = asset_ != nullptr;
    if (!asset_)
        return;
    for (std::size_t t = 0; t < asset_->tracks.size(); ++t) {
        const TimelineTrack& track = asset_->tracks[t];
        for (std::size_t c = 0; c < track.clips.size(); ++c) {
            Slot slot;
            // Stays valid because asset_ shares ownership of the clips and they are const.
            slot.clip = &track.clips[c];
            slot.track = t;
            slot.index = c;
            if (maker_)
                slot.behaviour = maker_(track.clips[c]);
            slots_.push_back(std::move(slot));
        }
    }
    // A separate loop, so that a behaviour can already find the others through Behaviour when it
    // starts.
    for (Slot& slot : slots_) {
        if (slot.behaviour)
            slot.behaviour->OnGraphStart();
    }
}

void TimelineDirector::Evaluate() {
    if (!playing_)
        return;
    const double t = time_;
    const std::optional<double> from = evaluated_;
    evaluated_ = t;
    auto activeAt = [t](const TimelineClip& clip) { return clip.start <= t && t < clip.end; };
    // Wholly inside the step: begun after the last evaluation (the first step includes the time the
    // director played at) and ended by this one.
    auto crossed = [this, t, from](const TimelineClip& clip) {
        // A step from 1.0 to 2.0 crosses a clip from 1.2 to 1.5. One starting at exactly 1.0 was
        // handled by the previous evaluation, hence the strict comparison; the first step has no
        // predecessor and includes its starting time.
        const bool begunInStep = from ? *from < clip.start : playedAt_ <= clip.start;
        return begunInStep && clip.end <= t;
    };
    for (Slot& slot : slots_) {
        if (slot.active && !activeAt(*slot.clip)) {
            slot.active = false;
            if (slot.behaviour)
                slot.behaviour->OnClipInactive();
        }
    }
    for (Slot& slot : slots_) {
        if (slot.active)
            continue;
        // Setting the time back into a clip that had ended makes it active again.
        if (activeAt(*slot.clip)) {
            slot.active = true;
            if (slot.behaviour)
                slot.behaviour->OnClipActive();
        } else if (crossed(*slot.clip) && slot.behaviour) {
            slot.behaviour->OnClipActive();
            slot.behaviour->OnClipInactive();
        }
    }
    for (Slot& slot : slots_) {
        if (slot.active && slot.behaviour)
            slot.behaviour->ProcessFrame();
    }
}

// Null before Play, for indices out of range, and for clips whose maker returned nothing.
ClipBehaviour* TimelineDirector::Behaviour(std::size_t track, std::size_t clip) const {
    for (const Slot& slot : slots_) {
        if (slot.track == track && slot.index == clip)
            return slot.behaviour.get();
    }
    return nullptr;
}

} // namespace engine
