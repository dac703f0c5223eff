/*
 * These tests follow a rewarded-ad button from its look, through the click, to the reward or the
 * tip. The button asks an offer host whether its offer is available and the ad manager whether an
 * ad is ready; the scripted ad service then plays the ad's part by sending notices. A grant needs
 * the reward notice and happens once per watched ad, and the outcome is also read from the
 * analytics events. Several tests end the ad early, let it fail or destroy the button midway.
 */
#include "ServicesFixture.h"

#include "shell/AdsButtonHelper.h"

#include <map>
#include <optional>
#include <vector>

namespace {

using Kind = engine::AdNoticeKind;
using MessageTip = GameConfig::Enum::MessageTip;

class Offers : public AdsOfferHost {
public:
    // An offer that a test has not set is inserted as false by the map, so it counts as used up.
    bool Available(AdsShowType type) override { return available[type]; }
    void Grant(AdsShowType type) override { granted.push_back(type); }
    void ShowMessageTip(MessageTip tip) override { tips.push_back(tip); }
    std::map<AdsShowType, bool> available;
    std::vector<AdsShowType> granted;
    std::vector<MessageTip> tips;
};

class AdsButton : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        AdsButtonHelper::SetOfferHost(&offers);
        // Called just to create the manager, so that it exists when the service reports that it is
        // initialized on the next line.
        AdManager::Instance();
        ads->onInitialized();
    }
    void TearDown() override {
        // The host is a member of this fixture, so the helper must let go of it before the fixture
        // goes away.
        AdsButtonHelper::SetOfferHost(nullptr);
        ServicesTest::TearDown();
    }
    // Replaces the previous button, if there is one, by destroying it first. Start then reports
    // the initial look, so looks already has one entry when this returns.
    AdsButtonHelper& Button(AdsShowType type) {
        button.emplace(type, [this](bool enable) { looks.push_back(enable); });
        button->Start();
        return *button;
    }
    // The offer is available, unit A has loaded, and the player clicks.
    void ClickWithAdReady(AdsShowType type) {
        offers.available[type] = true;
        // Two things are needed: the ready set is what the service answers when asked, and the
        // Loaded notice is what tells the manager about the change.
        ads->ready.insert(kUnitA);
        ads->Send(Kind::Loaded, kUnitA);
        Button(type).OnClickAds();
    }
    // Every ad event is tracked under the one name "Ad", so the kind has to be picked out by its
    // type property. The result holds copies in the order they were tracked.
    std::vector<engine::EventProperties> AdEvents(const char* type) const {
        std::vector<engine::EventProperties> found;
        for (const auto& event : analytics->Named("Ad")) {
            if (event.properties["type"] == type) {
                found.push_back(event.properties);
            }
        }
        return found;
    }

    Offers offers;
    std::vector<bool> looks;
    std::optional<AdsButtonHelper> button;
};

TEST_F(AdsButton, UsedUpOfferTipComesBeforeTheNotReadyTip) {
    struct Case {
        bool available;
        bool ready;
        std::vector<MessageTip> tips;
        std::size_t shows;
    };
    const Case cases[] = {
        {false, true, {MessageTip::ChancesLimit}, 0},
        {false, false, {MessageTip::ChancesLimit}, 0},
        {true, false, {MessageTip::ADNotReady}, 0},
        {true, true, {}, 1},
    };
    for (const Case& c : cases) {
        // The host and the service live through all four cases, so their lists are emptied for
        // each one. The analytics are not, which is why exactly one ShowVideo event is expected
        // after the loop, from the last case.
        offers.tips.clear();
        ads->shows.clear();
        offers.available[AdsShowType::AddEnegry] = c.available;
        ads->ready.clear();
        if (c.ready) {
            ads->ready.insert(kUnitA);
        }
        Button(AdsShowType::AddEnegry).OnClickAds();
        EXPECT_EQ(offers.tips, c.tips) << c.available << c.ready;
        EXPECT_EQ(ads->shows.size(), c.shows) << c.available << c.ready;
    }
    ASSERT_EQ(AdEvents("ShowVideo").size(), 1u);
    EXPECT_EQ(AdEvents("ShowVideo")[0]["postion"], 0);
}

TEST_F(AdsButton, LookIsGreyUnlessTheOfferIsAvailableAndAnAdIsReady) {
    offers.available[AdsShowType::PatrolFast] = true;
    AdsButtonHelper& helper = Button(AdsShowType::PatrolFast);
    // Start has already reported grey: the offer is available, but no ad is ready.
    EXPECT_EQ(looks, std::vector<bool>{false});
    EXPECT_FALSE(helper.AdsButtonEnable());
    // Unit B is used here instead of A: one ready unit, whichever it is, makes the button active.
    ads->ready.insert(kUnitB);
    ads->Send(Kind::Loaded, kUnitB);
    EXPECT_EQ(looks, (std::vector<bool>{false, true}));
    EXPECT_TRUE(helper.AdsButtonEnable());
    // Changing the offer reports nothing by itself; the look is worked out again at the next ad
    // notice. Unit B is still in the ready set, so the grey comes from the offer.
    offers.available[AdsShowType::PatrolFast] = false;
    ads->Send(Kind::Displayed, kUnitB);
    EXPECT_EQ(looks, (std::vector<bool>{false, true, false}));

    // With the button gone, a further notice adds no look and the count stays at 3.
    button.reset();
    ads->Send(Kind::Hidden, kUnitB);
    EXPECT_EQ(looks.size(), 3u);
}

TEST_F(AdsButton, AWatchedAdGrantsTheOfferOnce) {
    ClickWithAdReady(AdsShowType::ShopGoldCoin);
    ads->Send(Kind::Displayed, kUnitA);
    ads->Send(Kind::RewardReceived, kUnitA);
    // The same reward notice arrives a second time, and neither a second grant nor a second
    // success event may follow.
    ads->Send(Kind::RewardReceived, kUnitA);
    ads->Send(Kind::Hidden, kUnitA);
    EXPECT_EQ(offers.granted, std::vector<AdsShowType>{AdsShowType::ShopGoldCoin});
    ASSERT_EQ(AdEvents("success").size(), 1u);
    engine::EventProperties success = AdEvents("success")[0];
    EXPECT_EQ(success["adUnitId"], kUnitA);
    EXPECT_EQ(success["postion"], 4);
    EXPECT_FALSE(success["time"].get<std::string>().empty());
    EXPECT_TRUE(offers.tips.empty());
}

TEST_F(AdsButton, AnAdClosedEarlyGrantsNothing) {
    ClickWithAdReady(AdsShowType::ShopDailyDiamonds);
    ads->Send(Kind::Displayed, kUnitA);
    // Hidden comes without a reward notice before it. That is a normal way to end an ad, so no tip
    // is shown either.
    ads->Send(Kind::Hidden, kUnitA);
    EXPECT_TRUE(offers.granted.empty());
    EXPECT_TRUE(offers.tips.empty());
    EXPECT_TRUE(AdEvents("success").empty());
}

TEST_F(AdsButton, AFailedAdShowsThePlayFailTip) {
    ClickWithAdReady(AdsShowType::ShopLowBox);
    ads->Send(Kind::DisplayFailed, kUnitA);
    EXPECT_EQ(offers.tips, std::vector<MessageTip>{MessageTip::ADPlayFail});
    ASSERT_EQ(AdEvents("fail").size(), 1u);
    EXPECT_EQ(AdEvents("fail")[0]["postion"], 2);
    EXPECT_TRUE(offers.granted.empty());
}

TEST_F(AdsButton, ADestroyedButtonIsNeverCalledBack) {
    ClickWithAdReady(AdsShowType::ShopHighBox);
    // The button is destroyed between the click and the reward. The notice still arrives, but must
    // not reach the old button's callbacks.
    button.reset();
    ads->Send(Kind::RewardReceived, kUnitA);
    EXPECT_TRUE(offers.granted.empty());
    EXPECT_TRUE(AdEvents("success").empty());
}

TEST_F(AdsButton, AnUnknownOfferIsNeverAvailable) {
    // The host calls value 6 available and an ad is ready, so the refusal can come only from the
    // helper not knowing the offer. The player sees the same tip as for a used-up one.
    offers.available[static_cast<AdsShowType>(6)] = true;
    ads->ready.insert(kUnitA);
    Button(static_cast<AdsShowType>(6)).OnClickAds();
    EXPECT_EQ(offers.tips, std::vector<MessageTip>{MessageTip::ChancesLimit});
    EXPECT_TRUE(ads->shows.empty());
}

} // namespace
