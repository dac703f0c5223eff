/*
 * Turns event names into engine ids and keeps them in one constant table per group. Each Get
 * builds its table on the first call and hands out the same object afterwards, so callers share
 * ids instead of repeating the text. Id passes a full name to the event bus, while Battle puts the
 * group prefix in front first. Equal texts yield equal ids across tables, so a new name must be
 * unique unless two fields are to share their handlers.
 */
#include "shell/GameEvents.h"

#include <string>

namespace {

engine::EventId Id(std::string_view name) {
    return engine::EventBus::Intern(name);
}

// Battle("OnCoinChange") interns "BattleEvent.OnCoinChange". The joined string is a temporary that
// lives until Id returns, long enough for the view passed to it.
engine::EventId Battle(std::string_view field) {
    return Id(std::string("BattleEvent.").append(field));
}

} // namespace

// Braced initialisers run left to right, so the ids are interned in field order.
namespace GameEvents {

const GameEntryEvent& GameEntryEvent::Get() {
    // A local static is initialised once, even when several threads arrive together, and the
    // returned reference stays valid until the program shuts down.
    static const GameEntryEvent table{
        .OnChangeEntry = Id("GameEntryEvent.OnChangeEntry"),
        .OnCeremonyFinish = Id("GameEntryEvent.OnCeremonyFinish"),
    };
    return table;
}

const BattleEvent& BattleEvent::Get() {
    // Designated initialisers must follow the declaration order in the struct, so a field moved
    // there has to move here too; one left out here would compile but carry no interned name.
    static const BattleEvent table{
        .OnHeroHPChange = Battle("OnHeroHPChange"),
        .OnHeroEXPChange = Battle("OnHeroEXPChange"),
        .OnHeroLevelUp = Battle("OnHeroLevelUp"),
        .OnHeroWeaponInit = Battle("OnHeroWeaponInit"),
        .OnHeroWeaponCD = Battle("OnHeroWeaponCD"),
        .OnHeroWeaponFire = Battle("OnHeroWeaponFire"),
        .OnHeroWeaponEnergy = Battle("OnHeroWeaponEnergy"),
        .OnHeroResumeWeaponEnergy = Battle("OnHeroResumeWeaponEnergy"),
        .OnHeroPositionChange = Battle("OnHeroPositionChange"),
        .OnDrakRangeChange = Battle("OnDrakRangeChange"),
        .OnItemTips = Battle("OnItemTips"),
        .OnCameraSizeChange = Battle("OnCameraSizeChange"),
        .OnMonsterKill = Battle("OnMonsterKill"),
        .OnCoinChange = Battle("OnCoinChange"),
        .OnBossHPChange = Battle("OnBossHPChange"),
        .OnGameStart = Battle("OnGameStart"),
        .OnGamePause = Battle("OnGamePause"),
        .OnGameResume = Battle("OnGameResume"),
        .OnTimeChange = Battle("OnTimeChange"),
        .OnTimeLineEvent = Battle("OnTimeLineEvent"),
        .OnChangeProcedure = Battle("OnChangeProcedure"),
        .ChangeProcedure = Battle("ChangeProcedure"),
        .PushProcedure = Battle("PushProcedure"),
        .PopProcedure = Battle("PopProcedure"),
        .ShowScreenEffect = Battle("ShowScreenEffect"),
        .OnGameDestroy = Battle("OnGameDestroy"),
    };
    return table;
}

const ModuleEvent& ModuleEvent::Get() {
    // Only the first name carries a group prefix; the others are bare and must not collide with
    // the bare names in EventDefine.
    static const ModuleEvent table{
        .PlayerOnFieldChange = Id("ModuleEvent.PlayerOnFieldChange"),
        .EquipmentOnItemChange = Id("EquipmentOnItemChange"),
        .TaskGroupStateChange = Id("TaskGroupStateChange"),
        .FirstGameTrigger = Id("FirstGameTrigger"),
        .EnterGameTrigger = Id("EnterGameTrigger"),
        .NextDayTrigger = Id("NextDayTrigger"),
        .BackToHomeTrigger = Id("BackToHomeTrigger"),
        .PopupListStateChange = Id("PopupListStateChange"),
    };
    return table;
}

const LobbyCenterWeightEvent& LobbyCenterWeightEvent::Get() {
    static const LobbyCenterWeightEvent table{
        .OnChangeWeight = Id("LobbyCenterWeightEvent.OnChangeWeight"),
    };
    return table;
}

} // namespace GameEvents

namespace GameDefine {

const EventDefine& EventDefine::Get() {
    // The text may differ from the field: PlayerOnCurrencyChangeEvent is interned as
    // "PlayerOnCurrencyChangeModuleEvent", so search for the string as well as the field.
    static const EventDefine table{
        .PlayLvUpEvent = Id("PlayLvUpEvent"),
        .PlayLvUpFunUnlockEvent = Id("PlayLvUpFunUnlockEvent"),
        .UpdateRedStateEvent = Id("UpdateRedStateEvent"),
        .FunctionUnlockEvent = Id("FunctionUnlockEvent"),
        .EquipmentCountAddEvnet = Id("DrawResultCloseEvnet"),
        .UnlcokChapterAddEvent = Id("UnlcokChapterAddEvent"),
        .SurvivalTimeEvent = Id("UnlcokChapterAddEvent"),
        .ComeBackBattleUIEvent = Id("ComeBackBattleUIEvent"),
        .GuideCompleteEvent = Id("GuideCompleteEvent"),
        .UpdateGuideListEvent = Id("UpdateGuideListEvent"),
        .ShopDrawCompleteEvent = Id("UpdateGuideListEvent"),
        .PlayerOnCurrencyChangeEvent = Id("PlayerOnCurrencyChangeModuleEvent"),
    };
    return table;
}

} // namespace GameDefine

const EvensDefine& EvensDefine::Get() {
    static const EvensDefine table{
        .OnLoginSuccess = Id("Purchase.OnLoginSuccess"),
        .OnLoginFailed = Id("Purchase.OnLoginFailed"),
    };
    return table;
}
