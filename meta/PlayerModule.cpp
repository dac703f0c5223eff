/*
 * Holds the player's progress in memory and writes it back to one saved record. Init loads the
 * record and builds a currency object for each amount; Save2Local copies amounts and times back.
 * Changes travel through currency listeners: one marks the module dirty and tells the event bus,
 * another turns experience into levels, a third starts or stops the energy timer. Battle results
 * move the unlocked chapter and best time, from which UpdateValue works out how many chests the
 * reward cursor may still take. Currencies exist only between Init and Release.
 */
#include "meta/PlayerModule.h"

#include "meta/DataFieldModule.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"

#include "config/battle/UnitTables.h"
#include "config/lobby/ChapterTables.h"
#include "config/lobby/PlayerTables.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "engine/core/Timers.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"

#include <algorithm>
#include <cmath>

namespace GameModule {

namespace {

// Chests in a finished chapter; RewardRank runs 0 to 2 within it. The chapter in progress counts
// one chest per mark in TimeArr instead, so the two agree only while a row has three marks.
constexpr int kChestsPerChapter = 3;

PlayerData DefaultData() {
    return PlayerData(1.0f, 1, 30);
}

} // namespace

PlayerModule::PlayerModule(DataFieldModule& fieldModule)
    : ModuleBase("PlayerModule"), data(DefaultData()), fieldModule(fieldModule) {}

void PlayerModule::Init() {
    data = GetLocalData(DefaultData());
    const std::array<std::pair<PlayerCurrencyType, float>, 7> values{{
        {PlayerCurrencyType::Level, data.Level},
        {PlayerCurrencyType::Exp, data.Exp},
        {PlayerCurrencyType::GoldCoin, data.GoldCoin},
        {PlayerCurrencyType::Diamonds, data.Diamonds},
        {PlayerCurrencyType::Energy, data.Enegry},
        {PlayerCurrencyType::ReviveCoin, data.ReviveCoin},
        {PlayerCurrencyType::TalentPoint, data.TalentPoint},
    }};
    const Others* others = GetOthersCfg();
    for (const auto& [type, value] : values) {
        const float max = type == PlayerCurrencyType::Energy && others
                              ? static_cast<float>(others->EnegryStorageMax)
                              : 0.0f;
        auto currency = std::make_unique<PlayerCurrency>(type, value, max);
        // Added after construction, so loading the starting value announces nothing. Being first
        // in the list, it sends a gain of experience to the bus before the listener from
        // EnterPlayLogic turns that gain into a level.
        currency->AddListener([this](PlayerCurrencyType changed, float newValue, float change, int reason) {
            SetDirty();
            engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
                                              changed, newValue, change, reason);
        });
        // The enum value is the array index, unchecked here and in Currency(), so each type must
        // stay within 0 to 6.
        CurrencyDic[static_cast<std::size_t>(type)] = std::move(currency);
    }
    CopyTimes();
    fieldModule.SetDataField(DataFieldName::PlayerLevel, Level().Value());
    fieldModule.SetDataField(DataFieldName::ChapterPass, static_cast<float>(data.UnLockChapter - 1));
    EnterPlayLogic();
    SetDirty();
}

// Reloads into the currency objects Init made, so outside listeners stay attached. The level and
// energy listeners come off first: otherwise setting the loaded experience could count as a gain
// and grant a level. The bus listener stays, so each reloaded amount is still announced.
void PlayerModule::ReInit() {
    LeavePlayLogic();
    data = GetLocalData(DefaultData());
    Level().SetValue(data.Level, ChangeReason::Normal);
    Exp().SetValue(data.Exp, ChangeReason::Normal);
    GoldCoin().SetValue(data.GoldCoin, ChangeReason::Normal);
    Diamonds().SetValue(data.Diamonds, ChangeReason::Normal);
    Enegry().SetValue(data.Enegry, ChangeReason::Normal);
    ReviveCoin().SetValue(data.ReviveCoin, ChangeReason::Normal);
    TalentPoint().SetValue(data.TalentPoint, ChangeReason::Normal);
    CopyTimes();
    EnterPlayLogic();
    SetDirty();
}

void PlayerModule::CopyTimes() {
    LastReplyEnegryTime = data.LastReplyEnegryTime;
    PlayTime = data.PlayTime;
    LastUpgradeTime = data.LastUpgradeTime;
    CurLoginTime = Now();
    // With no stored minutes, SendLevelTime measures from LastUpTime, which therefore needs a
    // starting point: this login.
    if (LastUpgradeTime == 0.0)
        LastUpTime = CurLoginTime;
}

// The currency objects hold the live amounts and the record goes stale between saves, so they are
// copied back here. Chapter, survival and chest progress need no copy, since they are changed in
// the record itself.
void PlayerModule::Save2Local() {
    data.Level = Level().Value();
    data.Exp = Exp().Value();
    data.Enegry = Enegry().Value();
    data.GoldCoin = GoldCoin().Value();
    data.Diamonds = Diamonds().Value();
    data.ReviveCoin = ReviveCoin().Value();
    data.TalentPoint = TalentPoint().Value();
    data.PlayTime = PlayTime;
    data.LastUpgradeTime = LastUpgradeTime;
    if (IsUpdateLastOnlineTime)
        data.LastOnlineTime = Now();
    data.LastReplyEnegryTime = LastReplyEnegryTime;
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

void PlayerModule::UpdateValue() {
    int reached = 0;
    if (const ChapterMain* row = LobbyTables().TbChapterMain().GetOrDefault(data.UnLockChapter)) {
        const auto& marks = row->TimeArr;
        // At or past every mark, all of them count.
        const auto below = std::ranges::find_if(marks, [this](int mark) { return data.SurvivalTime < mark; });
        reached = static_cast<int>(below - marks.begin());
    }
    // Chests earned less chests taken. With UnLockChapter 3, two marks reached, RewardChapter 2
    // and RewardRank 1: 2 + 3 * 1 - 1 = 4, two left in chapter 2 and two in chapter 3. Past the
    // last chapter there is no row, so only finished chapters count.
    const int chests = std::max(0, reached + kChestsPerChapter * (data.UnLockChapter - data.RewardChapter) -
                                       data.RewardRank);
    fieldModule.SetDataField(DataFieldName::ChapterChest, static_cast<float>(chests));
}

void PlayerModule::Release() {
    ModuleBase::Release();
    LeavePlayLogic();
    for (auto& currency : CurrencyDic)
        if (currency)
            currency->ClearListeners();
    if (ReplyEnegryTimer != -1)
        engine::Timers::Cancel(ReplyEnegryTimer);
    // Last, because LeavePlayLogic above still reaches Exp() and Enegry(), which dereference these
    // pointers without a check.
    for (auto& currency : CurrencyDic)
        currency.reset();
}

int PlayerModule::GetAllChapterCount() const {
    return static_cast<int>(LobbyTables().TbChapterMain().DataList().size());
}

const Others* PlayerModule::GetOthersCfg() const {
    return LobbyTables().TbOthers().GetOrDefault(1);
}

int PlayerModule::GetChapter() const {
    return std::min(data.Chapter, GetAllChapterCount());
}

// After the last chapter is passed, data.UnLockChapter is one beyond the table; this caps it to a
// chapter that exists, while GetRealUnLockChapter returns the raw number.
int PlayerModule::GetUnLockChapter() const {
    return std::min(data.UnLockChapter, GetAllChapterCount());
}

void PlayerModule::SetChapter(int chapter) {
    if (chapter < 1 || chapter > data.UnLockChapter)
        return;
    data.Chapter = chapter;
    SetDirty();
    engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().PlayerOnFieldChange,
                                      PlayerFiled::Chapter, chapter);
}

void PlayerModule::OnSurvival(int chapter, int time, bool pass) {
    const ChapterMain* row = LobbyTables().TbChapterMain().GetOrDefault(data.UnLockChapter);
    if (chapter < data.UnLockChapter || row == nullptr)
        return;
    // A win unlocks the next chapter only if it also lasted to the final mark. With marks 300, 600
    // and 900, a pass at 900 unlocks; one at 850 is kept only as a best time. A row with no marks
    // needs just the win.
    if (pass && (row->TimeArr.empty() || time >= row->TimeArr.back())) {
        // The best time belongs to the unlocked chapter, so it restarts. Chests already earned
        // survive: three reached marks become one finished chapter worth three in UpdateValue.
        data.SurvivalTime = 0;
        data.UnLockChapter += 1;
        data.Chapter = data.UnLockChapter;
        fieldModule.AddDataField(DataFieldName::ChapterPass, 1.0f);
        engine::EventBus& bus = engine::EventBus::Instance();
        bus.Send(GameEvents::ModuleEvent::Get().PlayerOnFieldChange, PlayerFiled::UnLockChapter,
                 data.UnLockChapter);
        bus.Send(GameDefine::EventDefine::Get().UnlcokChapterAddEvent);
    } else if (time > data.SurvivalTime) {
        data.SurvivalTime = time;
    }
    SetDirty();
}

std::vector<SettlePropInfo> PlayerModule::GetPassReward(int chapter, bool pass) const {
    std::vector<SettlePropInfo> rewards;
    const ChapterMain* row = pass ? LobbyTables().TbChapterMain().GetOrDefault(chapter) : nullptr;
    if (row == nullptr)
        return rewards;
    for (const PropInfo& prop : row->ChapterPassRewards)
        rewards.push_back({prop.PropID, prop.Count, PropQuality::White});
    return rewards;
}

int PlayerModule::IsHaveChapterChest() const {
    return static_cast<int>(fieldModule.GetDataField(DataFieldName::ChapterChest));
}

int PlayerModule::GetRewardChapter() const {
    return std::min(data.RewardChapter, GetAllChapterCount());
}

// Once the cursor is past the last chapter, GetRewardChapter gives that last chapter, and rank 3
// goes with it to mean all its chests are taken.
int PlayerModule::GetRewardRank() const {
    return data.RewardChapter > GetAllChapterCount() ? kChestsPerChapter : data.RewardRank;
}

bool PlayerModule::StepChestCursor(std::vector<PropInfo>& props, std::vector<EquipmentGetParam>& equipment) {
    const ChapterMain* row = LobbyTables().TbChapterMain().GetOrDefault(data.RewardChapter);
    if (row == nullptr)
        return engine::Refuse(false, "chapter chest: chapter {} has no row", data.RewardChapter);
    const auto rank = static_cast<std::size_t>(data.RewardRank);
    if (rank < row->ChestPropRewards.size())
        props.insert(props.end(), row->ChestPropRewards[rank].begin(), row->ChestPropRewards[rank].end());
    if (rank < row->ChestEquipmentRewards.size())
        equipment.insert(equipment.end(), row->ChestEquipmentRewards[rank].begin(),
                         row->ChestEquipmentRewards[rank].end());
    // Rank 2 becomes 3, which rolls over to rank 0 of the next chapter. The sum in UpdateValue
    // still falls by just one: 3 less for the chapter, 2 back for the rank.
    if (++data.RewardRank >= kChestsPerChapter) {
        data.RewardChapter += 1;
        data.RewardRank = 0;
    }
    return true;
}

void PlayerModule::CollectReward() {
    if (IsHaveChapterChest() <= 0)
        return;
    std::vector<PropInfo> props;
    std::vector<EquipmentGetParam> equipment;
    if (!StepChestCursor(props, equipment))
        return;
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.AddProp(props, ChangeReason::Normal);
    hub.AddEquipment(equipment);
    SetDirty();
    fieldModule.AddDataField(DataFieldName::ChapterChest, -1.0f);
    fieldModule.AddDataField(DataFieldName::OpenChest, 1.0f);
}

void PlayerModule::CollectAllReward() {
    const int count = IsHaveChapterChest();
    if (count <= 0)
        return;
    std::vector<PropInfo> props;
    std::vector<EquipmentGetParam> equipment;
    // The step does the work, so the body is empty. A chapter with no row ends the loop early, and
    // what was gathered up to then is still granted below.
    for (int i = 0; i < count && StepChestCursor(props, equipment); ++i) {
    }
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.AddProp(props, ChangeReason::Normal);
    hub.AddEquipment(equipment);
    SetDirty();
}

void PlayerModule::TryShowLevelUpView() {
    const auto& show = Links().showLevelUpView;
    // Without a window to show, the level-up waits for one.
    if (!LevelUp || !show)
        return;
    // Both flags change before show(), so IsLevelUpPending stays true throughout, and a window
    // that closes at once can still clear levelUpOnShow.
    LevelUp = false;
    levelUpOnShow = true;
    show();
}

int PlayerModule::AddEnegryTimerListener(ReplyEnegryTimeChange listener) {
    OnEnegryTimeChange.emplace_back(nextTimeListener, std::move(listener));
    return nextTimeListener++;
}

void PlayerModule::RemoveEnegryTimerListener(int id) {
    std::erase_if(OnEnegryTimeChange, [id](const auto& entry) { return entry.first == id; });
}

ModuleAttributeInfo PlayerModule::GetPlayerAttributeInfo() const {
    ModuleAttributeInfo info;
    const auto* hero = LobbyTables().InHero().GetOrDefault(1);
    if (hero == nullptr) {
        engine::log::Error("the hero table has no row 1: the player has no base attributes");
        return info;
    }
    for (const auto& attribute : hero->Attributes)
        info.AttrDic[static_cast<int>(attribute.Type)] = attribute.Value;
    return info;
}

void PlayerModule::SendOpeningProp() {
    ModuleCenter::Instance().AddProp(kShopKeyPropID, 1, PropQuality::White, ChangeReason::Normal);
}

void PlayerModule::SetFirstLoginDay() {
    data.IsFirstLoginDay = true;
    SetDirty();
}

double PlayerModule::AddPlayTime(double minutes) {
    PlayTime += minutes;
    LastUpgradeTime += minutes;
    return PlayTime;
}

void PlayerModule::EnterPlayLogic() {
    expListener = Exp().AddListener(
        [this](PlayerCurrencyType, float newValue, float change, int) { OnExpChange(newValue, change); });
    enegryListener =
        Enegry().AddListener([this](PlayerCurrencyType, float, float, int) { OnEnegryChange(); });
    // Comes after the listeners, because the timer is started by the energy change this sets off,
    // not by a direct call.
    CalOffLineEnegry();
}

void PlayerModule::LeavePlayLogic() {
    Exp().RemoveListener(expListener);
    Enegry().RemoveListener(enegryListener);
}

void PlayerModule::OnExpChange(float newValue, float change) {
    // Spending is no gain. This also ends the nested call when the SetValue below takes the
    // level's cost.
    if (change < 0.0f)
        return;
    const Upgrade* row = LobbyTables().TbPlayerUpgrade().GetOrDefault(static_cast<int>(Level().Value()));
    // Strictly more than the cost is needed: at a cost of 100, 100 experience stays and 101 levels
    // up with 1 left over. A level with no row just lets experience pile up.
    if (row == nullptr || !(newValue > row->Exp))
        return;
    Exp().SetValue(Exp().Value() - row->Exp, ChangeReason::Cost);
    ModuleCenter::Instance().AddProp(row->PropArray, ChangeReason::LevelUp);
    Level().Add(1.0f, ChangeReason::Normal);
    // Owed before the level's unlocks are announced, so their tutorial waits for the window.
    LevelUp = true;
    SendLevelTime();
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().PlayLvUpEvent);
    fieldModule.AddDataField(DataFieldName::PlayerLevel, 1.0f);
}

void PlayerModule::SendLevelTime() {
    const DateTime now = Now();
    // Minutes since the last level-up. Stored minutes cover earlier sessions, so this login is
    // added: 40 stored plus 600 seconds gives 50. A level-up leaves 0 stored, and the next one in
    // the session counts from LastUpTime.
    const double minutes = LastUpgradeTime != 0.0 ? LastUpgradeTime + SecondsBetween(CurLoginTime, now) / 60.0
                                                  : SecondsBetween(LastUpTime, now) / 60.0;
    LastUpgradeTime = minutes;
    engine::EventProperties properties;
    properties["type"] = "lvUp";
    properties["lastUpTime"] = LastUpgradeTime;
    properties["curLv"] = Level().Value();
    properties["upTime"] = now.ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::User, properties);
    LastUpTime = now;
    LastUpgradeTime = 0.0;
    SetDirty();
}

int PlayerModule::ReplyMax() const {
    const Others* others = GetOthersCfg();
    return others ? others->EnegryReplyMax : 0;
}

int PlayerModule::ReplyTime() const {
    const Others* others = GetOthersCfg();
    return others ? others->EnegryReplyTime : 0;
}

void PlayerModule::CalOffLineEnegry() {
    const int max = ReplyMax();
    const int period = ReplyTime();
    // A reload at or above the cap (bought energy) must not leave the timer running to cut it back.
    if (Enegry().Value() >= static_cast<float>(max)) {
        StopEnegryTimer();
        return;
    }
    const DateTime now = Now();
    // A clock set back gives nothing rather than taking energy away.
    const auto elapsed =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(SecondsBetween(LastReplyEnegryTime, now)));
    const std::int64_t points = period > 0 ? elapsed / period : 0;
    LastReplyEnegryTime = now.AddSeconds(-static_cast<double>(elapsed - points * period));
    const float value = std::min(static_cast<float>(max), Enegry().Value() + static_cast<float>(points));
    // Set even when no point is due: the event fires on an unchanged value too, and OnEnegryChange
    // then starts the timer if energy is below the cap.
    Enegry().SetValue(value,
                      value >= static_cast<float>(max) ? ChangeReason::Normal : ChangeReason::ReplyEnergy);
}

void PlayerModule::OnEnegryChange() {
    if (Enegry().Value() >= static_cast<float>(ReplyMax()))
        StopEnegryTimer();
    else
        StartEnegryTimer();
}

bool PlayerModule::EnegryTimerRunning() const {
    // The id is kept after a cancel, so being set is not enough; the timer must also be active.
    return ReplyEnegryTimer != -1 && engine::Timers::Active(ReplyEnegryTimer);
}

void PlayerModule::StartEnegryTimer() {
    // Leaving a running timer alone keeps its reference time. Otherwise each change of energy
    // would restart the wait for the next point.
    if (EnegryTimerRunning())
        return;
    const bool made = ReplyEnegryTimer != -1;
    LastReplyEnegryTime = Now();
    ReplyEnegryTimer = engine::Timers::Repeat(
        1.0, [this] { OnEnegryTick(); }, lifetime.Token());
    if (!made)
        NotifyEnegryTime(true, EnegryLeftTime());
}

void PlayerModule::StopEnegryTimer() {
    if (!EnegryTimerRunning())
        return;
    engine::Timers::Cancel(ReplyEnegryTimer);
    NotifyEnegryTime(false, 0.0f);
}

void PlayerModule::OnEnegryTick() {
    const int max = ReplyMax();
    const int period = ReplyTime();
    const DateTime now = Now();
    // A clock set back while running starts the period again from now, as the start-up catch-up does;
    // otherwise regeneration would wait until the clock caught up with the old reference.
    if (SecondsBetween(LastReplyEnegryTime, now) < 0.0)
        LastReplyEnegryTime = now;
    const auto elapsed = static_cast<std::int64_t>(std::floor(SecondsBetween(LastReplyEnegryTime, now)));
    const std::int64_t points = period > 0 ? elapsed / period : 0;
    // Whole periods are paid out and the rest carries over: with a period of 600, 1250 elapsed
    // seconds give 2 points and set the reference 50 seconds back.
    if (points > 0)
        LastReplyEnegryTime = now.AddSeconds(-static_cast<double>(elapsed % period));
    // Points that would pass the cap are cut to it. OnEnegryChange then stops the timer from
    // inside this tick, which is why the call below asks again whether it runs.
    if (Enegry().Value() + static_cast<float>(points) >= static_cast<float>(max))
        Enegry().SetValue(static_cast<float>(max), ChangeReason::Normal);
    else if (points > 0)
        Enegry().Add(static_cast<float>(points), ChangeReason::ReplyEnergy);
    NotifyEnegryTime(EnegryTimerRunning(), EnegryLeftTime());
}

float PlayerModule::EnegryLeftTime() const {
    return std::trunc(static_cast<float>(SecondsBetween(Now(), LastReplyEnegryTime.AddSeconds(ReplyTime()))));
}

void PlayerModule::NotifyEnegryTime(bool active, float leftTime) {
    // A copy, so a listener may add or remove listeners while the loop runs. One removed in the
    // middle is still called this round.
    const auto listeners = OnEnegryTimeChange;
    for (const auto& [id, listener] : listeners)
        listener(active, leftTime);
}

} // namespace GameModule
