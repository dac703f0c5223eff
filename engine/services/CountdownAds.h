#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/services/AdService.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// How a shown ad ends when nobody is there to watch it.
enum class AdOutcome { Watch, Close, Fail };

// Parses "watch", "close" or "fail".
std::optional<AdOutcome> ParseAdOutcome(std::string_view text);

// A stand-in for the mediation service: an ad loads after a short wait and shows as a full-screen
// countdown. Watched to the end it pays its reward; closed early it pays nothing. Time comes from
// Advance (real seconds, so a paused game still counts down), and every notice is delivered from
// Advance, never from inside the call that caused it.
class CountdownAdService : public AdService {
public:
    struct Settings {
        float loadSeconds = 1.0f;
        float adSeconds = 5.0f;
        // Set for headless runs: the shown ad ends by itself this way.
        std::optional<AdOutcome> scripted;
        // When a scripted ad is closed early.
        float closeAfterSeconds = 1.0f;
    };

    // What the full-screen overlay draws while an ad shows.
    struct Screen {
        std::string unitId;
        float remaining;
        float length;
    };

    explicit CountdownAdService(Settings settings);

    void Initialize(std::string_view sdkKey, std::function<void()> onInitialized) override;
    bool IsReady(std::string_view unitId) override;
    void Load(std::string_view unitId) override;
    void Show(std::string_view unitId) override;

    void Advance(float seconds);
    // From now on each frame's Update advances it by the frame's real time.
    void AttachToFrameLoop();
    std::optional<Screen> Showing() const;
    // The player closes the ad before its end: no reward.
    void CloseEarly();

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        float loadLeft = 0.0f;
    };
    struct Playing {
        std::string unitId;
        float elapsed = 0.0f;
    };

    Unit* Find(std::string_view unitId);
    void Finish(bool rewarded);
    void Queue(AdNoticeKind kind, const std::string& unitId);

    Settings settings_;
    bool initialized_ = false;
    std::function<void()> onInitialized_;
    // In order of first load, so notices of one frame come in that order.
    std::vector<std::pair<std::string, Unit>> units_;
    std::optional<Playing> playing_;
    std::deque<AdNotice> pending_;
    Hook frameHook_;
};

} // namespace engine
