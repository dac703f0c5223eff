/*
 * Declares the sign-in state and the queries and claims that work on it. Day rewards draw on a
 * stock of stored claims, while boxes depend on the total of sign-in days, so claiming one kind
 * does not use up the other. Both day and box numbers start at 0, and the circle, a full round of
 * five boxes, is derived from the box count and not saved.
 */
#pragma once

#include "meta/LobbyConfig.h"
#include "meta/ModuleBase.h"

#include "engine/events/EventBus.h"

#include <functional>
#include <optional>
#include <vector>

namespace GameModule {

// The daily sign-in: each local day the game runs earns one stored claim of the week's seven day
// rewards and advances the count that opens the milestone boxes.
class MainSignInModule final : public ModuleBase {
public:
    static constexpr int BoxIntervalDay = 2;
    static constexpr int BoxCount = 5;
    // Upper limit of stored claims, two full weeks; it bounds both NextDay and the saved field.
    static constexpr int DayRewardCountLimit = 14;
    static constexpr int WeekDays = 7;
    static constexpr int SignFunction = 1003;
    static constexpr int SignInNodeRedot = 3000301;
    static constexpr const char* StateChangedEvent = "SignInStateChanged";

    struct SingInData {
        // Total of sign-in days; claims never lower it, since box thresholds keep growing with
        // each circle.
        int SingInDay = 0;
        int CanCaimDayCount = 0;
        // Total over all circles. Dividing by BoxCount gives the circle, so 7 claimed boxes mean
        // circle 1 with two boxes taken.
        int BoxClaimCount = 0;
        // Boxes claimed in the current circle only; it must be emptied exactly when BoxClaimCount
        // reaches a multiple of five.
        std::vector<int> ClaimBoxList;
        // Days claimed in the current week; its size also enters the check for which days are
        // open.
        std::vector<int> ClaimDayList;
        bool operator==(const SingInData&) const = default;

        template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
            visit("SingInDay", self.SingInDay);
            visit("CanCaimDayCount", self.CanCaimDayCount,
                  engine::saved::Bounds<int>{0, DayRewardCountLimit});
            visit("BoxClaimCount", self.BoxClaimCount);
            visit("ClaimBoxList", self.ClaimBoxList);
            visit("ClaimDayList", self.ClaimDayList);
        }
    };

    MainSignInModule() : ModuleBase("MainSignInModule") {}

    void Init() override;
    void ReInit() override;
    void Save2Local() override;
    void Release() override;

    // Subscribes to the next-day and red-dot events; it does not recompute any state itself.
    void UpdateState();
    void UnLockSign(int function);
    void NextDay();

    int GetSinginDay() const { return data.SingInDay; }
    int GetClaimBoxCount() const { return data.BoxClaimCount; }
    int GetBoxCircleIndex() const { return data.BoxClaimCount / BoxCount; }
    int GetCurFirstBoxIndex() const;
    int GetCurCircleBoxMaxDay() const;
    bool IsCanClaimReward(int day) const;
    // True while day `day` is NOT yet claimed: the sign-in window reads it that way round.
    bool IsClaimReward(int day) const;
    bool IsCanClaimBox(int lv) const;
    bool IsClaimBox(int lv) const;
    std::optional<std::vector<PropInfo>> GetRewardInfo(int day) const;
    std::optional<std::vector<std::vector<PropInfo>>> GetRewardListInfoFromBox(int lv) const;
    std::optional<std::vector<PropInfo>> GetRewardInfoFromBox(int lv) const;
    // False, with nothing changed, when the day is not claimable. Otherwise the callback, which
    // may be empty, runs after the claim is recorded and announced but before the red dot is
    // refreshed.
    bool TryGetReward(int day, const std::function<void()>& callBack);
    bool TryGetBoxReward(int lv, const std::function<void()>& callBack);
    bool IsHaveReward() const;
    void UpdateRedState();

    const SingInData& Data() const { return data; }

private:
    void Changed();
    static void Grant(const std::vector<PropInfo>& rewards);

    SingInData data;
    engine::Subscription unlockSubscription;
    engine::Subscription nextDaySubscription;
    engine::Subscription redStateSubscription;
};

} // namespace GameModule
