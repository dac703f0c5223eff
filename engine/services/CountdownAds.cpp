/*
 * Simulates rewarded ads with timers driven by Advance. Load moves a unit from Idle to Loading,
 * Advance makes it Ready once its wait has run out, and Show puts it back to Idle and starts the
 * single ad that can play at a time. Finish, reached from Advance or CloseEarly, ends that ad.
 * These steps only queue notices; Advance delivers them last, after the timers have moved.
 */
#include "engine/services/CountdownAds.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
    if (text == "watch") {
        return AdOutcome::Watch;
    }
    if (text == "close") {
        return AdOutcome::Close;
    }
    if (text == "fail") {
        return AdOutcome::Fail;
    }
    return std::nullopt;
}

CountdownAdService::CountdownAdService(Settings settings) : settings_(settings) {}

void CountdownAdService::Initialize(std::string_view, std::function<void()> onInitialized) {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    onInitialized_ = std::move(onInitialized);
}

CountdownAdService::Unit* CountdownAdService::Find(std::string_view unitId) {
    auto found =
        std::find_if(units_.begin(), units_.end(), [&](const auto& entry) { return entry.first == unitId; });
    return found != units_.end() ? &found->second : nullptr;
}

bool CountdownAdService::IsReady(std::string_view unitId) {
    Unit* unit = Find(unitId);
    return unit != nullptr && unit->state == UnitState::Ready;
}

void CountdownAdService::Load(std::string_view unitId) {
    if (Find(unitId) == nullptr) {
        units_.emplace_back(std::string(unitId), Unit{});
    }
    // Looked up after the insertion, because emplace_back may move the units and leave an earlier
    // pointer dangling.
    Unit& unit = *Find(unitId);
    if (unit.state != UnitState::Idle) {
        return;
    }
    unit.state = UnitState::Loading;
    unit.loadLeft = settings_.loadSeconds;
}

void CountdownAdService::Show(std::string_view unitId) {
    std::string id(unitId);
    if (!IsReady(id) || playing_) {
        Queue(AdNoticeKind::DisplayFailed, id);
        return;
    }
    // The loaded ad is used up even when the script makes it fail, so the unit needs another Load
    // before the next Show. A show refused above leaves a Ready unit Ready.
    Find(id)->state = UnitState::Idle;
    if (settings_.scripted == AdOutcome::Fail) {
        Queue(AdNoticeKind::DisplayFailed, id);
        return;
    }
    playing_ = Playing{id, 0.0f};
    log::Info("rewarded ad {} shows for {} s", id, settings_.adSeconds);
    Queue(AdNoticeKind::Displayed, id);
}

void CountdownAdService::Advance(float seconds) {
    if (onInitialized_) {
        // Moved out and cleared before the call, so the callback runs once even if it calls
        // Advance itself. The explicit null is needed because a moved-from std::function has no
        // specified state.
        std::function<void()> done = std::move(onInitialized_);
        onInitialized_ = nullptr;
        done();
    }
    for (auto& [id, unit] : units_) {
        if (unit.state == UnitState::Loading) {
            unit.loadLeft -= seconds;
            if (unit.loadLeft <= 0.0f) {
                unit.state = UnitState::Ready;
                Queue(AdNoticeKind::Loaded, id);
            }
        }
    }
    if (playing_) {
        playing_->elapsed += seconds;
        // With closeAfterSeconds 1 and steps of 0.4 s, elapsed goes 0.4, 0.8, 1.2 and the third
        // step closes the ad without a reward, well before an adSeconds of 5.
        if (settings_.scripted == AdOutcome::Close && playing_->elapsed >= settings_.closeAfterSeconds) {
            Finish(false);
        } else if (playing_ && playing_->elapsed >= settings_.adSeconds) {
            Finish(true);
        }
    }
    // Notices raised while delivering (a reload, a new show) wait for the next frame.
    std::deque<AdNotice> delivering;
    delivering.swap(pending_);
    for (const AdNotice& notice : delivering) {
        Notify(notice);
    }
}

void CountdownAdService::AttachToFrameLoop() {
    frameHook_ =
        FrameLoop::Instance().AddHook(FramePhase::Update, [this] { Advance(Time::UnscaledDeltaTime()); });
}

std::optional<CountdownAdService::Screen> CountdownAdService::Showing() const {
    if (!playing_) {
        return std::nullopt;
    }
    return Screen{playing_->unitId, std::max(0.0f, settings_.adSeconds - playing_->elapsed),
                  settings_.adSeconds};
}

void CountdownAdService::CloseEarly() {
    if (playing_) {
        Finish(false);
    }
}

void CountdownAdService::Finish(bool rewarded) {
    // Copied first, since the reset destroys the Playing that owns the id.
    std::string id = playing_->unitId;
    playing_.reset();
    log::Info("rewarded ad {} {}", id, rewarded ? "watched to the end" : "closed early");
    if (rewarded) {
        Queue(AdNoticeKind::RewardReceived, id);
    }
    Queue(AdNoticeKind::Hidden, id);
}

void CountdownAdService::Queue(AdNoticeKind kind, const std::string& unitId) {
    pending_.push_back({kind, unitId});
}

} // namespace engine
