/*
 * Runs the item systems frame by frame around one hero and checks which items start to fly, how a
 * flight is laid out, what the pointer report holds and what an arriving item leaves behind. Items
 * are put straight into the pools, so each test picks the kind and the automatic and pointer flags
 * itself, and they share the row 990001 with its probe effect 71. Results are read back from the
 * pools, the hero's attributes, the tips event and the statistics service.
 */
#include "skills_fixture.h"

#include "battle/rules/ItemSystem.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using GameComponents::Element::ItemComponent;
using GameComponents::Tween::MoveToTargetBezierComponent;
using GameConfig::Enum::InItemType;

constexpr auto EXP = InItemType::EXP;
// Two bits joined into the value 18. A magnet set to EXP alone must leave this kind lying.
constexpr auto EXP_TIPS = static_cast<InItemType>(2 | 16);
constexpr auto COIN = InItemType::COIN;

class ItemTest : public SkillsBattle {
protected:
    static void SetUpTestSuite() {
        nlohmann::json rows = SkillTestRows();
        rows["initem"] = {{{"ID", 990001},
                           {"Name", "probe"},
                           {"Type", 2},
                           {"Res", {{"Type", 0}, {"ID", "exp_small"}}},
                           {"Effect", Probe(71)},
                           {"PickSound", "pick_exp"},
                           {"TA", true}}};
        // A static local, so the folder is prepared once per process even when the suite is set up
        // again.
        static const std::filesystem::path root = Folder("items_assets", rows);
        UseAssetsOf(root);
    }
    void AddMakers() override {
        GameRootSystems::SetMaker("ItemJobSystem",
                                  [] { return std::make_unique<GameSystems::ItemJobSystem>(); });
        GameRootSystems::SetMaker("ItemSystem", [] { return std::make_unique<GameSystems::ItemSystem>(); });
    }
    void SetUp() override {
        SkillsBattle::SetUp();
        hero = Hero();
        Set(hero).AddAttribute(GameConfig::Enum::Attribute::PICK_RANGE, 2.0f);
        tips = engine::EventBus::Instance().Subscribe(
            GameEvents::BattleEvent::Get().OnItemTips,
            [this](const std::vector<GameEvents::BattleEventStruct::ItemTips>& list, int count) {
                // The event passes a list together with a count, and only that many leading
                // entries belong to the report.
                reported = std::vector(list.begin(), list.begin() + count);
            });
    }
    void TearDown() override {
        // The handler writes into this fixture, so it is unsubscribed before the rest is taken
        // down.
        tips.Reset();
        SkillsBattle::TearDown();
    }
    int Item(glm::vec2 position, InItemType type, bool autoPick = false, bool hasTips = false) {
        const int e = Mgr().World().NewEntity();
        Pools().TransformPool->Add(e).position = position;
        auto& item = Pools().ItemPool->Add(e);
        item = {990001, type, e, false, autoPick, hasTips, 0.0f};
        return e;
    }
    bool Flying(int item) { return Mgr().World().GetPool<MoveToTargetBezierComponent>().Has(item); }
    const MoveToTargetBezierComponent& Flight(int item) {
        return Mgr().World().GetPool<MoveToTargetBezierComponent>().Get(item);
    }
    void Magnet(InItemType kinds) { Set(hero).SetValue<InItemType>(AttrCharMap::MAGNET, kinds); }

    int hero = -1;
    engine::Subscription tips;
    std::vector<GameEvents::BattleEventStruct::ItemTips> reported;
};

TEST_F(ItemTest, ItemsWithinPickRangeFlyToTheHeroSwingingOutFirst) {
    const int edge = Item({0.0f, 2.0f}, EXP);
    const int beyond = Item({0.0f, 2.01f}, EXP);
    const int automatic = Item({30.0f, 0.0f}, COIN, true);
    Frames(1);
    ASSERT_TRUE(Flying(edge));
    EXPECT_FALSE(Flying(beyond));
    ASSERT_TRUE(Flying(automatic));
    EXPECT_TRUE(Pools().ItemPool->Get(edge).isAbsorb);
    // The curve first leads 5 units straight away from the hero: from (0, 2) out to (0, 7), and
    // from (30, 0) out to (35, 0). The short trip lasts 0.75, the long one 2.
    EXPECT_FLOAT_EQ(Flight(edge).duration, 0.75f);
    EXPECT_EQ(Flight(edge).p1, glm::vec2(0.0f, 2.0f));
    EXPECT_EQ(Flight(edge).p2, glm::vec2(0.0f, 7.0f));
    EXPECT_EQ(Flight(edge).target, hero);
    EXPECT_FLOAT_EQ(Flight(automatic).duration, 2.0f);
    EXPECT_EQ(Flight(automatic).p2, glm::vec2(35.0f, 0.0f));
}

TEST_F(ItemTest, AMagnetPullsItsKindsFromAnywhereForOneFrame) {
    const int far = Item({50.0f, 50.0f}, EXP);
    const int pointed = Item({50.0f, -50.0f}, EXP_TIPS);
    const int coin = Item({-50.0f, 50.0f}, COIN);
    Magnet(EXP);
    Frames(1);
    EXPECT_TRUE(Flying(far));
    EXPECT_FALSE(Flying(pointed));
    EXPECT_FALSE(Flying(coin));
    // The fallback is EXP, so a missing value would fail here; the frame must really have written
    // NONE.
    EXPECT_EQ(Set(hero).GetOr<InItemType>(AttrCharMap::MAGNET, EXP), InItemType::NONE);
    // Made after the magnet's frame and far outside the pick range, so nothing pulls it.
    const int later = Item({40.0f, 40.0f}, EXP);
    Frames(1);
    EXPECT_FALSE(Flying(later));
}

TEST_F(ItemTest, AtMostThirtyTwoPointersAreReportedAFrame) {
    for (int i = 0; i < 40; ++i)
        Item({100.0f + static_cast<float>(i), 0.0f}, EXP_TIPS, false, true);
    Frames(1);
    ASSERT_EQ(reported.size(), 32u);
    // The first item made leads the report, and its distance is the squared one: 100 units give
    // 10000.
    EXPECT_EQ(reported.front().position, glm::vec2(100.0f, 0.0f));
    EXPECT_FLOAT_EQ(reported.front().distance, 100.0f * 100.0f);
    EXPECT_EQ(reported.front().id, 990001);
}

TEST_F(ItemTest, AnArrivingItemGivesItsEffectAndCountsForAnalytics) {
    const int item = Item({0.0f, 1.0f}, EXP);
    Frames(1);
    ASSERT_TRUE(Flying(item));
    // Long enough for the flight to end: the item has left its pool and its effect has started
    // exactly once.
    Frames(50);
    EXPECT_FALSE(Pools().ItemPool->Has(item));
    EXPECT_EQ(Started(71), 1);
    const auto& counted = *host.GetGameService()->GetStatisticsService()->RewardTAItems();
    EXPECT_EQ(counted.at(990001), 1);
}

} // namespace
