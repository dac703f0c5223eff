/*
 * Pins the ids and names that the event tables hand out, then sends events through a bus to show
 * that those ids work as keys. A table's fields receive ids from names interned in the bus, and
 * two fields with the same name get the same id. The sending tests rely on that: a handler
 * subscribed through one field of an alias pair also hears events sent through the other.
 */
#include "shell/BattleEventStruct.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using engine::EventBus;
using engine::EventId;
using GameDefine::EventDefine;
using GameEvents::BattleEvent;

TEST(EventTables, FieldsCarryTheirEventNames) {
    // The interned name is what identifies an event, and it can differ from the field's name.
    // SurvivalTimeEvent carries "UnlcokChapterAddEvent", for instance, so renaming a field is
    // harmless while changing its string can join or split events.
    const std::vector<std::pair<EventId, std::string_view>> cases = {
        {GameEvents::GameEntryEvent::Get().OnChangeEntry, "GameEntryEvent.OnChangeEntry"},
        {GameEvents::GameEntryEvent::Get().OnCeremonyFinish, "GameEntryEvent.OnCeremonyFinish"},
        {BattleEvent::Get().OnHeroHPChange, "BattleEvent.OnHeroHPChange"},
        {BattleEvent::Get().OnGameDestroy, "BattleEvent.OnGameDestroy"},
        {GameEvents::ModuleEvent::Get().PlayerOnFieldChange, "ModuleEvent.PlayerOnFieldChange"},
        {GameEvents::ModuleEvent::Get().EquipmentOnItemChange, "EquipmentOnItemChange"},
        {GameEvents::LobbyCenterWeightEvent::Get().OnChangeWeight, "LobbyCenterWeightEvent.OnChangeWeight"},
        {EventDefine::Get().EquipmentCountAddEvnet, "DrawResultCloseEvnet"},
        {EventDefine::Get().SurvivalTimeEvent, "UnlcokChapterAddEvent"},
        {EventDefine::Get().ShopDrawCompleteEvent, "UpdateGuideListEvent"},
        {EventDefine::Get().PlayerOnCurrencyChangeEvent, "PlayerOnCurrencyChangeModuleEvent"},
        {EvensDefine::Get().OnLoginSuccess, "Purchase.OnLoginSuccess"},
        {EvensDefine::Get().OnLoginFailed, "Purchase.OnLoginFailed"},
    };
    // Going back from id to name checks the string that was really interned.
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(EventBus::NameOf(id), name);
    }
}

TEST(EventTables, ATableIsInternedWholeInFieldOrder) {
    const BattleEvent& battle = BattleEvent::Get();
    // Ids run on without a gap in a table: the field after OnHeroHPChange is one higher and
    // OnGameDestroy is 25 higher. Inserting or moving a field between them shifts these distances.
    EXPECT_EQ(battle.OnHeroEXPChange, battle.OnHeroHPChange + 1);
    EXPECT_EQ(battle.OnGameDestroy, battle.OnHeroHPChange + 25);
    // Get returns one shared table, so repeated calls don't intern a second set.
    EXPECT_EQ(&BattleEvent::Get(), &battle);
}

TEST(EventTables, OnlyTheAliasPairsShareAnId) {
    const EventDefine& define = EventDefine::Get();
    EXPECT_EQ(define.SurvivalTimeEvent, define.UnlcokChapterAddEvent);
    EXPECT_EQ(define.ShopDrawCompleteEvent, define.UpdateGuideListEvent);

    // One field stands for each alias pair here. Adding SurvivalTimeEvent as well would give 15
    // entries but still 14 distinct ids, and the size check below would fail.
    const std::vector<EventId> all = {define.PlayLvUpEvent,
                                      define.PlayLvUpFunUnlockEvent,
                                      define.UpdateRedStateEvent,
                                      define.FunctionUnlockEvent,
                                      define.EquipmentCountAddEvnet,
                                      define.UnlcokChapterAddEvent,
                                      define.ComeBackBattleUIEvent,
                                      define.GuideCompleteEvent,
                                      define.UpdateGuideListEvent,
                                      define.PlayerOnCurrencyChangeEvent,
                                      GameEvents::ModuleEvent::Get().PopupListStateChange,
                                      GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      BattleEvent::Get().PopProcedure,
                                      EvensDefine::Get().OnLoginSuccess};
    EXPECT_EQ(std::set<EventId>(all.begin(), all.end()).size(), all.size());
}

TEST(EventTables, ASendOnEitherAliasReachesBothHandlersInOrder) {
    const EventDefine& define = EventDefine::Get();
    const std::vector<std::pair<EventId, EventId>> pairs = {
        {define.UnlcokChapterAddEvent, define.SurvivalTimeEvent},
        {define.UpdateGuideListEvent, define.ShopDrawCompleteEvent},
    };
    for (const auto& [first, second] : pairs) {
        EventBus& bus = EventBus::Instance();
        // The list is declared before the subscriptions, so it outlives the handlers' references
        // to it. It starts empty for each pair.
        std::vector<std::string> calls;
        engine::Subscription a = bus.Subscribe(first, [&] { calls.push_back("first"); });
        engine::Subscription b = bus.Subscribe(second, [&] { calls.push_back("second"); });
        // Sending by the second field still runs the "first" handler first: the order follows
        // subscription, not the field used to send. Two sends to two handlers give four entries.
        bus.Send(second);
        bus.Send(first);
        EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}))
            << EventBus::NameOf(first);
    }
}

TEST(EventTables, EntryChangeCarriesTheEntryAndBattlePayloadsTravelWhole) {
    // A local bus keeps these handlers apart from the shared instance, while the ids from the
    // tables work on either.
    EventBus bus;
    // Starts at a value other than the one sent, so a handler that never ran would show up.
    GameDefine::GameEntryDefine received = GameDefine::GameEntryDefine::Lobby;
    engine::Subscription entry =
        bus.Subscribe(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                      [&](GameDefine::GameEntryDefine target) { received = target; });
    bus.Send(GameEvents::GameEntryEvent::Get().OnChangeEntry, GameDefine::GameEntryDefine::Ceremony);
    // The number is checked as well as the delivery: Ceremony has to stay 2.
    EXPECT_EQ(static_cast<int>(received), 2);

    using Tips = std::vector<GameEvents::BattleEventStruct::ItemTips>;
    // Zero means the handler has not run. Without the later check on this value, the expectation
    // inside the handler could be skipped unnoticed.
    int seen = 0;
    engine::Subscription tips =
        bus.Subscribe(BattleEvent::Get().OnItemTips, [&](const Tips& list, int count) {
            seen = count;
            // Index 1 is the second tip, with position {3, 4}. A shortened list would make at()
            // throw instead of reading past the end.
            EXPECT_EQ(list.at(1).position.y, 4.0f);
        });
    bus.Send(BattleEvent::Get().OnItemTips, Tips{{1, {0, 0}, 1.0f}, {2, {3, 4}, 5.0f}}, 2);
    EXPECT_EQ(seen, 2);
}

} // namespace
