/*
 * Drives the ad service with hand-fed time: a test makes a request, calls Advance with a number of
 * seconds, and compares the notices that came out. The fixture owns the service and collects
 * notice kinds in one list, and its Ready helper goes through Initialize, Load and a wait so that
 * a test can start at Show. The last two tests register listeners of their own, one that throws
 * and one whose owner goes away.
 */
#include "engine/core/Log.h"
#include "engine/services/CountdownAds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::AdNoticeKind;
using engine::CountdownAdService;

class CountdownAdsTest : public ::testing::Test {
protected:
    void Make(CountdownAdService::Settings settings) {
        ads_ = std::make_unique<CountdownAdService>(settings);
        ads_->Listen({}, [this](const engine::AdNotice& notice) { heard_.push_back(notice.kind); });
    }
    // Loads "u" and lets it become ready.
    void Ready() {
        ads_->Initialize("key", [] {});
        ads_->Load("u");
        ads_->Advance(1.0f);
        ASSERT_TRUE(ads_->IsReady("u"));
        // Drops the Loaded notice, so the expected lists begin with what Show causes.
        heard_.clear();
    }

    std::unique_ptr<CountdownAdService> ads_;
    std::vector<AdNoticeKind> heard_;
};

TEST_F(CountdownAdsTest, InitialisationAndLoadsArriveOnLaterFrames) {
    Make({});
    bool initialised = false;
    ads_->Initialize("key", [&] {
        initialised = true;
        ads_->Load("u");
    });
    EXPECT_FALSE(initialised);
    ads_->Advance(0.5f);
    EXPECT_TRUE(initialised);
    EXPECT_FALSE(ads_->IsReady("u"));
    // The callback has already asked for "u", so this second request must not lead to a second
    // Loaded notice.
    ads_->Load("u");
    ads_->Advance(0.5f);
    EXPECT_TRUE(ads_->IsReady("u"));
    EXPECT_EQ(heard_, std::vector<AdNoticeKind>{AdNoticeKind::Loaded});
}

TEST_F(CountdownAdsTest, WatchedToTheEndPaysOnceThenHides) {
    Make({});
    Ready();
    ads_->Show("u");
    EXPECT_FALSE(ads_->IsReady("u"));
    ads_->Advance(1.0f);
    ASSERT_TRUE(ads_->Showing());
    // One second leaves four, so the default ad runs five: 1.0 + 3.9 = 4.9 is still showing, and
    // another 0.2 passes the end.
    EXPECT_FLOAT_EQ(ads_->Showing()->remaining, 4.0f);
    ads_->Advance(3.9f);
    EXPECT_TRUE(ads_->Showing());
    ads_->Advance(0.2f);
    EXPECT_FALSE(ads_->Showing());
    ads_->Advance(10.0f);
    EXPECT_EQ(heard_, (std::vector<AdNoticeKind>{AdNoticeKind::Displayed, AdNoticeKind::RewardReceived,
                                                 AdNoticeKind::Hidden}));
}

TEST_F(CountdownAdsTest, ClosedEarlyHidesWithoutReward) {
    Make({});
    Ready();
    ads_->Show("u");
    ads_->Advance(2.0f);
    ads_->CloseEarly();
    // Ten more seconds go well past the five-second length, so a reward that was merely delayed
    // would show up here.
    ads_->Advance(10.0f);
    EXPECT_EQ(heard_, (std::vector<AdNoticeKind>{AdNoticeKind::Displayed, AdNoticeKind::Hidden}));
}

TEST_F(CountdownAdsTest, ScriptedOutcomesEndTheAdByThemselves) {
    struct Case {
        engine::AdOutcome outcome;
        std::vector<AdNoticeKind> heard;
    };
    const Case cases[] = {
        {engine::AdOutcome::Watch,
         {AdNoticeKind::Displayed, AdNoticeKind::RewardReceived, AdNoticeKind::Hidden}},
        {engine::AdOutcome::Close, {AdNoticeKind::Displayed, AdNoticeKind::Hidden}},
        {engine::AdOutcome::Fail, {AdNoticeKind::DisplayFailed}},
    };
    for (const Case& c : cases) {
        CountdownAdService::Settings settings;
        settings.scripted = c.outcome;
        heard_.clear();
        Make(settings);
        Ready();
        ads_->Show("u");
        // 600 frames of 1/60 second make about ten seconds with no CloseEarly call, so the ending
        // can only come from the scripted outcome.
        for (int frame = 0; frame < 600; ++frame) {
            ads_->Advance(1.0f / 60.0f);
        }
        EXPECT_EQ(heard_, c.heard) << static_cast<int>(c.outcome);
        EXPECT_FALSE(ads_->Showing());
    }
}

TEST_F(CountdownAdsTest, ShowingWithoutAReadyAdFailsToDisplay) {
    Make({});
    ads_->Show("u");
    ads_->Advance(0.0f);
    Ready();
    ads_->Show("u");
    ads_->Load("v");
    // One second loads "v" while "u" is still on screen, so the Show below fails because an ad is
    // running, not because "v" is unloaded.
    ads_->Advance(1.0f);
    ads_->Show("v");
    ads_->Advance(0.0f);
    EXPECT_EQ(heard_, (std::vector<AdNoticeKind>{AdNoticeKind::Displayed, AdNoticeKind::Loaded,
                                                 AdNoticeKind::DisplayFailed}));
}

TEST(AdOutcome, ParsesTheOptionWords) {
    EXPECT_EQ(engine::ParseAdOutcome("watch"), engine::AdOutcome::Watch);
    EXPECT_EQ(engine::ParseAdOutcome("close"), engine::AdOutcome::Close);
    EXPECT_EQ(engine::ParseAdOutcome("fail"), engine::AdOutcome::Fail);
    EXPECT_EQ(engine::ParseAdOutcome("Watch"), std::nullopt);
}

TEST(AdService, AFailingListenerDoesNotSilenceTheOthers) {
    CountdownAdService ads({});
    std::vector<AdNoticeKind> heard;
    ads.Listen({}, [](const engine::AdNotice&) { throw std::runtime_error("broken listener"); });
    ads.Listen({}, [&](const engine::AdNotice& notice) { heard.push_back(notice.kind); });
    engine::log::Capture capture;
    ads.Load("u");
    ads.Advance(1.0f);
    ads.Show("u");
    ads.Advance(10.0f);
    EXPECT_EQ(heard, (std::vector<AdNoticeKind>{AdNoticeKind::Loaded, AdNoticeKind::Displayed,
                                                AdNoticeKind::RewardReceived, AdNoticeKind::Hidden}));
    // One error for each of the four notices: the throw is caught per call and the listener stays
    // registered.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "broken listener"), 4);
}

TEST(AdService, ListenersOfAnExpiredOwnerHearNothing) {
    CountdownAdService ads({});
    int heard = 0;
    {
        engine::Lifetime owner;
        ads.Listen(owner.Token(), [&](const engine::AdNotice&) { ++heard; });
        ads.Load("u");
        ads.Advance(1.0f);
        EXPECT_EQ(heard, 1);
        // Displayed is still to be delivered when the owner's scope ends, so the count stays at
        // the one Loaded notice.
        ads.Show("u");
    }
    ads.Advance(10.0f);
    EXPECT_EQ(heard, 1);
}

} // namespace
