/*
 * Runs two dialogs about idle patrol income: one shows the time patrolled and the rewards gathered
 * so far, the other offers an instant portion for energy. Both read their figures from the shop
 * module's reward part, fetched in OnCreate, so OnCreate has to run before Refresh. PatrolView
 * polls once a second and rebuilds its cells when the whole minute changes; PatrolFastView closes
 * itself once the fast patrol data field changes. Both then open PropRewardView, and both lay out
 * rewards through PatrolRewardCells, which recycles widgets.
 */
#include "ui/dialogs/PatrolViews.h"

#include "engine/anim/Standins.h"
#include "engine/audio/Audio.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/GameUITool.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <algorithm>
#include <cmath>

namespace GameUI {

namespace {
constexpr const char* kTitle = "Main/TopPanel/m_text_Title";
constexpr const char* kGetItem = "Main/CenterPanel/ItemPanel/bg/m_tf_GetItem";

constexpr GameConfig::Enum::TextSheet kUI = GameConfig::Enum::TextSheet::UI;
constexpr float kCellSpacing = 120.0f;

std::string PerHour(int amount) {
    return GameUITool::GetSimpleNumber(static_cast<float>(amount)) + "/" +
           LocalizationMgr::Instance().GetText("时", kUI);
}
} // namespace

// The anchor is a placeholder: it is hidden, and its parent becomes the parent of the cells. With
// a null anchor, parent stays null and Show displays nothing.
void PatrolRewardCells::Init(UIWindowBase* window, engine::SceneObject* anchor) {
    owner = window;
    parent = anchor == nullptr ? nullptr : anchor->Parent();
    if (anchor != nullptr) {
        anchor->SetActive(false);
    }
}

void PatrolRewardCells::Show(const GameModule::PatrolReward& reward) {
    // All shown cells go back to the free pool first, so a shorter list leaves no cell of the old
    // one visible, and the loop below can take the same widgets again.
    for (ItemEquipWidget* cell : UsedPool) {
        cell->Show(false);
        FreePool.push_back(cell);
    }
    UsedPool.clear();
    if (owner == nullptr || parent == nullptr) {
        return;
    }
    // One centred row, as many cells as the reward has props.
    const float width = static_cast<float>(reward.size() - 1) * kCellSpacing;
    for (const auto& [id, count] : reward) {
        ItemEquipWidget* cell = nullptr;
        if (!FreePool.empty()) {
            cell = FreePool.back();
            FreePool.pop_back();
            cell->Show(true);
        } else {
            cell = owner->CreateWidgetByResPath<ItemEquipWidget>(ItemEquipWidget::kPanelLayout, parent);
            // The rest of the row is dropped if a widget can't be made; the cells placed so far
            // stay visible.
            if (cell == nullptr) {
                return;
            }
        }
        // UsedPool.size() is this cell's index because the cell is added to the pool afterwards.
        // Three props give a width of 240 and x positions of -120, 0 and 120; a single prop sits
        // at 0.
        if (engine::RectTransform* rect = cell->transform()) {
            rect->SetAnchoredPosition(
                {-width * 0.5f + static_cast<float>(UsedPool.size()) * kCellSpacing, 0.0f});
        }
        UsedPool.push_back(cell);
        cell->ShowPropItemData(id, count);
        // A reused cell may still hold the handler of its previous prop, which would open the
        // bubble for the wrong id, so it is cleared before the new one is added.
        cell->ClearEvent();
        cell->AddEvent([id = id](int, EquipmentItemType, glm::vec3 at) {
            GameModule::ModuleCenter::Instance().ShowInfoBubble(at, id, nullptr, kBubbleOffset);
        });
    }
}

const UIChildren<PatrolView>& PatrolView::BoundChildren() {
    static const UIChildren<PatrolView> children{
        {"Main/TopPanel/Bg/m_tf_HeroAnim", &PatrolView::m_tf_HeroAnim},
        {"Main/TopPanel/m_btn_close", &PatrolView::m_btn_close},
        {kTitle, &PatrolView::m_text_Title},
        {"Main/CenterPanel/m_text_Chapter_Desc", &PatrolView::m_text_Chapter_Desc},
        {"Main/CenterPanel/m_text_PatrolTime", &PatrolView::m_text_PatrolTime},
        {"Main/CenterPanel/Item1/m_text_GoldCoin_CountHour", &PatrolView::m_text_GoldCoin_CountHour},
        {"Main/CenterPanel/Item2/m_text_Exp_CountHour", &PatrolView::m_text_Exp_CountHour},
        {kGetItem, &PatrolView::m_tf_GetItem},
        {"Main/CenterPanel/m_text_PatrolMaxTime_Desc", &PatrolView::m_text_PatrolMaxTime_Desc},
        {"Main/CenterPanel/btnPanel/m_btn_Fast", &PatrolView::m_btn_Fast},
        {"Main/CenterPanel/btnPanel/m_btn_Fast/m_text_FastBtn", &PatrolView::m_text_FastBtn},
        {"Main/CenterPanel/btnPanel/m_btn_Receive", &PatrolView::m_btn_Receive},
        {"Main/CenterPanel/btnPanel/m_btn_Receive/m_text_RecBtn", &PatrolView::m_text_RecBtn},
    };
    return children;
}

void PatrolView::DeclareBindings() {
    UIBindings::DeclareWindow<PatrolView>();
}

void PatrolView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void PatrolView::OnRegisterEvent() {
    if (m_btn_close != nullptr) {
        m_btn_close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Fast != nullptr) {
        m_btn_Fast->OnClick().AddListener([] { UIMgr::Instance().ShowWindow<PatrolFastView>(); }, Token());
    }
    if (m_btn_Receive != nullptr) {
        m_btn_Receive->OnClick().AddListener([this] { OnReceive(); }, Token());
    }
    engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().FunctionUnlockEvent, Token(), [this](int id) {
            // An unlock that happens while the dialog is open reaches Refresh, which switches the
            // fast button on; other function ids are ignored.
            if (id == static_cast<int>(GameModule::FunctionUnlockMgr::FunctionType::FastPatrol)) {
                Refresh();
            }
        });
}

void PatrolView::OnCreate() {
    shopRewardGet = &GameModule::ModuleCenter::Instance().ShopModule().RewardGetPart();
    cells.Init(this, m_tf_GetItem);
    HeroAnm = m_tf_HeroAnim == nullptr ? nullptr : m_tf_HeroAnim->GetComponent<engine::SkeletonAnimation>();
    if (HeroAnm != nullptr) {
        HeroAnm->OnComplete().AddListener(
            [this](const std::string&) {
                // The flag limits the switch to the end of the enter clip; later completions of
                // the loop clip find it false and don't restart the clip.
                if (EnterPlay) {
                    EnterPlay = false;
                    HeroAnm->SetAnimation(kLoopClip, true);
                }
            },
            Token());
        // EnterPlay takes the result of SetAnimation, so if the enter clip doesn't start, no later
        // completion switches to the loop.
        EnterPlay = HeroAnm->SetAnimation(kEnterClip, false);
    }
}

void PatrolView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    Refresh();
}

// Whole seconds since the patrol began. The clamp keeps the cast within int range and turns a
// start time in the future into -1: 59.9 becomes 59, while -3.2 is floored to -4 and then raised
// to -1.
int PatrolView::ElapsedSeconds() const {
    const double seconds = std::floor(GameModule::SecondsBetween(startTime, GameModule::Now()));
    return static_cast<int>(std::clamp(seconds, -1.0, 1e9));
}

void PatrolView::Refresh() {
    const GameModule::PatrolViewInfo info = shopRewardGet->GetPatrolViewInfo();
    startTime = info.StartTime;
    patrolMaxTime = info.PatrolMaxTime;
    refreshInterval = 1;
    collectLimitTime = 1;
    if (m_btn_Fast != nullptr) {
        m_btn_Fast->Owner()->SetActive(GameModule::IsUnlcoked(
            static_cast<int>(GameModule::FunctionUnlockMgr::FunctionType::FastPatrol)));
    }
    // patrolMaxTime is in minutes and the division drops any part hour: 1440 shows as 24, 90 as 1.
    if (m_text_PatrolMaxTime_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_PatrolMaxTime_Desc, "最长巡逻时间{0}小时", kUI,
                                                  {std::to_string(patrolMaxTime / 60)});
    }
    if (m_text_GoldCoin_CountHour != nullptr) {
        m_text_GoldCoin_CountHour->SetText(PerHour(info.GoldGoin));
    }
    if (m_text_Exp_CountHour != nullptr) {
        m_text_Exp_CountHour->SetText(PerHour(info.Exp));
    }
    const int elapsed = ElapsedSeconds();
    ShowPatrolTime(elapsed);
    // Real minutes start at 0, so -1 forces UpdateRewardList to rebuild, even if a claim falls
    // within the same minute as the last list.
    listedMinute = -1;
    UpdateRewardList(elapsed);
    // Refresh can run many times while the dialog is open; the test keeps a single timer.
    if (patrolTimer == -1) {
        patrolTimer = engine::Timers::Repeat(
            1.0, [this] { OnPatrolTimer(); }, Token());
    }
}

// The label stops at the maximum, 86400 seconds for 1440 minutes, and shows 0 for a start in the
// future. The button uses the unclamped value and a strict comparison, so it opens at 61 seconds,
// not at 60.
void PatrolView::ShowPatrolTime(int elapsed) {
    if (m_text_PatrolTime != nullptr) {
        const int shown = std::clamp(elapsed, 0, patrolMaxTime * 60);
        m_text_PatrolTime->SetText(LocalizationMgr::Instance().GetText("巡逻时间", kUI) + " " +
                                   GameUITool::FormatTime(shown, false, false));
    }
    if (m_btn_Receive != nullptr) {
        m_btn_Receive->SetInteractable(elapsed > collectLimitTime * 60);
    }
}

// Rebuilt whenever the whole minute changes, so a tick that skips the exact second still counts.
void PatrolView::UpdateRewardList(int elapsed) {
    // Elapsed seconds cut to whole minutes: 125 and 179 both give 2, 180 gives 3. Past the maximum
    // the value stands still, so the timer causes no more rebuilds.
    const int minute = std::clamp(elapsed, 0, patrolMaxTime * 60) / (refreshInterval * 60);
    if (minute == listedMinute) {
        return;
    }
    listedMinute = minute;
    cells.Show(shopRewardGet->CalPatrolReward());
}

void PatrolView::OnPatrolTimer() {
    const int elapsed = ElapsedSeconds();
    ShowPatrolTime(elapsed);
    UpdateRewardList(elapsed);
}

// The claim comes before Refresh so that the redraw reads the patrol state as the claim left it.
void PatrolView::OnReceive() {
    shopRewardGet->GetPatrolReward();
    Refresh();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

// Resetting the id to -1 lets a later Refresh start a new timer.
void PatrolView::Close() {
    if (patrolTimer != -1) {
        engine::Timers::Cancel(patrolTimer);
        patrolTimer = -1;
    }
    UIWindow::Close();
}

const UIChildren<PatrolFastView>& PatrolFastView::BoundChildren() {
    static const UIChildren<PatrolFastView> children{
        {kTitle, &PatrolFastView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &PatrolFastView::m_btn_Close},
        {kGetItem, &PatrolFastView::m_tf_GetItem},
        {"Main/CenterPanel/BtnGroup/Item1/m_text_Enegry_Desc", &PatrolFastView::m_text_Enegry_Desc},
        {"Main/CenterPanel/BtnGroup/Item1/m_btn_Enegry_Get", &PatrolFastView::m_btn_Enegry_Get},
        {"Main/CenterPanel/BtnGroup/Item1/m_btn_Enegry_Get/m_img_enegry_icon", BindKind::Image},
        {"Main/CenterPanel/BtnGroup/Item1/m_btn_Enegry_Get/m_text_Enegry_Count",
         &PatrolFastView::m_text_Enegry_Count},
        {"Main/CenterPanel/BtnGroup/Item2/m_text_AD_Desc", &PatrolFastView::m_text_AD_Desc},
        {"Main/CenterPanel/BtnGroup/Item2/m_btn_AD_Get", &PatrolFastView::m_btn_AD_Get},
        {"Main/CenterPanel/BtnGroup/Item2/m_btn_AD_Get/m_img_AD_icon", BindKind::Image},
        {"Main/CenterPanel/BtnGroup/Item2/m_btn_AD_Get/m_text_AD_Count", &PatrolFastView::m_text_AD_Count},
    };
    return children;
}

void PatrolFastView::DeclareBindings() {
    UIBindings::DeclareWindow<PatrolFastView>();
}

void PatrolFastView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void PatrolFastView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Enegry_Get != nullptr) {
        // The click just asks for the purchase; closing and the reward popup follow from the data
        // field listener set in OnCreate.
        m_btn_Enegry_Get->OnClick().AddListener([this] { shopRewardGet->PatrolFastByEngry(); }, Token());
    }
}

void PatrolFastView::OnCreate() {
    auto& hub = GameModule::ModuleCenter::Instance();
    shopRewardGet = &hub.ShopModule().RewardGetPart();
    fieldModule = &hub.DataFieldModule();
    cells.Init(this, m_tf_GetItem);
    enegryWeight.Init(m_text_Enegry_Count, GameModule::PlayerCurrencyType::Energy, 0);
    // This listener isn't tied to Token() like the click handlers, so its id is kept for OnDestroy
    // to remove.
    fastPatrolListener = fieldModule->AddChangeListener(GameModule::DataFieldName::AllFastPatrol,
                                                        [this](double, double, int) { OnFastPatrol(); });
}

void PatrolFastView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    Refresh();
}

// Uses left are the maximum less those spent: 3 allowed and 1 used leaves 2. If more were spent
// than allowed, the label shows 0 and the button is disabled.
void PatrolFastView::Refresh() {
    const GameModule::PatrolFastViewInfo info = shopRewardGet->GetPatrolFastViewInfo();
    const int energyLeft = info.EnegryGetMaxTimes - info.GetInfo.GetByCurrencyTimes;
    const int adsLeft = info.ADGetMaxTimes - info.GetInfo.GetByADTimes;
    if (m_text_Enegry_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_Enegry_Desc, "今日剩余次数：{0}", kUI,
                                                  {std::to_string(std::max(0, energyLeft))});
    }
    enegryWeight.ShowCount(info.EngryCostCount);
    if (m_text_AD_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_AD_Desc, "今日剩余次数：{0}", kUI,
                                                  {std::to_string(std::max(0, adsLeft))});
    }
    if (m_text_AD_Count != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_AD_Count, "免费", kUI);
    }
    if (m_btn_Enegry_Get != nullptr) {
        m_btn_Enegry_Get->SetInteractable(energyLeft > 0);
    }
    if (m_btn_AD_Get != nullptr) {
        m_btn_AD_Get->SetInteractable(adsLeft > 0);
    }
    cells.Show(shopRewardGet->CalPatrolFastReward());
}

void PatrolFastView::OnFastPatrol() {
    Close();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

// The listener captures this, so leaving it registered would let a later change call into a
// destroyed window. The guard covers a window destroyed before OnCreate registered anything.
void PatrolFastView::OnDestroy() {
    enegryWeight.Release();
    if (fieldModule != nullptr && fastPatrolListener != -1) {
        fieldModule->RemoveChangeListener(GameModule::DataFieldName::AllFastPatrol, fastPatrolListener);
        fastPatrolListener = -1;
    }
}

} // namespace GameUI
