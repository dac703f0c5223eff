#pragma once

#include "engine/events/EventBus.h"

// Event-name tables: each table interns all its names together, in field order, at its first Get().
namespace GameEvents {

struct GameEntryEvent {
    engine::EventId OnChangeEntry;
    engine::EventId OnCeremonyFinish;

    static const GameEntryEvent& Get();
};

// Every name is "BattleEvent." followed by the field name.
struct BattleEvent {
    engine::EventId OnHeroHPChange;
    engine::EventId OnHeroEXPChange;
    engine::EventId OnHeroLevelUp;
    engine::EventId OnHeroWeaponInit;
    engine::EventId OnHeroWeaponCD;
    engine::EventId OnHeroWeaponFire;
    engine::EventId OnHeroWeaponEnergy;
    engine::EventId OnHeroResumeWeaponEnergy;
    engine::EventId OnHeroPositionChange;
    engine::EventId OnDrakRangeChange;
    engine::EventId OnItemTips;
    engine::EventId OnCameraSizeChange;
    engine::EventId OnMonsterKill;
    engine::EventId OnCoinChange;
    engine::EventId OnBossHPChange;
    engine::EventId OnGameStart;
    engine::EventId OnGamePause;
    engine::EventId OnGameResume;
    engine::EventId OnTimeChange;
    engine::EventId OnTimeLineEvent;
    engine::EventId OnChangeProcedure;
    engine::EventId ChangeProcedure;
    engine::EventId PushProcedure;
    engine::EventId PopProcedure;
    engine::EventId ShowScreenEffect;
    engine::EventId OnGameDestroy;

    static const BattleEvent& Get();
};

struct ModuleEvent {
    engine::EventId PlayerOnFieldChange;
    engine::EventId EquipmentOnItemChange;
    engine::EventId TaskGroupStateChange;
    engine::EventId FirstGameTrigger;
    engine::EventId EnterGameTrigger;
    engine::EventId NextDayTrigger;
    engine::EventId BackToHomeTrigger;
    engine::EventId PopupListStateChange;

    static const ModuleEvent& Get();
};

struct LobbyCenterWeightEvent {
    engine::EventId OnChangeWeight;

    static const LobbyCenterWeightEvent& Get();
};

} // namespace GameEvents

namespace GameDefine {

// Two pairs share one name and so one id: a send on either field reaches the handlers of both
// (SurvivalTimeEvent with UnlcokChapterAddEvent, ShopDrawCompleteEvent with UpdateGuideListEvent).
struct EventDefine {
    engine::EventId PlayLvUpEvent;
    engine::EventId PlayLvUpFunUnlockEvent;
    engine::EventId UpdateRedStateEvent;
    engine::EventId FunctionUnlockEvent;
    engine::EventId EquipmentCountAddEvnet;
    engine::EventId UnlcokChapterAddEvent;
    engine::EventId SurvivalTimeEvent;
    engine::EventId ComeBackBattleUIEvent;
    engine::EventId GuideCompleteEvent;
    engine::EventId UpdateGuideListEvent;
    engine::EventId ShopDrawCompleteEvent;
    engine::EventId PlayerOnCurrencyChangeEvent;

    static const EventDefine& Get();
};

} // namespace GameDefine

// Login events.
struct EvensDefine {
    engine::EventId OnLoginSuccess;
    engine::EventId OnLoginFailed;

    static const EvensDefine& Get();
};
