/*
 * Builds the lobby modules in dependency order, starts and releases them together, and routes prop
 * operations to their owner. A prop id with a currency entry changes a balance in the player
 * module and is tracked with the values before and after; other ids go to the equipment module.
 * StartPalyer runs the first-game check and the day check, then starts a timer that repeats the
 * day check. Init must come before these calls, as they work through the module pointers it sets,
 * and Release stops the timer before it clears them.
 */
#include "meta/ModuleCenter.h"

#include "meta/DataMgr.h"
#include "meta/EquipmentHelper.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/ModuleLinks.h"

#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "engine/core/Timers.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"

#include <algorithm>

namespace GameModule {

// Level has no entry here, so no prop id can change it through the prop operations.
ModuleCenter::ModuleCenter()
    : currencyPropDic{
          {PlayerCurrencyType::Diamonds, static_cast<int>(PropDefine::Diamonds)},
          {PlayerCurrencyType::GoldCoin, static_cast<int>(PropDefine::GoldCoin)},
          {PlayerCurrencyType::Energy, static_cast<int>(PropDefine::Enegry)},
          {PlayerCurrencyType::ReviveCoin, static_cast<int>(PropDefine::ReviveCoin)},
          {PlayerCurrencyType::TalentPoint, static_cast<int>(PropDefine::TalentPoint)},
          {PlayerCurrencyType::Exp, static_cast<int>(PropDefine::Exp)},
      } {}

void ModuleCenter::Init() {
    // The inverse must be filled before any prop operation: an id not found in it is handled as
    // equipment.
    for (const auto& [type, prop] : currencyPropDic)
        propCurrencyDic.emplace(prop, type);
    // AddModule runs a module's Init before the next one is built, so a module passed to a later
    // constructor is already initialised. Active, Release and the saves walk the list in this same
    // order. The type names are qualified because the accessors of the same name hide them inside
    // this class.
    dataFieldModule = &AddModule<GameModule::DataFieldModule>();
    playerModule = &AddModule<GameModule::PlayerModule>(*dataFieldModule);
    equipmentModule =
        &AddModule<GameModule::EquipmentModule>(*dataFieldModule, *playerModule, currencyPropDic);
    shopModule = &AddModule<GameModule::ShopModule>(*playerModule);
    // The unlock checks read the player and the equipment, so they start once both exist.
    FunctionUnlockMgr::Instance();
    challengeModule = &AddModule<GameModule::ChallengeModule>(*playerModule);
    talentModule = &AddModule<GameModule::TalentModule>(*playerModule);
    signInModule = &AddModule<GameModule::MainSignInModule>();
    taskModule = &AddModule<GameModule::TaskModule>(*dataFieldModule);
    guideModule = &AddModule<GameModule::GuideModule>(*playerModule);
    popupViewMgr = &AddModule<GameModule::PopupViewMgr>();
}

void ModuleCenter::Active() {
    for (const auto& module : modules)
        module->Active();
}

void ModuleCenter::Release() {
    // The timer's callback uses the player module, so it stops before the modules go.
    RemoveCountDownTimer();
    for (const auto& module : modules)
        module->Release();
    modules.clear();
    // The list owned the modules; these are only views into it and would dangle after the clear.
    dataFieldModule = nullptr;
    playerModule = nullptr;
    equipmentModule = nullptr;
    shopModule = nullptr;
    challengeModule = nullptr;
    talentModule = nullptr;
    signInModule = nullptr;
    taskModule = nullptr;
    guideModule = nullptr;
    popupViewMgr = nullptr;
    Singleton::Release();
}

// The order matters: CheckNextDay may count a login day, which CheckFirstGame takes as a sign of
// earlier play. Run the other way round, a new player would get no opening gifts.
void ModuleCenter::StartPalyer() {
    CheckFirstGame();
    CheckNextDay();
    StartCountDownTimer();
    EnterGame();
}

void ModuleCenter::EndGame() {
    AddPlayTime();
}

void ModuleCenter::SaveModuleData() {
    // Calls each module's save whether or not it is dirty, and does not lower the flags itself.
    for (const auto& module : modules)
        module->Save2Local();
}

void ModuleCenter::ReInitModule() {
    // The common data and the unlock manager are refreshed first, then the modules in creation
    // order.
    DataMgr::Instance().ReInit();
    FunctionUnlockMgr::Instance().ReInit();
    for (const auto& module : modules)
        module->ReInit();
}

bool ModuleCenter::RecordsReadWhole(const engine::SettingsStore& store) const {
    CommonData common;
    // Stops at the first module that fails, so the common data is checked only when all modules
    // pass. The local `common` is just a target for the reader; live data is not touched.
    return std::ranges::all_of(modules,
                               [&store](const auto& module) { return module->RecordReadsWhole(store); }) &&
           GameModule::RecordReadsWhole(store, DataMgr::SaveKey, ReaderFor(common));
}

// Null sends the callers on to the equipment module. For example, 1001002 finds GoldCoin and
// returns the player's balance, while the shop key 2001001 has no entry and gives null.
PlayerCurrency* ModuleCenter::CurrencyOf(int propID) {
    const auto it = propCurrencyDic.find(propID);
    return it == propCurrencyDic.end() || playerModule == nullptr ? nullptr
                                                                  : &playerModule->Currency(it->second);
}

void ModuleCenter::TrackProp(std::string_view action, int propID, int count, ChangeReason reason,
                             float before, float after) {
    engine::EventProperties properties;
    properties["Action"] = action;
    properties["iD"] = propID;
    properties["count"] = count;
    properties["reason"] = ChangeReasonName(reason);
    properties["before"] = before;
    properties["after"] = after;
    TAMgr::Instance().Track(TAMgr::TAType::Prop, properties);
}

// Quality matters only on the equipment path; a currency ignores it. A count of zero is accepted,
// and only negative ones are refused.
void ModuleCenter::AddProp(int propID, int count, PropQuality quality, ChangeReason reason) {
    if (count < 0) {
        engine::log::Error("prop {}: a grant of {} is refused", propID, count);
        return;
    }
    PlayerCurrency* currency = CurrencyOf(propID);
    if (currency == nullptr) {
        equipmentModule->AddEquipmentProp(propID, count, quality, 1, reason);
        // The key is granted first, and the guide event follows only if the shop is already
        // unlocked.
        if (propID == kShopKeyPropID &&
            FunctionUnlockMgr::Instance().IsUnlcoked(FunctionUnlockMgr::FunctionType::Shop))
            engine::EventBus::Instance().Send(GuideModule::GetCommonKey);
        return;
    }
    const float before = currency->Value();
    currency->SetValue(before + static_cast<float>(count), reason);
    // The balance is read back because SetValue may cap it. With 100 held, a cap of 120 and a
    // grant of 50, the event carries count 50, before 100 and after 120.
    TrackProp("add", propID, count, reason, before, currency->Value());
}

void ModuleCenter::AddProp(const std::vector<std::pair<int, int>>& propDic) {
    for (const auto& [id, count] : propDic)
        AddProp(id, count, PropQuality::White, ChangeReason::Normal);
}

void ModuleCenter::AddProp(const std::vector<PropInfo>& infoArr, ChangeReason reason) {
    for (const PropInfo& info : infoArr)
        AddProp(info.PropID, info.Count, PropQuality::White, reason);
}

void ModuleCenter::AddProp(const std::vector<SettlePropInfo>& list, ChangeReason reason) {
    // Unlike the two lists above, whose entries are granted as White, each entry here keeps its
    // own quality.
    for (const SettlePropInfo& info : list)
        AddProp(info.PropID, info.PropCount, info.Quality, reason);
}

void ModuleCenter::AddEquipment(const std::vector<EquipmentGetParam>& paramArr) {
    equipmentModule->GetEquipment(paramArr);
}

void ModuleCenter::AddEquipment(const EquipmentGetParam& getParam) {
    equipmentModule->GetEquipment(getParam, ChangeReason::Normal);
}

// Returns whether the price was paid; nothing is taken in part. For a currency, listeners get
// ChangeReason::Cost while the caller's reason goes to analytics. The equipment path does not
// receive the reason.
bool ModuleCenter::CostProp(int id, int count, ChangeReason reason) {
    if (count < 0)
        return engine::Refuse(false, "prop {}: a cost of {} is refused", id, count);
    PlayerCurrency* currency = CurrencyOf(id);
    if (currency == nullptr)
        return equipmentModule->CostEquipmentProp(id, count);
    const float before = currency->Value();
    const bool paid = before >= static_cast<float>(count);
    if (paid)
        currency->SetValue(before - static_cast<float>(count), ChangeReason::Cost);
    // A failed payment is tracked too and shows as equal values: a cost of 50 with 30 held gives
    // before 30, after 30 and returns false.
    TrackProp("cost", id, count, reason, before, currency->Value());
    return paid;
}

bool ModuleCenter::EnoughProp(int id, int count) {
    const PlayerCurrency* currency = CurrencyOf(id);
    if (currency == nullptr)
        return EquipmentHelper::EnoughProp(id, count);
    // A negative count is refused by Enough and gives false.
    return currency->Enough(static_cast<float>(count));
}

std::vector<SettlePropInfo> ModuleCenter::GetPassReward(int chapter, bool pass) {
    return playerModule->GetPassReward(chapter, pass);
}

std::vector<SettlePropInfo> ModuleCenter::UnPackPropInfo(const std::vector<std::pair<int, int>>& rewardInfo) {
    return GameModule::EquipmentModule::UnPackPropInfo(rewardInfo);
}

void ModuleCenter::AddDataField(DataFieldName name, double value) {
    dataFieldModule->AddDataField(name, value);
}

void ModuleCenter::ShowMessageTip(MessageTip tip) {
    // Logged before the slot is looked up, so the tip leaves a trace even when no window can show
    // it.
    engine::log::Info("message tip {}", static_cast<int>(tip));
    if (const auto& show = Links().showMessageTip)
        show(tip);
}

void ModuleCenter::ShowMessageTip(const std::string& tip) {
    engine::log::Write(engine::log::Level::Info, "message tip: " + tip);
    if (const auto& show = Links().showMessageText)
        show(tip);
}

// Only diamonds and gold have a tip; for other props nothing is shown.
void ModuleCenter::ShowPropNotEnoughTip(int prop) {
    if (prop == static_cast<int>(PropDefine::Diamonds))
        ShowMessageTip(MessageTip::DiamondsLimit);
    else if (prop == static_cast<int>(PropDefine::GoldCoin))
        ShowMessageTip(MessageTip::CoMaterialLimit);
}

void ModuleCenter::ShowInfoBubble(glm::vec3 pos, int ID, std::function<void()> callBack, glm::vec3 offset) {
    // With an empty slot `callBack` is dropped without being run, so callers cannot count on it.
    if (const auto& show = Links().showInfoBubble)
        show(pos, ID, std::move(callBack), offset);
}

void ModuleCenter::ShowInfoPropBubble(glm::vec3 pos, const std::vector<std::pair<int, int>>& dic,
                                      glm::vec3 offset) {
    if (const auto& show = Links().showInfoPropBubble)
        show(pos, dic, offset);
}

void ModuleCenter::CheckFirstGame() {
    // A last online time still at its minimum marks a player not seen before. Any other value
    // means a returning one, who can at most be owed the lost opening key.
    if (!playerModule->Data().LastOnlineTime.IsMin()) {
        SendLostOpeningProp();
        return;
    }
    // A player whose record was damaged, or who has counted a login day, has played before: the
    // opening gifts are not given a second time.
    const RecordState player = playerModule->LoadState();
    if (player == RecordState::Broken || player == RecordState::Mended ||
        dataFieldModule->GetDataField(DataFieldName::LoginDay) > 0.0) {
        engine::log::Warning("the player has a save: no first-game gifts");
        return;
    }
    playerModule->SendOpeningProp();
    engine::EventProperties properties;
    properties["bornTime"] = Now().ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::User, properties);
    engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().FirstGameTrigger);
}

// Saves made before the equipment module existed played their first game without it, and the
// opening key it was to hold was dropped; such a save has a player record but no equipment record.
void ModuleCenter::SendLostOpeningProp() {
    // The player record must have loaded whole: a mended or broken one grants nothing here. Once
    // an equipment record is stored, a later load no longer reports Missing, so the grant is not
    // repeated.
    if (playerModule->LoadState() != RecordState::Loaded ||
        equipmentModule->LoadState() != RecordState::Missing)
        return;
    engine::log::Warning("a save from before the equipment module: its opening key is granted now");
    playerModule->SendOpeningProp();
}

// Runs at start and on each timer tick. The stored time seeds `_lastTime` once; after that NextDay
// moves it. An absence of five days still calls NextDay once and so counts one login day. For a
// new player the minimum time lies far back, so the first session counts as a login day too.
void ModuleCenter::CheckNextDay() {
    if (_lastTime.IsMin())
        _lastTime = playerModule->Data().LastOnlineTime;
    if (DaysBetween(_lastTime, Now()) >= 1) {
        playerModule->SetDirty();
        NextDay();
    }
    // Must follow NextDay, which reports the previous online time to analytics.
    playerModule->SetUpdateLastOnlineTime();
}

void ModuleCenter::NextDay() {
    // Moved to now first, so the next tick finds no full day passed and does not count this one
    // again.
    _lastTime = Now();
    playerModule->SetFirstLoginDay();
    dataFieldModule->AddDataField(DataFieldName::LoginDay, 1.0f);
    engine::EventProperties properties;
    properties["loginDay"] = dataFieldModule->GetDataField(DataFieldName::LoginDay);
    properties["lastTime"] = playerModule->Data().LastOnlineTime.ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::User, properties);
    engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().NextDayTrigger);
}

void ModuleCenter::StartCountDownTimer() {
    // A key of -1 means no timer runs; the test keeps a second call from starting another.
    if (_downCountTimerKey != -1)
        return;
    _downCountTimerKey = engine::Timers::Repeat(
        1.0, [this] { CheckNextDay(); }, lifetime.Token());
}

void ModuleCenter::RemoveCountDownTimer() {
    if (_downCountTimerKey == -1)
        return;
    engine::Timers::Cancel(_downCountTimerKey);
    _downCountTimerKey = -1;
}

void ModuleCenter::EnterGame() {
    engine::EventProperties properties;
    properties["loginTime"] = Now().ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::User, properties);
    engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().EnterGameTrigger);
}

void ModuleCenter::AddPlayTime() {
    // One reading serves both the duration and the quit time, so the two agree. A session of 5400
    // seconds is added as 90 minutes.
    const DateTime now = Now();
    const double minutes = SecondsBetween(playerModule->GetCurLoginTime(), now) / 60.0;
    const double total = playerModule->AddPlayTime(minutes);
    engine::EventProperties properties;
    properties["quiteTime"] = now.ToIso();
    properties["duration"] = minutes;
    properties["allDuration"] = total;
    TAMgr::Instance().Track(TAMgr::TAType::User, properties);
}

} // namespace GameModule
