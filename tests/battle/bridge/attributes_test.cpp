#include "battle/bridge/AttrCharFormula.h"
#include "battle/rules/GlobalService.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Attr = GameConfig::Enum::Attribute;
using GameConfig::Enum::AttributeGlobal;

struct Change {
    float now;
    float old;
};

TEST(AttributeCell, ChainRunsOnceAndReportsAgainstTheCachedValue) {
    Attribute<float>* cell = Attribute<float>::New(10.0f);
    std::vector<Change> heard;
    cell->AddChangeListener([&](float now, float old, int) { heard.push_back({now, old}); });
    // Set before any formula: the cache still holds the creation value.
    cell->SetValue(20.0f);
    ASSERT_EQ(heard.size(), 1u);
    int runs = 0;
    int owner = 0;
    cell->AddFormular({&owner, [&](float base, float& value) {
                           ++runs;
                           value = base * 2.0f;
                       }});
    EXPECT_EQ(cell->Value(), 40.0f);
    EXPECT_EQ(cell->Value(), 40.0f);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].now, 40.0f);
    EXPECT_EQ(heard[1].old, 10.0f);

    // The same base value reports nothing and leaves the cache clean.
    cell->SetValue(20.0f);
    EXPECT_EQ(cell->Value(), 40.0f);
    EXPECT_EQ(runs, 1);
    // A chain whose result equals the cache reports nothing.
    cell->UpdateValue();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(heard.size(), 2u);
    // Taking out a link that is not there still marks the cell for recomputation.
    int stranger = 0;
    cell->RemoveFormular(&stranger);
    cell->Value();
    EXPECT_EQ(runs, 3);
    // The last link going reports the base value as the effective one.
    cell->RemoveFormular(&owner);
    EXPECT_EQ(cell->Value(), 20.0f);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].now, 20.0f);
    EXPECT_EQ(heard[2].old, 40.0f);
    cell->Release();
}

TEST(AttributeCell, NanAndSignedZeroCountAsUnchanged) {
    Attribute<float>* cell = Attribute<float>::New(std::numeric_limits<float>::quiet_NaN());
    int heard = 0;
    cell->AddChangeListener([&](float, float, int) { ++heard; });
    cell->SetValue(std::numeric_limits<float>::quiet_NaN());
    cell->AddFormular(
        {nullptr, [](float, float& value) { value = std::numeric_limits<float>::quiet_NaN(); }});
    EXPECT_TRUE(std::isnan(cell->Value()));
    EXPECT_EQ(heard, 0);
    cell->Release();

    Attribute<float>* zero = Attribute<float>::New(0.0f);
    zero->AddChangeListener([&](float, float, int) { ++heard; });
    zero->SetValue(-0.0f);
    EXPECT_EQ(heard, 0);
    zero->Release();
}

TEST(AttributeCell, PooledCellComesBackWithoutListenersOrFormulas) {
    Attribute<bool>* cell = Attribute<bool>::New(true);
    int heard = 0;
    cell->AddChangeListener([&](bool, bool, int) { ++heard; });
    cell->AddFormular({nullptr, [](bool, bool& value) { value = false; }});
    cell->Release();
    Attribute<bool>* again = Attribute<bool>::New(false);
    again->SetValue(true);
    EXPECT_TRUE(again->Value());
    EXPECT_EQ(heard, 0);
    again->Release();
}

TEST(AttributeSet, ReadingNeverCreatesAndTheFirstValueWins) {
    auto set = Attributes::New();
    EXPECT_EQ(set->GetValue(Attr::REVIVE_TIMES), 0.0f);
    EXPECT_FALSE(set->GetValue<bool>(AttrCharMap::IS_LIVE));
    EXPECT_EQ(set->GetOr(Attr::REVIVE_TIMES, 7.0f), 7.0f);
    EXPECT_FALSE(set->Has(Attr::REVIVE_TIMES));
    EXPECT_TRUE(set->Updates().empty());

    set->AddAttribute(Attr::REVIVE_TIMES, 3.0f);
    set->AddAttribute(Attr::REVIVE_TIMES, 1.0f);
    EXPECT_EQ(set->GetValue(Attr::REVIVE_TIMES), 3.0f);
    // Another value type under a filled id yields no cell and changes nothing.
    EXPECT_EQ(set->GetAttribute<bool>(static_cast<int>(Attr::REVIVE_TIMES)), nullptr);

    ASSERT_NE(set->GetAttribute(Attr::ARMOR), nullptr);
    EXPECT_EQ(set->Updates(), (std::vector<int>{10, 5}));
    set->RemoveAttribute(static_cast<int>(Attr::HP));
    EXPECT_EQ(set->Updates(), (std::vector<int>{10, 5}));
    EXPECT_EQ(set->GetAttribute<float>(64), nullptr);
}

TEST(AttributeSet, UpdateRecomputesInOrderThenTicks) {
    auto set = Attributes::New();
    set->AddAttribute<float>(AttrCharMap::HP, 5.0f);
    bool dead = false;
    set->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive)
        ->AddChangeListener([&](bool live, bool, int) { dead = !live; });
    std::vector<float> ticks;
    set->AddFormula([&](Attributes& self, float dt) {
        ticks.push_back(dt);
        self.SetValue<float>(AttrCharMap::HP, 0.0f);
    });
    EXPECT_TRUE(set->GetValue<bool>(AttrCharMap::IS_LIVE));
    set->Update(0.5f);
    EXPECT_EQ(ticks, std::vector<float>{0.5f});
    // The tick lowered HP after the cells ran, and IS_LIVE itself is not dirty: it keeps its cached
    // value until the next pass recomputes it.
    EXPECT_TRUE(set->GetValue<bool>(AttrCharMap::IS_LIVE));
    EXPECT_FALSE(dead);
    set->Update(0.5f);
    EXPECT_FALSE(set->GetValue<bool>(AttrCharMap::IS_LIVE));
    EXPECT_TRUE(dead);
}

TEST(AttributeSet, ClearReleasesEveryCellAndTick) {
    auto set = Attributes::New();
    int heard = 0;
    set->AddAttribute(Attr::DAMAGE, 4.0f)->AddChangeListener([&](float, float, int) { ++heard; });
    int ticks = 0;
    set->AddFormula([&](Attributes&, float) { ++ticks; });
    set->Clear();
    EXPECT_FALSE(set->Has(Attr::DAMAGE));
    EXPECT_TRUE(set->Updates().empty());
    set->Update(1.0f);
    EXPECT_EQ(ticks, 0);
    // A new cell under the id is a fresh one, without the old listener.
    set->SetValue(Attr::DAMAGE, 9.0f);
    EXPECT_EQ(heard, 0);
}

TEST(AttributeSet, EachLinkBelongsToWhoAddedIt) {
    auto set = Attributes::New();
    set->AddAttribute(Attr::DAMAGE, 10.0f);
    set->AddFormula(Attr::DAMAGE, [](Attributes&, float base, float& value) { value = base; });
    int add = 0;
    int mul = 0;
    set->AddFormula(
        Attr::DAMAGE, [](Attributes&, float, float& value) { value += 1.0f; }, &add);
    set->AddFormula(
        Attr::DAMAGE, [](Attributes&, float, float& value) { value *= 2.0f; }, &mul);
    EXPECT_EQ(set->GetValue(Attr::DAMAGE), 22.0f);
    set->RemoveFormula<float>(static_cast<int>(Attr::DAMAGE), &add);
    EXPECT_EQ(set->GetValue(Attr::DAMAGE), 20.0f);
    // Ending twice takes nothing more; the set's own link stays.
    set->RemoveFormula<float>(static_cast<int>(Attr::DAMAGE), &add);
    EXPECT_EQ(set->GetValue(Attr::DAMAGE), 20.0f);
    set->RemoveFormula<float>(static_cast<int>(Attr::DAMAGE), &mul);
    EXPECT_EQ(set->GetValue(Attr::DAMAGE), 10.0f);
    // Removing from an id without a cell creates none.
    set->RemoveFormula<float>(static_cast<int>(Attr::ARMOR), &add);
    EXPECT_FALSE(set->Has(Attr::ARMOR));
}

TEST(AttributeSet, HandlesKeptPastTheSetsReleaseFindNothing) {
    // One queued cell, so the next set is handed the very cell that was released.
    engine::ObjectPool::Shared().Drop(typeid(Attribute<float>));
    auto set = Attributes::New();
    Attribute<float>* cell = set->AddAttribute(Attr::DAMAGE, 10.0f);
    const AttributeRef<float> kept(cell);
    const engine::Handle<Attributes> keptSet(set.get());
    int modifier = 0;
    cell->AddFormular({&modifier, [](float, float& value) { value += 5.0f; }});
    ASSERT_EQ(kept.Get(), cell);
    set.reset();
    EXPECT_EQ(keptSet.Get(), nullptr);
    EXPECT_EQ(kept.Get(), nullptr);

    auto next = Attributes::New();
    Attribute<float>* reused = next->AddAttribute(Attr::ARMOR, 3.0f);
    ASSERT_EQ(reused, cell);
    int other = 0;
    next->AddFormula(
        Attr::ARMOR, [](Attributes&, float, float& value) { value *= 2.0f; }, &other);
    // The first modifier ends now: it finds no cell and the new owner's value stands.
    if (Attribute<float>* gone = kept.Get()) {
        gone->RemoveFormular(&modifier);
    }
    EXPECT_EQ(next->GetValue(Attr::ARMOR), 6.0f);
    EXPECT_EQ(AttributeRef<float>(reused).Get(), reused);
}

TEST(GlobalAttributes, DefaultsAndTheDarknessAnnouncement) {
    GlobalService service;
    const Attributes& set = *service.attributes;
    EXPECT_EQ(set.GetValue(AttributeGlobal::DRAK_RANGE), 1.0f);
    EXPECT_EQ(set.GetValue(AttributeGlobal::PRE_DROP_EXP), 1.0f);
    EXPECT_EQ(set.GetValue(AttributeGlobal::PRE_MONSTER_HP), 1.0f);
    EXPECT_EQ(set.GetValue(AttributeGlobal::EXT_BOSS_AMOUNT), 0.0f);
    EXPECT_EQ(set.GetValue(AttributeGlobal::PRE_DROP_COIN), 0.0f);
    EXPECT_FALSE(set.Has(static_cast<int>(AttributeGlobal::PRE_DROP_COIN)));

    std::vector<float> heard;
    auto sub = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnDrakRangeChange,
                                                      [&](float v) { heard.push_back(v); });
    service.attributes->SetValue(AttributeGlobal::DRAK_RANGE, 0.5f);
    service.attributes->SetValue(AttributeGlobal::DRAK_RANGE, 0.5f);
    service.attributes->SetValue(AttributeGlobal::DRAK_RANGE, 1.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
    // A modifier's link is heard when it recomputes the cell, and again when it goes.
    int modifier = 0;
    service.attributes->AddFormula<float>(
        static_cast<int>(AttributeGlobal::DRAK_RANGE),
        [](Attributes&, float, float& value) { value *= 0.5f; }, &modifier);
    service.attributes->UpdateValue(AttributeGlobal::DRAK_RANGE);
    service.attributes->RemoveFormula<float>(static_cast<int>(AttributeGlobal::DRAK_RANGE), &modifier);
    service.attributes->UpdateValue(AttributeGlobal::DRAK_RANGE);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f, 0.5f, 1.0f}));

    // A new battle starts from the defaults.
    service.OnDestroy();
    GlobalService next;
    EXPECT_EQ(next.attributes->GetValue(AttributeGlobal::DRAK_RANGE), 1.0f);
}

} // namespace
