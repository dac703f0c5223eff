#pragma once

#include "meta/DateTime.h"
#include "meta/LobbyConfig.h"
#include "meta/ShopModule.h"

#include <optional>
#include <vector>

namespace GameModule {

// A cooldown ladder of the daily goods and gold packs, read one step per claim: a negative step is
// free at once, a step of zero or more needs an ad and opens that many minutes after the last claim.
struct ShopLadder {
    const std::vector<int>& steps;
    int used = 0;
    DateTime lastGetTime;

    int LeftTimes() const { return static_cast<int>(steps.size()) - used; }
    // Nullopt when the ladder is empty or used up.
    std::optional<int> Current() const {
        return used >= 0 && used < static_cast<int>(steps.size()) ? std::optional(steps[used]) : std::nullopt;
    }
    bool CurrentIsFree() const { return Current().value_or(0) < 0; }
    DateTime OpensAt() const { return lastGetTime.AddSeconds(60.0 * Current().value_or(0)); }
    // The ladder is not used up and the current step's time has come, whatever its sign.
    bool Open() const { return Current() && SecondsBetween(OpensAt(), Now()) >= 0.0; }
    // The current step needs an ad and its cooldown has passed.
    bool AdStepOpen() const { return Current().value_or(-1) >= 0 && Open(); }
    // Why a step that needs an ad cannot be taken here: still cooling down, or waiting for its ad.
    MessageTip RefusalTip() const {
        return SecondsBetween(OpensAt(), Now()) > 0.0 ? MessageTip::ADNotReady : MessageTip::ADCD;
    }
    // Claimable now: a free step, or an ad step that an ad can take once it has cooled down.
    ShopRedState RedState(bool adCanTake) const {
        if (!Current())
            return {};
        if (CurrentIsFree())
            return {true, std::nullopt};
        if (!adCanTake)
            return {};
        const double wait = SecondsBetween(Now(), OpensAt());
        return wait > 0.0 ? ShopRedState{false, wait} : ShopRedState{true, std::nullopt};
    }
};

} // namespace GameModule
