/*
 * Runs the sign-in state from day change to claimed reward. NextDay adds a stored claim, the Try
 * methods check a claim, grant its props and record it, and both paths end in Changed and
 * UpdateRedState. The day and red-dot subscriptions start only once the function is unlocked,
 * either in Init or through the unlock event.
 */
#include "meta/MainSignInModule.h"

#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"

#include "config/lobby/PlayerTables.h"
#include "engine/core/Log.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <utility>

namespace GameModule {

namespace {

bool Holds(const std::vector<int>& list, int value) {
    return std::ranges::find(list, value) != list.end();
}

const GameConfig::Player::SignIn* SignInRow(int index) {
    const auto* row = LobbyTables().TbSignIn().GetOrDefault(index);
    if (row == nullptr)
        engine::log::Error("签到表没有该天数: {}", index);
    return row;
}

} // namespace

// Saved data is loaded before subscribing, so the handlers work on the restored state.
void MainSignInModule::Init() {
    data = GetLocalData(SingInData{});
    unlockSubscription = engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().FunctionUnlockEvent, [this](int function) { UnLockSign(function); });
    if (IsUnlcoked(SignFunction))
        UpdateState();
}

void MainSignInModule::ReInit() {
    data = GetLocalData(SingInData{});
}

// The current data must be handed to the base as JSON before the base saves.
void MainSignInModule::Save2Local() {
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

// The handlers capture this, so the subscriptions are dropped before the base is released.
void MainSignInModule::Release() {
    nextDaySubscription.Reset();
    redStateSubscription.Reset();
    unlockSubscription.Reset();
    ModuleBase::Release();
}

void MainSignInModule::UpdateState() {
    engine::EventBus& bus = engine::EventBus::Instance();
    nextDaySubscription = bus.Subscribe(GameEvents::ModuleEvent::Get().NextDayTrigger, [this] { NextDay(); });
    redStateSubscription =
        bus.Subscribe(GameDefine::EventDefine::Get().UpdateRedStateEvent, [this] { UpdateRedState(); });
}

// Unlocking counts as the first sign-in day at once, without waiting for the next day event.
// NextDay checks the unlock itself, so the function must already report as unlocked when this
// event arrives.
void MainSignInModule::UnLockSign(int function) {
    if (function != SignFunction)
        return;
    NextDay();
    UpdateState();
}

void MainSignInModule::NextDay() {
    if (!IsUnlcoked(SignFunction))
        return;
    ++data.SingInDay;
    // Unclaimed days pile up to 14; a further day still raises SingInDay but adds no claim.
    data.CanCaimDayCount = std::clamp(data.CanCaimDayCount + 1, 0, DayRewardCountLimit);
    // A week completed with no claims left stays marked as claimed until this new day opens the
    // next one.
    if (data.ClaimDayList.size() >= WeekDays)
        data.ClaimDayList.clear();
    UpdateRedState();
    Changed();
}

void MainSignInModule::Changed() {
    SetDirty();
    engine::EventBus::Instance().SendNamed(StateChangedEvent);
}

// Sign-in day that opens the first box of the current circle: 2 in circle 0, 2 + 1 * 5 * 2 = 12 in
// circle 1.
int MainSignInModule::GetCurFirstBoxIndex() const {
    return BoxIntervalDay + GetBoxCircleIndex() * BoxCount * BoxIntervalDay;
}

int MainSignInModule::GetCurCircleBoxMaxDay() const {
    return BoxIntervalDay * BoxCount * (GetBoxCircleIndex() + 1);
}

// Days count from 0. The claimed days plus the stored claims give how many days are open: with
// days 0 and 1 claimed and one claim stored, day < 3 leaves just day 2.
bool MainSignInModule::IsCanClaimReward(int day) const {
    return !Holds(data.ClaimDayList, day) &&
           day < data.CanCaimDayCount + static_cast<int>(data.ClaimDayList.size());
}

bool MainSignInModule::IsClaimReward(int day) const {
    return !Holds(data.ClaimDayList, day);
}

// Box lv counts from 0 within its circle. Box 0 needs day 2 and box 4 day 10 in circle 0; in
// circle 1 box 0 needs 2 * (0 + 5 + 1) = 12.
bool MainSignInModule::IsCanClaimBox(int lv) const {
    return !Holds(data.ClaimBoxList, lv) &&
           data.SingInDay >= BoxIntervalDay * (lv + GetBoxCircleIndex() * BoxCount + 1);
}

bool MainSignInModule::IsClaimBox(int lv) const {
    return Holds(data.ClaimBoxList, lv);
}

std::optional<std::vector<PropInfo>> MainSignInModule::GetRewardInfo(int day) const {
    const auto* row = SignInRow(day);
    if (row == nullptr || row->SignInRewards.empty())
        return std::nullopt;
    return row->SignInRewards.front();
}

std::optional<std::vector<std::vector<PropInfo>>> MainSignInModule::GetRewardListInfoFromBox(int lv) const {
    const auto* row = SignInRow(lv);
    if (row == nullptr)
        return std::nullopt;
    return row->BoxRewards;
}

std::optional<std::vector<PropInfo>> MainSignInModule::GetRewardInfoFromBox(int lv) const {
    const auto lists = GetRewardListInfoFromBox(lv);
    if (!lists || lists->empty())
        return std::nullopt;
    // Later circles wrap around the row's lists: with three lists, circle 4 takes list 1.
    return (*lists)[static_cast<std::size_t>(GetBoxCircleIndex()) % lists->size()];
}

void MainSignInModule::Grant(const std::vector<PropInfo>& rewards) {
    std::vector<std::pair<int, int>> props;
    for (const PropInfo& prop : rewards)
        props.emplace_back(prop.PropID, prop.Count);
    ModuleCenter::Instance().AddProp(props);
}

bool MainSignInModule::TryGetReward(int day, const std::function<void()>& callBack) {
    if (!IsCanClaimReward(day))
        return false;
    if (const auto rewards = GetRewardInfo(day))
        Grant(*rewards);
    data.CanCaimDayCount = std::max(data.CanCaimDayCount - 1, 0);
    data.ClaimDayList.push_back(day);
    // With claims still stored, the next week opens immediately, so the player can go on claiming
    // from day 0.
    if (data.ClaimDayList.size() >= WeekDays && data.CanCaimDayCount > 0)
        data.ClaimDayList.clear();
    Changed();
    if (callBack)
        callBack();
    UpdateRedState();
    return true;
}

bool MainSignInModule::TryGetBoxReward(int lv, const std::function<void()>& callBack) {
    if (!IsCanClaimBox(lv))
        return false;
    // The reward is looked up before the count rises, because the fifth claim moves
    // GetBoxCircleIndex on to the next circle and its list.
    if (const auto rewards = GetRewardInfoFromBox(lv))
        Grant(*rewards);
    ++data.BoxClaimCount;
    data.ClaimBoxList.push_back(lv);
    // Emptied on the same claim that advances the circle, so the box numbers 0 to 4 become
    // claimable again.
    if (data.ClaimBoxList.size() >= BoxCount)
        data.ClaimBoxList.clear();
    Changed();
    if (callBack)
        callBack();
    UpdateRedState();
    return true;
}

bool MainSignInModule::IsHaveReward() const {
    if (data.CanCaimDayCount > 0)
        return true;
    for (int box = 0; box < BoxCount; ++box)
        if (IsCanClaimBox(box))
            return true;
    return false;
}

void MainSignInModule::UpdateRedState() {
    SetRedNodeState(SignInNodeRedot, IsHaveReward() ? 1 : 0);
}

} // namespace GameModule
