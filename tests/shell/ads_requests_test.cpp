/*
 * Drives rewarded-video requests from the service side and checks what comes back: which units are
 * loaded or shown, who hears of a reward or a failed show, and what analytics and the event bus
 * receive. The flow starts with onInitialized, goes on with notices sent by unit id, and ends with
 * the loads, shows and events that the recording services kept. Each test that sends notices first
 * calls Started(), since the manager has no requests until the service has initialised.
 */
#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "shell/AdManager.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = engine::AdNoticeKind;

// Keeps every id in arrival order, so that comparing a whole vector catches a repeated callback as
// well as a missing one.
class Receiver : public AdsCallBack {
public:
    void OnShowSuccess(const std::string& id) override { successes.push_back(id); }
    void OnFail(const std::string& id) override { fails.push_back(id); }
    std::vector<std::string> successes;
    std::vector<std::string> fails;
};

class AdRequests : public ServicesTest {
protected:
    // The manager with the service initialised and both units asked to load.
    AdManager& Started() {
        AdManager& manager = AdManager::Instance();
        // The manager has to exist before this fires, because its requests are made in answer to
        // it. Both units are loaded here, so each already counts one load when a test body begins.
        ads->onInitialized();
        return manager;
    }
    // Unit A loads, its ad is shown to `receiver` and is no longer ready.
    void ShowLoadedA(Receiver& receiver) {
        // The ready list decides whether a show can go ahead, while the Loaded notice ends the
        // request's loading state, so both are set up before the show. Clearing the list
        // afterwards stands for the ad being used up.
        ads->ready = {kUnitA};
        ads->Send(Kind::Loaded, kUnitA);
        AdManager::Instance().ShowRewardVideo(receiver);
        ads->ready.clear();
        ads->Send(Kind::Displayed, kUnitA);
    }
    // Includes the load made at initialisation, so a result of 2 after Started() means exactly one
    // reload.
    int Loads(const std::string& unit) const {
        return static_cast<int>(std::count(ads->loads.begin(), ads->loads.end(), unit));
    }
    // Ids come back in sending order with duplicates kept, so the comparison also checks how many
    // events went out.
    std::vector<std::string> AdEvents(const char* type) const {
        std::vector<std::string> ids;
        for (const auto& event : analytics->Named("Ad")) {
            if (event.properties["type"] == type) {
                ids.push_back(event.properties["id"]);
            }
        }
        return ids;
    }
};

TEST_F(AdRequests, UnitsAreRequestedOnlyOnceTheServiceIsReady) {
    AdManager& manager = AdManager::Instance();
    EXPECT_EQ(ads->key, "sdk-key");
    EXPECT_TRUE(manager.Requests().empty());
    EXPECT_TRUE(ads->loads.empty());
    Receiver receiver;
    // With no requests yet there is nobody to show or to fail, so the receiver must hear neither
    // outcome, as the last line of the test checks.
    manager.ShowRewardVideo(receiver);
    EXPECT_FALSE(manager.HasRewardVideo());

    ads->onInitialized();
    ASSERT_EQ(manager.Requests().size(), 2u);
    EXPECT_EQ(manager.Requests()[0].first, kUnitA);
    EXPECT_EQ(manager.Requests()[1].first, kUnitB);
    EXPECT_EQ(ads->loads, (std::vector<std::string>{kUnitA, kUnitB}));
    // Asking again reuses the requests, and one still loading is not asked twice.
    manager.LoadAdsByConfig();
    EXPECT_EQ(manager.Requests().size(), 2u);
    EXPECT_EQ(ads->loads.size(), 2u);
    EXPECT_TRUE(receiver.successes.empty() && receiver.fails.empty());
}

TEST_F(AdRequests, FailedLoadsBackOffDoublingUpToAMinute) {
    const AdRequest& request = *Started().Requests()[0].second;
    // Seconds until the retry after each failure: 2 to the power of the attempt number, with the
    // power held at 6. Attempt 3 waits 8, attempt 6 waits 64, and attempt 7 still waits 64.
    const double waits[] = {2, 4, 8, 16, 32, 64, 64};
    for (int failure = 0; failure < 7; ++failure) {
        ads->Send(Kind::LoadFailed, kUnitA);
        EXPECT_EQ(request.RetryAttempt(), failure + 1);
        EXPECT_FALSE(request.IsLoading());
        int before = Loads(kUnitA);
        // The two runs bracket the due moment. For a wait of 8 seconds, nothing may load by 7.9
        // and one load must have gone out by 8.1.
        RunSeconds(waits[failure] - 0.1);
        EXPECT_EQ(Loads(kUnitA), before) << "failure " << failure + 1;
        RunSeconds(0.2);
        EXPECT_EQ(Loads(kUnitA), before + 1) << "failure " << failure + 1;
        EXPECT_TRUE(request.IsLoading());
    }
    // A successful load clears the attempt count, so a later failure would count as the first
    // again.
    ads->Send(Kind::Loaded, kUnitA);
    EXPECT_EQ(request.RetryAttempt(), 0);
    EXPECT_EQ(AdEvents("loadFail"), std::vector<std::string>(7, kUnitA));
    EXPECT_EQ(AdEvents("loadSuccess"), std::vector<std::string>{kUnitA});
}

TEST_F(AdRequests, EachUnitKeepsItsOwnLoadingStateAndReportsUnderItsOwnId) {
    AdManager& manager = Started();
    const AdRequest& first = *manager.Requests()[0].second;
    const AdRequest& second = *manager.Requests()[1].second;
    ads->Send(Kind::LoadFailed, kUnitB);
    EXPECT_TRUE(first.IsLoading());
    EXPECT_FALSE(second.IsLoading());
    EXPECT_EQ(first.RetryAttempt(), 0);
    ads->Send(Kind::Loaded, kUnitA);
    EXPECT_FALSE(first.IsLoading());
    EXPECT_EQ(AdEvents("loadFail"), std::vector<std::string>{kUnitB});
    EXPECT_EQ(AdEvents("loadSuccess"), std::vector<std::string>{kUnitA});
    for (const auto& event : analytics->Named("Ad")) {
        EXPECT_FALSE(event.properties["time"].get<std::string>().empty());
    }
}

TEST_F(AdRequests, TheFirstReadyUnitInConfiguredOrderIsShown) {
    AdManager& manager = Started();
    Receiver receiver;
    // Only B is ready at first, so A is passed over. Once both are ready A wins, because the order
    // of the units decides and not which was shown last.
    ads->ready = {kUnitB};
    EXPECT_TRUE(manager.HasRewardVideo());
    manager.ShowRewardVideo(receiver);
    ads->ready = {kUnitA, kUnitB};
    manager.ShowRewardVideo(receiver);
    manager.ShowRewardVideo(receiver);
    EXPECT_EQ(ads->shows, (std::vector<std::string>{kUnitB, kUnitA, kUnitA}));
}

TEST_F(AdRequests, ARequestWithoutAReadyAdFailsAtOnce) {
    // Built directly, without the manager's choice among units, so it is the request's own
    // readiness check that is tested.
    AdRequest request(kUnitA);
    Receiver receiver;
    engine::log::Capture capture;
    request.ShowRewardVideo(receiver);
    EXPECT_EQ(receiver.fails, std::vector<std::string>{kUnitA});
    EXPECT_TRUE(ads->shows.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Reward based video ad is not ready yet"), 1);
}

TEST_F(AdRequests, RewardReachesTheRequesterExactlyOnce) {
    Started();
    Receiver receiver;
    ShowLoadedA(receiver);
    ads->Send(Kind::RewardReceived, kUnitA);
    // Neither the repeated notice nor the one for B, which showed nothing, may add a success.
    ads->Send(Kind::RewardReceived, kUnitA);
    ads->Send(Kind::RewardReceived, kUnitB);
    ads->Send(Kind::Hidden, kUnitA);
    EXPECT_EQ(receiver.successes, std::vector<std::string>{kUnitA});
    EXPECT_TRUE(receiver.fails.empty());
    // Closing the ad loads the next one.
    EXPECT_EQ(Loads(kUnitA), 2);
}

TEST_F(AdRequests, AnAdClosedEarlyTellsNobodyAndLoadsTheNext) {
    Started();
    Receiver receiver;
    ShowLoadedA(receiver);
    ads->Send(Kind::Hidden, kUnitA);
    EXPECT_TRUE(receiver.successes.empty());
    EXPECT_TRUE(receiver.fails.empty());
    EXPECT_EQ(Loads(kUnitA), 2);
}

TEST_F(AdRequests, AFailedShowTellsTheRequesterAndLoadsAgain) {
    Started();
    Receiver receiver;
    ShowLoadedA(receiver);
    ads->Send(Kind::DisplayFailed, kUnitA);
    // The repeated notice must add neither a second failure nor a second reload; the two loads
    // expected are the initial one and one more.
    ads->Send(Kind::DisplayFailed, kUnitA);
    EXPECT_EQ(receiver.fails, std::vector<std::string>{kUnitA});
    EXPECT_EQ(Loads(kUnitA), 2);
}

TEST_F(AdRequests, ADestroyedRequesterIsNeverCalledBack) {
    AdManager& manager = Started();
    ads->ready = {kUnitA, kUnitB};
    // The optional lets the receiver be destroyed while its reward is still pending. The second
    // receiver then uses the same unit, which shows that the dead one left nothing behind to catch
    // its reward.
    std::optional<Receiver> gone(std::in_place);
    manager.ShowRewardVideo(*gone);
    gone.reset();
    ads->Send(Kind::RewardReceived, kUnitA);
    Receiver next;
    manager.ShowRewardVideo(next);
    ads->Send(Kind::RewardReceived, kUnitA);
    EXPECT_EQ(next.successes, std::vector<std::string>{kUnitA});
}

TEST_F(AdRequests, StatusChangesAreAnnouncedOncePerNoticeOfAKnownUnit) {
    Started();
    int changes = 0;
    engine::Subscription counting =
        engine::EventBus::Instance().Subscribe(AdManager::OnAdsStatusChange(), [&] { ++changes; });
    const Kind kinds[] = {Kind::Loaded, Kind::LoadFailed,    Kind::Displayed,
                          Kind::Hidden, Kind::DisplayFailed, Kind::RewardReceived};
    for (Kind kind : kinds) {
        ads->Send(kind, kUnitA);
    }
    ads->Send(Kind::Clicked, kUnitA);
    ads->Send(Kind::RevenuePaid, kUnitA);
    ads->Send(Kind::Loaded, "ffffffffffffffff");
    // One change for each of the six kinds in the array. Clicked, RevenuePaid and the notice for
    // an unknown unit add nothing.
    EXPECT_EQ(changes, 6);
}

TEST_F(AdRequests, AReadinessErrorCountsAsNotReady) {
    AdManager& manager = Started();
    ads->failReadiness = true;
    engine::log::Capture capture;
    EXPECT_FALSE(manager.HasRewardVideo());
    // Two errors, one per unit: a failing answer for the first does not stop the second from being
    // asked.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "readiness unavailable"), 2);
}

} // namespace
