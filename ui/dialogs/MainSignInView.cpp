/*
 * Shows the sign-in days with their rewards, the bonus boxes with their progress bar, and the time
 * left until the next day. MainSignInModule holds the state and decides each claim: clicks ask it,
 * and its state event leads back to UpdateUI, which repaints masks, items, glows and boxes.
 * OnCreate sets the module pointer that nearly all the other methods use, so no click or state
 * event may arrive before it. A claimable box wobbles in a loop that PlayPush keeps going through
 * a completion handler and a timer.
 */
#include "ui/dialogs/MainSignInView.h"

#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/DateTime.h"
#include "meta/MainSignInModule.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/GameUITool.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace GameUI {

namespace {

using GameUITool::SetShown;

using GameConfig::Enum::TextSheet;
using GameModule::MainSignInModule;

// One wobble: each angle is reached in a step of this length.
constexpr float kWobbleAngles[] = {6.0f, -11.0f, 14.0f, -11.0f, 11.0f, 0.0f};
constexpr float kWobbleStep = 0.15f;
// Seconds of rest between two wobbles. Six steps of 0.15 take 0.9, so a box starts anew about
// every 1.9 seconds.
constexpr double kWobbleRest = 1.0;

// Each day's glow sits on its button; the last day's beside it.
std::array<std::string, MainSignInView::kDays> DayGlowPaths() {
    std::array<std::string, MainSignInView::kDays> paths;
    for (int k = 1; k < MainSignInView::kDays; ++k) {
        // Node names count from 1 and the array from 0: k = 3 puts
        // "Main/Signin/m_btn_day3/m_tf_dayGlow3" at index 2.
        paths[static_cast<std::size_t>(k - 1)] = fmt::format("Main/Signin/m_btn_day{0}/m_tf_dayGlow{0}", k);
    }
    paths.back() = "Main/Signin/m_tf_dayGlow7";
    return paths;
}

glm::vec3 PositionOf(const engine::Button* button) {
    return button == nullptr ? glm::vec3(0.0f) : button->Owner()->Position();
}

void ShowRewardPopup() {
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

} // namespace

const UIChildren<MainSignInView>& MainSignInView::BoundChildren() {
    // The indexed paths start at 1 while the members and the module count from 0, so _dayBtns[2]
    // is m_btn_day3 in the layout.
    static const UIChildren<MainSignInView> children{
        {"Main/TopPanel/m_btn_Close", &MainSignInView::m_btn_Close},
        {"Main/TopPanel/m_text_Title", &MainSignInView::m_text_Title},
        {"Main/reward/jd/m_img_progress", &MainSignInView::m_img_progress},
        {"Main/reward/jl/m_text_signInDay", &MainSignInView::m_text_signInDay},
        {"Main/m_text_timeCountDown", &MainSignInView::m_text_timeCountDown},
        {"Main/Signin/m_btn_day7/itmeScroll/Viewport/m_tf_7DayRewardPoint",
         &MainSignInView::m_tf_7DayRewardPoint},
        {UIIndexed{"Main/reward/m_btn_box{}", 1}, &MainSignInView::_boxBtns},
        {UIIndexed{"Main/reward/m_btn_box{}/m_tf_boxGlow{}", 1}, &MainSignInView::_boxEffectGo},
        {UIIndexed{"Main/reward/m_btn_box{}/box/m_tf_boxImg{}", 1}, &MainSignInView::_boxOpenState},
        {UIIndexed{"Main/box_daytext/m_text_boxday{}", 1}, &MainSignInView::_boxDayText},
        {UIIndexed{"Main/Signin/m_btn_day{}", 1}, &MainSignInView::_dayBtns},
        {UIIndexed{"Main/Signin/m_btn_day{}/m_tf_mask{}", 1}, &MainSignInView::_masksGo},
        {DayGlowPaths(), &MainSignInView::_dayEffectGo},
        {UIIndexed{"Main/Signin/m_btn_day{}/m_tf_propItem{}", 1}, &MainSignInView::_itemList,
         BindKind::Object},
    };
    return children;
}

void MainSignInView::DeclareBindings() {
    UIBindings::DeclareWindow<MainSignInView>();
}

void MainSignInView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MainSignInView::OnRegisterEvent() {
    for (int i = 0; i < kDays; ++i) {
        if (_dayBtns[i] != nullptr) {
            _dayBtns[i]->OnClick().AddListener([this, i] { TryClickReward(i); }, Token());
        }
    }
    for (int i = 0; i < kBoxes; ++i) {
        if (_boxBtns[i] != nullptr) {
            _boxBtns[i]->OnClick().AddListener([this, i] { GetBoxReward(i, PositionOf(_boxBtns[i])); },
                                               Token());
        }
    }
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    // The handler uses this window, so the subscription is kept in a member and reset in
    // OnDestroy.
    stateSubscription = engine::EventBus::Instance().SubscribeNamed(MainSignInModule::StateChangedEvent,
                                                                    [this] { UpdateUI(); });
}

void MainSignInView::OnCreate() {
    signInModule = &GameModule::ModuleCenter::Instance().MainSignInModule();
    // The last day is left out: it can hold several rewards, which get widgets of their own from
    // InitSevenPropItem.
    for (int i = 0; i < kDays - 1; ++i) {
        if (_itemList[i] != nullptr) {
            _itemList[i]->Init(nullptr);
        }
    }
    // Has to run before UpdateUI, which fills the cells collected here but makes none.
    InitSevenPropItem();
    UpdateTime();
    if (_timeKey < 0) {
        _timeKey = engine::Timers::Repeat(
            1.0, [this] { UpdateTime(); }, Token());
    }
    UpdateUI();
}

void MainSignInView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UIWindow::OnVisible();
}

void MainSignInView::OnDestroy() {
    if (_timeKey >= 0) {
        engine::Timers::Cancel(_timeKey);
        _timeKey = -1;
    }
    // The wobbles' callbacks use the window and its buttons, so those still running are stopped
    // before either goes. A handle whose tween has ended gives null.
    for (auto& wobble : sequnce) {
        if (engine::Tween* tween = wobble.Get()) {
            tween->Kill();
        }
        wobble = {};
    }
    stateSubscription.Reset();
    UIWindow::OnDestroy();
}

void MainSignInView::Close() {
    // Taken out of the member before it is called, so it runs once even if it leads back into
    // Close.
    if (auto callBack = std::exchange(_popupCallBack, nullptr)) {
        callBack();
    }
    UIWindow::Close();
}

bool MainSignInView::IsDayClaimed(int day) const {
    // The module's answer is turned round: a day for which IsClaimReward is false gets the claimed
    // mask.
    return !signInModule->IsClaimReward(day);
}

void MainSignInView::InitSevenPropItem() {
    if (m_tf_7DayRewardPoint == nullptr) {
        return;
    }
    const auto rewards = signInModule->GetRewardInfo(kDays - 1);
    const std::size_t n = rewards ? rewards->size() : 0;
    // Cells already standing under the reward point are taken over first, and then only the
    // missing ones are made: two present and three rewards means one new cell. The list is not
    // cleared beforehand, so a second call would collect the same cells twice.
    for (UIWindowBase* child : Children()) {
        if (auto* cell = dynamic_cast<EquipmentItemWidget*>(child);
            cell != nullptr && cell->gameObject()->Parent() == m_tf_7DayRewardPoint) {
            _equipmentItems.push_back(cell);
        }
    }
    while (_equipmentItems.size() < n) {
        auto* cell =
            CreateWidgetByResPath<EquipmentItemWidget>(EquipmentItemWidget::kLayout, m_tf_7DayRewardPoint);
        if (cell == nullptr) {
            // Rewards beyond the cells made so far go unshown; UpdateItemUI limits itself to the
            // cells there are.
            return;
        }
        _equipmentItems.push_back(cell);
    }
    for (std::size_t i = 0; i < _equipmentItems.size(); ++i) {
        _equipmentItems[i]->Show(i < n);
    }
}

void MainSignInView::UpdateUI() {
    if (m_text_signInDay != nullptr) {
        m_text_signInDay->SetText(std::to_string(signInModule->GetSinginDay()));
    }
    for (int i = 0; i < kDays; ++i) {
        SetShown(_masksGo[i], IsDayClaimed(i));
    }
    UpdateItemUI();
    if (m_img_progress != nullptr) {
        constexpr int span = MainSignInModule::BoxIntervalDay * MainSignInModule::BoxCount;
        const int day = signInModule->GetSinginDay();
        // The bar shows the position within one round of boxes. If the span were 28, day 35 of a
        // longer circle would give 7 / 28 = 0.25. From the circle's last box day on it is simply
        // full, since the remainder falls back to 0 at a multiple of the span.
        const float fill = day < signInModule->GetCurCircleBoxMaxDay()
                               ? static_cast<float>(day % span) / static_cast<float>(span)
                               : 1.0f;
        m_img_progress->SetFillAmount(fill);
    }
    for (int b = 0; b < kBoxes; ++b) {
        SetShown(_boxOpenState[b], signInModule->IsClaimBox(b));
        if (_boxDayText[b] != nullptr) {
            _boxDayText[b]->SetText(
                std::to_string(signInModule->GetCurFirstBoxIndex() + b * MainSignInModule::BoxIntervalDay));
        }
    }
}

void MainSignInView::UpdateItemUI() {
    for (int day = 0; day < kDays - 1; ++day) {
        EquipmentItem* cell = _itemList[day];
        const auto rewards = signInModule->GetRewardInfo(day);
        if (cell == nullptr || !rewards || rewards->empty()) {
            continue;
        }
        const int propId = rewards->front().PropID;
        cell->ShowPropItemData(propId, rewards->front().Count);
        // This method runs at every state change, so the handler of the previous pass is removed
        // by its key; if they piled up, one click would be handled several times.
        cell->ClearEvent(_itemClickKeys[day]);
        _itemClickKeys[day] = cell->Init([this, day, propId](int, EquipmentItemType, glm::vec3 position) {
            ClickPropItem(day, position, propId);
        });
    }
    const auto seventh = signInModule->GetRewardInfo(kDays - 1);
    // There can be fewer cells than rewards when a widget could not be made, so the smaller number
    // limits the loop.
    const std::size_t n = seventh ? std::min(seventh->size(), _equipmentItems.size()) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        EquipmentItemWidget* cell = _equipmentItems[i];
        const int propId = (*seventh)[i].PropID;
        cell->ShowPropItemData(propId, (*seventh)[i].Count);
        cell->ClearEvent();
        cell->Init([this, cell, propId](int, EquipmentItemType, glm::vec3) {
            ClickPropItem(kDays - 1, cell->gameObject()->Position(), propId);
        });
    }
    UpdateEffectUI();
}

void MainSignInView::UpdateEffectUI() {
    for (int i = 0; i < kDays; ++i) {
        SetShown(_dayEffectGo[i], signInModule->IsCanClaimReward(i));
    }
    for (int b = 0; b < kBoxes; ++b) {
        SetShown(_boxEffectGo[b], signInModule->IsCanClaimBox(b));
        if (_boxBtns[b] == nullptr) {
            continue;
        }
        // Stops a wobble in mid-swing, which can leave the button tilted. PlayPush carries on from
        // that angle, and a box that cannot be claimed is set upright.
        engine::TweenManager::Instance().Kill(_boxBtns[b]->Owner());
        if (signInModule->IsCanClaimBox(b)) {
            PlayPush(b);
        } else {
            ResetBoxRotation(b);
        }
    }
}

void MainSignInView::TryClickReward(int day) {
    signInModule->TryGetReward(day, ShowRewardPopup);
}

void MainSignInView::ClickPropItem(int day, glm::vec3 position, int propId) {
    // One click serves two ends: it claims the day if the module allows it, and otherwise shows
    // what the prop is.
    if (!signInModule->TryGetReward(day, ShowRewardPopup)) {
        GameModule::ModuleCenter::Instance().ShowInfoBubble(position, propId, nullptr, kBubbleOffset);
    }
}

void MainSignInView::GetBoxReward(int box, glm::vec3 position) {
    // Needed only for the bubble shown when the box cannot be claimed; it stays empty if the
    // module knows no rewards for the box.
    std::vector<std::pair<int, int>> contents;
    if (const auto rewards = signInModule->GetRewardInfoFromBox(box)) {
        for (const auto& prop : *rewards) {
            contents.emplace_back(prop.PropID, prop.Count);
        }
    }
    const bool claimed = signInModule->TryGetBoxReward(box, [this, box] {
        if (_boxBtns[box] != nullptr) {
            // The button stops moving before the reward popup opens over it.
            engine::TweenManager::Instance().Kill(_boxBtns[box]->Owner());
        }
        ShowRewardPopup();
    });
    if (!claimed) {
        GameModule::ModuleCenter::Instance().ShowInfoPropBubble(position, contents, kBubbleOffset);
    }
}

void MainSignInView::ResetBoxRotation(int box) {
    if (_boxBtns[box] != nullptr) {
        _boxBtns[box]->Owner()->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    }
}

bool MainSignInView::BoxWobbling(int box) const {
    return box >= 0 && box < kBoxes && _boxBtns[box] != nullptr &&
           engine::TweenManager::Instance().IsTweening(_boxBtns[box]->Owner());
}

// Plays one wobble and, when it ends, books the next after a rest, so a single call keeps the box
// moving until it can no longer be claimed.
void MainSignInView::PlayPush(int box) {
    if (box < 0 || box >= kBoxes) {
        engine::log::Error("宝箱动画数组个数少于界面实际个数");
        return;
    }
    if (IsDestroyed() || _boxBtns[box] == nullptr) {
        return;
    }
    // A rest timer can fire while a newer wobble runs, for instance after UpdateEffectUI has
    // restarted it. Stopping the running one keeps two from turning the same button.
    if (engine::Tween* previous = sequnce[box].Get()) {
        previous->Kill();
    }
    engine::SceneObject* target = _boxBtns[box]->Owner();
    // The box may have been claimed during the rest, so the state is checked anew at each start.
    if (!signInModule->IsCanClaimBox(box)) {
        ResetBoxRotation(box);
        return;
    }
    engine::Sequence& wobble = engine::tween::NewSequence();
    // Starts from the present angle so that a wobble cut short goes on without a jump. From
    // upright the steps run 0 to 6, 6 to -11, -11 to 14 and so on, and the last one returns to 0.
    float from = target->LocalEulerAngles().z;
    for (const float to : kWobbleAngles) {
        wobble.Append(engine::tween::Value(from, to, kWobbleStep, [target](float angle) {
            target->SetLocalEulerAngles({0.0f, 0.0f, angle});
        }));
        from = to;
    }
    // Makes the button the tween's target, by which Kill and IsTweening find the wobble elsewhere
    // in this class.
    wobble.SetTarget(target);
    wobble.SetLink(gameObject());
    wobble.OnComplete([this, box] {
        // Spares the timer when the box was claimed during the swing; PlayPush checks again after
        // the rest.
        if (signInModule->IsCanClaimBox(box)) {
            engine::Timers::Once(
                kWobbleRest, [this, box] { PlayPush(box); }, Token());
        } else {
            ResetBoxRotation(box);
        }
    });
    sequnce[box] = engine::Handle<engine::Tween>(&wobble);
}

// Shows the largest units that apply: 7260 seconds give 2 hours 1 minute, 1800 give 30 minutes,
// and 45 give 45 seconds. Seconds appear only in the last minute.
std::string MainSignInView::CountDownText(int secondsLeft) {
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    const int hours = secondsLeft / 3600;
    const int minutes = secondsLeft % 3600 / 60;
    if (hours > 0) {
        return texts.GetTextFormat("下次签到倒计时:{0}时{1}分", TextSheet::UI, hours, minutes);
    }
    if (minutes > 0) {
        return texts.GetTextFormat("下次签到倒计时:{0}分", TextSheet::UI, minutes);
    }
    return texts.GetTextFormat("下次签到倒计时:{0}秒", TextSheet::UI, secondsLeft % 60);
}

void MainSignInView::UpdateTime() {
    if (m_text_timeCountDown == nullptr) {
        return;
    }
    const GameModule::DateTime now = GameModule::Now();
    // The start of the next day in ticks. At 22:30:00 the difference is 5400 seconds, shown as 1
    // hour 30 minutes.
    const std::int64_t midnight = (now.DayNumber() + 1) * GameModule::DateTime::TicksPerDay;
    // Whole seconds only, the fraction dropped; a day has 86400 of them, so the int is wide
    // enough.
    const auto left = static_cast<int>((midnight - now.Ticks()) / GameModule::DateTime::TicksPerSecond);
    m_text_timeCountDown->SetText(CountDownText(std::max(left, 0)));
}

} // namespace GameUI
