/*
 * Checks two observable value holders: PlayerCurrency, an amount with an optional maximum, and
 * DataField, a single value that DataFields keeps in numbered, typed slots. They differ in what
 * they announce: a currency tells its listeners even of a set that changes nothing, while a field
 * speaks up only when its value differs.
 */
#include "meta/DataField.h"
#include "meta/PlayerCurrency.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

using GameModule::ChangeReason;
using GameModule::PlayerCurrency;
using GameModule::PlayerCurrencyType;

namespace {

// What a listener was told: the new value, the signed step from the old one and the reason as a
// number.
struct Change {
    float value;
    float change;
    int reason;
    bool operator==(const Change&) const = default;
};

// The maximum of 150 applies to later sets but leaves the starting 200 alone, so setting 180 gives
// 150 with a change of -50. There is no lower limit: -5 is stored as it is, a change of -155.
TEST(PlayerCurrencyTest, MaximumCutsChangesButNotTheStartingValue) {
    PlayerCurrency energy(PlayerCurrencyType::Energy, 200.0f, 150.0f);
    EXPECT_EQ(energy.Value(), 200.0f);
    std::vector<Change> seen;
    energy.AddListener([&](PlayerCurrencyType type, float value, float change, int reason) {
        EXPECT_EQ(type, PlayerCurrencyType::Energy);
        seen.push_back({value, change, reason});
    });
    energy.SetValue(180.0f, ChangeReason::Add);
    energy.SetValue(-5.0f, ChangeReason::Cost);
    energy.SetValue(-5.0f, ChangeReason::Normal);
    EXPECT_EQ(seen, (std::vector<Change>{{150.0f, -50.0f, 1}, {-5.0f, -155.0f, 2}, {-5.0f, 0.0f, 0}}));
}

TEST(PlayerCurrencyTest, CostOnlyWhatThereIs) {
    PlayerCurrency gold(PlayerCurrencyType::GoldCoin, 10.0f, 0.0f);
    int events = 0;
    gold.AddListener([&](PlayerCurrencyType, float, float, int) { ++events; });
    EXPECT_TRUE(gold.Cost(10.0f, ChangeReason::Cost));
    EXPECT_EQ(gold.Value(), 0.0f);
    EXPECT_EQ(events, 1);
    gold.SetValue(9.5f, ChangeReason::Normal);
    EXPECT_FALSE(gold.Cost(10.0f, ChangeReason::Cost));
    EXPECT_EQ(gold.Value(), 9.5f);
    EXPECT_EQ(events, 2);
    EXPECT_TRUE(gold.Enough(9.5f));
    EXPECT_FALSE(gold.Enough(9.6f));
    // No maximum: far past any energy cap.
    gold.Add(1000.0f, ChangeReason::Add);
    EXPECT_EQ(gold.Value(), 1009.5f);
}

// The 14 refusals are four amounts through three calls, the NAN set, and the second 3e38, whose
// sum would pass the largest float. The first 3e38 is accepted and swallows the 10, which is too
// small to show at that size, so one event is sent.
TEST(PlayerCurrencyTest, NegativeAndNonFiniteAmountsAreRefusedAtTheCurrency) {
    PlayerCurrency gold(PlayerCurrencyType::GoldCoin, 10.0f, 0.0f);
    int events = 0;
    gold.AddListener([&](PlayerCurrencyType, float, float, int) { ++events; });
    engine::log::Capture capture;
    for (const float amount : {-1.0f, NAN, INFINITY, -INFINITY}) {
        gold.Add(amount, ChangeReason::Add);
        EXPECT_FALSE(gold.Cost(amount, ChangeReason::Cost)) << amount;
        EXPECT_FALSE(gold.Enough(amount)) << amount;
    }
    gold.SetValue(NAN, ChangeReason::Normal);
    gold.Add(3e38f, ChangeReason::Add);
    gold.Add(3e38f, ChangeReason::Add);
    EXPECT_EQ(gold.Value(), 3e38f);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "refused"), 14);
}

TEST(PlayerCurrencyTest, ListenersRunInOrderAndCanBeRemoved) {
    PlayerCurrency exp(PlayerCurrencyType::Exp, 0.0f, 0.0f);
    std::vector<int> order;
    const int first = exp.AddListener([&](PlayerCurrencyType, float, float, int) { order.push_back(1); });
    exp.AddListener([&](PlayerCurrencyType, float, float, int) { order.push_back(2); });
    exp.Add(1.0f, ChangeReason::Normal);
    exp.RemoveListener(first);
    exp.Add(1.0f, ChangeReason::Normal);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

// NAN differs from itself in a plain comparison, so the second NAN set counts as no change only
// because the field treats two of them as equal. Clear drops the listeners, while the field can
// still be set.
TEST(DataFieldTest, OnlyRealChangesAreTold) {
    GameModule::DataField<float> field(0.0f);
    std::vector<std::tuple<float, float, int>> seen;
    field.AddListener([&](float value, float old, int reason) { seen.emplace_back(value, old, reason); });
    field.SetValue(0.0f, 3);
    field.SetValue(5.0f, 3);
    field.SetValue(5.0f, 4);
    field.SetValue(NAN, 0);
    field.SetValue(NAN, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(5.0f, 0.0f, 3));
    EXPECT_TRUE(std::isnan(std::get<0>(seen[1])));
    field.Clear();
    field.SetValue(1.0f, 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(field.Value(), 1.0f);
}

// Four slots means indices 0 to 3. Adding to a taken slot returns the field already there with its
// value untouched, or null if the type differs; a slot without a field reads as 0.
TEST(DataFieldTest, SlotsKeepTheirTypeAndRange) {
    GameModule::DataFields<4> fields;
    GameModule::DataField<float>* made = fields.AddDataField<float>(1, 7.0f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fields.AddDataField<float>(1, 9.0f), made);
    EXPECT_EQ(fields.GetValue<float>(1), 7.0f);
    EXPECT_EQ(fields.AddDataField<int>(1, 3), nullptr);
    EXPECT_EQ(fields.GetValue<float>(2), 0.0f);
    EXPECT_EQ(fields.AddDataField<float>(4, 1.0f), nullptr);
    EXPECT_EQ(fields.AddDataField<float>(-1, 1.0f), nullptr);
    fields.Clear();
    EXPECT_EQ(fields.GetValue<float>(1), 0.0f);
}

} // namespace
