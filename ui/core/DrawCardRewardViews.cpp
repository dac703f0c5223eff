/*
 * Shows the pieces of a card draw in two windows that hand over to each other through the
 * equipment module's cached list of uids. The reveal runs as a routine over that list: one piece
 * ends with the draw button, two or more lead to the results window, which keeps its own copy.
 * Both windows draw again through StartDraw, which empties the cache first; on success the reveal
 * replays itself, while the results window closes and opens a new reveal. The order of showing,
 * copying and clearing matters, since the reveal's Close empties the shared list.
 */
#include "ui/core/DrawCardRewardViews.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"
#include "meta/GuideModule.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShowPropMgr.h"
#include "shell/GameEvents.h"
#include "ui/core/DrawCardBtnWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

namespace {
constexpr const char* kAnm = "m_tf_Anm";
constexpr const char* kBtnRoot = "m_tf_Anm/m_tf_BtnRoot";
constexpr const char* kClose = "m_btn_Close";
constexpr const char* kItemGroup = "m_tf_Anm/m_tf_ItemGroup";

constexpr const char* kPrizeSound = "Sound/Lobby/ZW_card_prize.ogg";
constexpr float kMaskAlpha = 0.6f;

void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void SetActive(engine::Button* button, bool active) {
    if (button != nullptr) {
        button->Owner()->SetActive(active);
    }
}

// Looks the uid up at the moment of the tap; a piece no longer owned opens nothing.
void ShowLookOnly(const GameModule::EquipmentModule& equipment, int uid) {
    if (const auto* record = equipment.GetEquipmentInfoDic().Find(uid)) {
        GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::EquipmentNone, record->ID,
                                                     record->Quality, record->Level);
    }
}

// A draw from either window: a key when the player holds one, else the price of `rank`.
void StartDraw(GameModule::EquipmentModule& equipment, GameModule::ShopModuleDrawCard& draw, int poolId,
               int rank, std::function<void()> success) {
    // Emptied before the draw so that the list the reveal reads holds no pieces of the previous
    // one.
    equipment.ClearCacheInfo();
    // The same test as the button's KeyMode without its price-only switch, which neither window
    // sets, so the press takes what the button shows. The key branch ignores `rank`.
    if (draw.GetByKeyOrDiamonds(poolId)) {
        draw.DrawCardByKey(std::move(success), {}, poolId, 1);
    } else {
        draw.DrawCardByDiamonds(std::move(success), {}, poolId, rank);
    }
}
} // namespace

DrawCardRewardView::DrawCardRewardView() {
    m_modalAlpha = kMaskAlpha;
}

DrawCardRewardView::~DrawCardRewardView() = default;

const UIChildren<DrawCardRewardView>& DrawCardRewardView::BoundChildren() {
    static const UIChildren<DrawCardRewardView> children{
        {kAnm, &DrawCardRewardView::m_tf_Anm, BindKind::Animator},
        {"m_tf_Anm/m_go_box1", &DrawCardRewardView::m_go_box1},
        {"m_tf_Anm/m_go_box2", &DrawCardRewardView::m_go_box2},
        {"m_tf_Anm/m_go_box3", &DrawCardRewardView::m_go_box3},
        {"m_tf_Anm/TopPanel/m_go_glow", &DrawCardRewardView::m_go_glow},
        {"m_tf_Anm/TopPanel/m_go_glow2", &DrawCardRewardView::m_go_glow2},
        {"m_tf_Anm/TopPanel/m_text_Name", &DrawCardRewardView::m_text_Name},
        {"m_tf_Anm/TopPanel/m_text_Quality", &DrawCardRewardView::m_text_Quality},
        {"m_tf_Anm/TopPanel/m_tf_GetItem", &DrawCardRewardView::m_tf_GetItem},
        {kBtnRoot, &DrawCardRewardView::m_tf_BtnRoot, BindKind::Rect},
        {"m_tf_Anm/m_btn_Continue", &DrawCardRewardView::m_btn_Continue},
        {"m_tf_Anm/m_btn_Continue/m_text_ContBtn", &DrawCardRewardView::m_text_ContBtn},
        {kClose, &DrawCardRewardView::m_btn_Close},
        {"m_btn_Skip", &DrawCardRewardView::m_btn_Skip},
        {"m_btn_Skip/m_text_btn", &DrawCardRewardView::m_text_btn},
    };
    return children;
}

void DrawCardRewardView::DeclareBindings() {
    UIBindings::DeclareWindow<DrawCardRewardView>();
    // The results window creates the same button widget but declares only itself, so this call
    // serves both.
    DrawCardBtnWidget::DeclareBindings();
}

void DrawCardRewardView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void DrawCardRewardView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Continue != nullptr) {
        // Only raises a flag; the running StartPaly waits for it and moves on to the next piece.
        m_btn_Continue->OnClick().AddListener([this] { clickCountine = true; }, Token());
    }
    if (m_btn_Skip != nullptr) {
        m_btn_Skip->OnClick().AddListener([this] { OnSkipBtnClick(); }, Token());
    }
}

void DrawCardRewardView::OnCreate() {
    auto& hub = GameModule::ModuleCenter::Instance();
    equipmentModule = &hub.EquipmentModule();
    drawPart = &hub.ShopModule().DrawCardPart();
    // Points at the live list, so a draw made from this window is seen by the next StartPaly
    // without fetching it again.
    cacheEquipmentArr = &equipmentModule->GetCacheEquipmentArr();
    item = m_tf_GetItem == nullptr ? nullptr : m_tf_GetItem->GetComponent<EquipmentItem>();
    if (item != nullptr) {
        item->Init([this](int, EquipmentItemType, glm::vec3) { OnItemClick(); });
    }
    anm = m_tf_Anm == nullptr ? nullptr : m_tf_Anm->GetComponent<engine::Animator>();
    btnWidget = CreateWidgetByResPath<DrawCardBtnWidget>(DrawCardBtnWidget::kLayout, m_tf_BtnRoot);
    if (btnWidget != nullptr) {
        // The pool is fixed when the window is created. Price rank 0 here must match the rank
        // DrawCard passes to StartDraw, or the button would show one price and charge another.
        btnWidget->Init(
            drawPart->CurPoolId(), [this](int poolId) { DrawCard(poolId); }, 0,
            GameModule::RedotMgr::RedPathType::None);
    }
}

void DrawCardRewardView::OnVisible() {
    Refresh();
}

void DrawCardRewardView::Refresh() {
    // A replay after a new draw ends the running reveal first; two at once would fight over the
    // buttons and the continue flag.
    if (playCor != 0) {
        engine::Routines::Stop(playCor);
    }
    playCor = routines.Start(StartPaly());
}

void DrawCardRewardView::ShowBtnWidget(bool visible) {
    if (btnWidget != nullptr) {
        btnWidget->Show(visible);
    }
}

// The whole reveal as one routine. An empty list plays nothing and goes straight to the draw
// button; one piece is played and then offers the button; with more, each piece waits for a
// continue press before the results open.
engine::Routine DrawCardRewardView::StartPaly() {
    engine::Audio::Instance().PlaySound(kPrizeSound);
    SetActive(m_btn_Skip, false);
    ShowBtnWidget(false);
    // Taken at the start: a draw from this window refills the module's list for the next reveal.
    const std::vector<int> uids = *cacheEquipmentArr;
    if (uids.size() < 2) {
        if (!uids.empty()) {
            co_await Play(uids.front());
            co_await engine::WaitSeconds(kPieceWait);
        }
    } else {
        SetActive(m_btn_Skip, true);
        // With several pieces the way out is through continue or skip, both of which end in the
        // results window.
        SetActive(m_btn_Close, false);
        for (const int uid : uids) {
            co_await Play(uid);
            SetActive(m_btn_Continue, true);
            // Cleared after Play, so a press left over from the previous piece cannot carry this
            // one past its wait.
            clickCountine = false;
            co_await engine::WaitUntil([this] { return clickCountine; });
            co_await PlayStand();
            SetActive(m_btn_Continue, false);
            co_await engine::WaitSeconds(kPieceWait);
        }
    }
    if (uids.size() >= 2) {
        // Closes this window as well, which stops the routine, so the draw button is not shown in
        // this branch.
        co_await OpenResultView();
    } else {
        ShowBtnWidget(true);
    }
    co_await engine::WaitFrame();
}

// Fills in the piece before starting its opening animation, so the old piece is not seen in it.
// The wait is one frame, not the length of the animation.
engine::Routine DrawCardRewardView::Play(int uid) {
    ShowEquipment(uid);
    if (btnWidget != nullptr) {
        // Repainted for each piece, since the draw may have used up a key and changed what the
        // next press charges.
        btnWidget->Refresh();
    }
    if (anm != nullptr) {
        anm->Play(kOpenState, 0.0f);
    }
    co_await engine::WaitFrame();
}

engine::Routine DrawCardRewardView::PlayStand() {
    if (anm != nullptr) {
        anm->Play(kStandState, 0.0f);
    }
    co_await engine::WaitFrame();
}

void DrawCardRewardView::ShowEquipment(int uid) {
    // Stored even when the lookup below fails; a tap then looks up the same uid and does nothing.
    curUID = uid;
    const GameModule::EquipmentStructInfo* record = equipmentModule->GetEquipmentInfoDic().Find(uid);
    if (record == nullptr) {
        engine::log::Warning("draw reveal: equipment uid {} is not owned; nothing to show", uid);
        return;
    }
    if (item != nullptr) {
        item->ShowEquipmentData(*record);
    }
    ShowItemNameAndDesc(record->ID, m_text_Name, nullptr);
    if (m_text_Quality != nullptr) {
        m_text_Quality->SetText(GameModule::EquipmentHelper::GetColorStr(record->Quality, false));
    }
    // Purple and every quality above it glow; lower ones switch off a glow left by the piece
    // before.
    const bool glow = record->Quality >= GameModule::PropQuality::Purple;
    SetActive(m_go_glow, glow);
    SetActive(m_go_glow2, glow);
}

void DrawCardRewardView::OnItemClick() {
    ShowLookOnly(*equipmentModule, curUID);
}

// Stops the reveal before opening the results, otherwise it could reach its own end and open them
// a second time. The id is zeroed because that routine is gone.
void DrawCardRewardView::OnSkipBtnClick() {
    engine::Routines::Stop(playCor);
    playCor = 0;
    routines.Start(OpenResultView());
}

engine::Routine DrawCardRewardView::OpenResultView() {
    // The results window has to come first: it copies the module's list in its OnCreate, and Close
    // empties that list.
    UIMgr::Instance().ShowWindow<DrawCardRewardResultView>();
    Close();
    co_await engine::WaitFrame();
}

void DrawCardRewardView::DrawCard(int poolId) {
    // Success replays the reveal in this same window; the failure callback is empty, so a failed
    // draw leaves the window open.
    StartDraw(*equipmentModule, *drawPart, poolId, 0, [this] { Refresh(); });
}

void DrawCardRewardView::Close() {
    // The close button, the skip and the end of the reveal can all arrive here; the guard keeps
    // the events and the guide trigger to one per window.
    if (closed) {
        return;
    }
    closed = true;
    // The reveal ends here; a routine that closed it finishes its current step and stops.
    routines.StopAll();
    playCor = 0;
    equipmentModule->ClearCacheInfo();
    // From here on only singletons are used and no member of the window, so keep work on members
    // above this call.
    UIWindow::Close();
    auto& bus = engine::EventBus::Instance();
    const auto& events = GameDefine::EventDefine::Get();
    bus.Send(events.EquipmentCountAddEvnet);
    bus.Send(events.ShopDrawCompleteEvent);
    GameModule::ModuleCenter::Instance().GuideModule().TryTriggerEvnet(
        GameModule::GuideModule::DrawResultCloseEvnetID);
}

DrawCardRewardResultView::DrawCardRewardResultView() {
    m_modalAlpha = kMaskAlpha;
}

DrawCardRewardResultView::~DrawCardRewardResultView() = default;

const UIChildren<DrawCardRewardResultView>& DrawCardRewardResultView::BoundChildren() {
    static const UIChildren<DrawCardRewardResultView> children{
        {kAnm, &DrawCardRewardResultView::m_tf_Anm, BindKind::Animator},
        {kItemGroup, &DrawCardRewardResultView::m_tf_ItemGroup, BindKind::Rect},
        {UIIndexed{std::string(kItemGroup) + "/m_tf_GetItem{}"}, &DrawCardRewardResultView::m_tf_GetItem},
        {"m_tf_Anm/m_text_leftTimes", &DrawCardRewardResultView::m_text_leftTimes},
        {kBtnRoot, &DrawCardRewardResultView::m_tf_BtnRoot, BindKind::Rect},
        {kClose, &DrawCardRewardResultView::m_btn_Close},
    };
    return children;
}

void DrawCardRewardResultView::DeclareBindings() {
    UIBindings::DeclareWindow<DrawCardRewardResultView>();
}

void DrawCardRewardResultView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void DrawCardRewardResultView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    // Needs the slots from OnScriptGenerator. A slot that is missing or has no EquipmentItem
    // leaves a null cell, which Refresh passes over; each handler keeps its own index for the tap.
    for (int i = 0; i < kCells; ++i) {
        engine::SceneObject* slot = m_tf_GetItem[static_cast<std::size_t>(i)];
        EquipmentItem* cell = slot == nullptr ? nullptr : slot->GetComponent<EquipmentItem>();
        cells[static_cast<std::size_t>(i)] = cell;
        if (cell != nullptr) {
            cell->Init([this, i](int, EquipmentItemType, glm::vec3) { OnitemClick(i); });
        }
    }
}

void DrawCardRewardResultView::OnCreate() {
    auto& hub = GameModule::ModuleCenter::Instance();
    equipmentModule = &hub.EquipmentModule();
    drawPart = &hub.ShopModule().DrawCardPart();
    // Taken as a value, so the later clearing by the reveal or by StartDraw changes neither the
    // cells nor what a tap opens.
    cacheEquipmentArr = equipmentModule->GetCacheEquipmentArr();
    btnWidget = CreateWidgetByResPath<DrawCardBtnWidget>(DrawCardBtnWidget::kLayout, m_tf_BtnRoot);
    if (btnWidget != nullptr) {
        // Price rank 1, the same as in DrawCard below; the reveal uses rank 0.
        btnWidget->Init(
            drawPart->CurPoolId(), [this](int poolId) { DrawCard(poolId); }, 1,
            GameModule::RedotMgr::RedPathType::None);
    }
}

void DrawCardRewardResultView::OnVisible() {
    Refresh();
}

void DrawCardRewardResultView::Refresh() {
    // A cell without a result is hidden over its empty slot: no piece, nothing to tap.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // With 3 uids, cells 0 to 2 are filled and 3 to 9 hidden. A uid that is no longer owned
        // hides its cell too.
        const auto* record = i < cacheEquipmentArr.size()
                                 ? equipmentModule->GetEquipmentInfoDic().Find(cacheEquipmentArr[i])
                                 : nullptr;
        if (record != nullptr && cells[i] != nullptr) {
            cells[i]->ShowEquipmentData(*record);
        }
        if (engine::SceneObject* slot = m_tf_GetItem[i]; slot != nullptr) {
            slot->SetActive(record != nullptr);
        }
    }
    if (btnWidget != nullptr) {
        btnWidget->Refresh();
        // The remaining-draws text is made by the button widget, so without the widget the label
        // keeps its old text.
        if (m_text_leftTimes != nullptr) {
            m_text_leftTimes->SetText(btnWidget->GetLeftTimesStr());
        }
    }
}

void DrawCardRewardResultView::OnitemClick(int index) {
    // The method is public and there can be fewer pieces than cells, so the index is checked
    // against the list.
    if (index < 0 || index >= static_cast<int>(cacheEquipmentArr.size())) {
        return;
    }
    ShowLookOnly(*equipmentModule, cacheEquipmentArr[static_cast<std::size_t>(index)]);
}

void DrawCardRewardResultView::DrawCard(int poolId) {
    StartDraw(*equipmentModule, *drawPart, poolId, 1, [this] {
        // Closing first is harmless to the new pieces: this window has no Close of its own that
        // clears the module's list, and the reveal opened next reads it.
        Close();
        UIMgr::Instance().ShowWindow<DrawCardRewardView>();
    });
}

} // namespace GameUI
