/*
 * Shows cached rewards one at a time, equipment first and props after. OnVisible recycles the old
 * cells, copies the cached lists and starts the chain; UpdateRewardList then shows one reward, and
 * the end of that cell's open animation calls it again until both queues are empty. GetItem
 * supplies and places the cells and grows the content rectangle, whose height the other methods
 * read to size the viewport and scroll.
 */
#include "ui/core/PropRewardView.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "ui/core/UIBindings.h"

#include <algorithm>
#include <cmath>

namespace GameUI {

namespace {
constexpr const char* kRewardSound = "Sound/Lobby/ZW_rewards.ogg";
} // namespace

const UIChildren<PropRewardView>& PropRewardView::BoundChildren() {
    // The scroll view's path appears twice because two different components of the same object are
    // bound.
    static const UIChildren<PropRewardView> children{
        {"Main/TopPanel/m_text_getReward", &PropRewardView::m_text_getReward},
        {"Main/TopPanel/m_btn_BottomClose", &PropRewardView::m_btn_BottomClose},
        {"Main/TopPanel/m_btn_BottomClose/m_text_btn", &PropRewardView::m_text_btn},
        {"Main/TopPanel/m_tf_scrollView", &PropRewardView::m_tf_scrollView},
        {"Main/TopPanel/m_tf_scrollView", &PropRewardView::_scroll},
        {"Main/TopPanel/m_tf_scrollView/m_rect_view", &PropRewardView::m_rect_view},
        {"Main/TopPanel/m_tf_scrollView/m_rect_view/m_rect_GetItem", &PropRewardView::m_rect_GetItem},
    };
    return children;
}

void PropRewardView::DeclareBindings() {
    UIBindings::DeclareWindow<PropRewardView>();
}

void PropRewardView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void PropRewardView::OnRegisterEvent() {
    if (m_btn_BottomClose != nullptr) {
        m_btn_BottomClose->OnClick().AddListener([this] { Close(); }, Token());
    }
}

void PropRewardView::OnCreate() {
    equipmentModule = &GameModule::ModuleCenter::Instance().EquipmentModule();
}

float PropRewardView::VisibleWidth() const {
    // Without the panel the width is 0, which also makes the centring margin in GetItem 0.
    return m_tf_scrollView == nullptr ? 0.0f : m_tf_scrollView->SizeDelta().x;
}

void PropRewardView::OnVisible() {
    for (ItemEquipWidget* cell : UsedPool) {
        // The old callback is dropped first, so an animation left from the last showing cannot
        // advance the new list.
        cell->InitCallBack(nullptr);
        cell->Show(false);
        FreePool.push_back(cell);
    }
    UsedPool.clear();
    propInfoDic = equipmentModule->GetCachePropInfoDic();
    // This copy is used up as cells appear, while propInfoDic stays whole for Close.
    _propInfoDic = propInfoDic;
    const auto& uids = equipmentModule->GetCacheEquipmentArr();
    _equipmentArrList.assign(uids.begin(), uids.end());
    if (m_tf_scrollView != nullptr) {
        // Three rewards give a width of 375; five would give 625 and are held at 520.
        const float n = std::clamp(
            static_cast<float>(_equipmentArrList.size() + _propInfoDic.size()) * kCellSize, 0.0f, kMaxWidth);
        m_tf_scrollView->SetSizeDelta({n, m_tf_scrollView->SizeDelta().y});
    }
    if (m_rect_GetItem != nullptr) {
        // GetItem sets this height again from the row count, so the last showing's height must not
        // remain.
        m_rect_GetItem->SetSizeDelta({m_rect_GetItem->SizeDelta().x, 0.0f});
    }
    UpdateRewardList();
    engine::Audio::Instance().PlaySound(kRewardSound);
}

void PropRewardView::PlaceContent() {
    if (m_rect_GetItem != nullptr && m_rect_GetItem->SizeDelta().y > kMaxHeight) {
        // Moves the content by its overflow to follow the newest row: five rows are 625 high, so
        // the offset is 125.
        m_rect_GetItem->SetAnchoredPosition({0.0f, m_rect_GetItem->SizeDelta().y - kMaxHeight});
    }
}

void PropRewardView::UpdateRewardList() {
    if (m_tf_scrollView != nullptr && m_rect_GetItem != nullptr) {
        // This height covers the cells placed so far. A row added further down is picked up by the
        // next call, when the new cell's animation ends.
        const float content = m_rect_GetItem->SizeDelta().y;
        if (m_tf_scrollView->SizeDelta().y < content) {
            m_tf_scrollView->SetSizeDelta(
                {m_tf_scrollView->SizeDelta().x, std::clamp(content, 0.0f, kMaxHeight)});
            if (_scroll != nullptr) {
                // Resetting the scroll position comes before PlaceContent, which would otherwise
                // have its offset overwritten.
                _scroll->SetNormalizedPosition({0.0f, 1.0f});
            }
            PlaceContent();
        }
    }
    ItemEquipWidget* cell = nullptr;
    // Loops just to pass over missing pieces; the first one found fills the cell and ends the
    // loop, so a call shows at most one reward.
    while (cell == nullptr && !_equipmentArrList.empty()) {
        const int uid = _equipmentArrList.front();
        _equipmentArrList.erase(_equipmentArrList.begin());
        const GameModule::EquipmentStructInfo* record = equipmentModule->GetEquipmentInfoDic().Find(uid);
        if (record == nullptr) {
            // A piece merged or sold since it was cached: leave it out and show the rest.
            engine::log::Warning("reward popup: equipment uid {} is no longer owned; skipped", uid);
            continue;
        }
        cell = GetItem();
        if (cell == nullptr) {
            return;
        }
        // Set before the cell is shown, because showing it starts the animation whose end runs
        // this callback.
        cell->InitCallBack([this] { UpdateRewardList(); });
        cell->ShowItemData(*record, true);
    }
    // Props wait until no piece was shown in this call, so the last piece finishes its animation
    // before the first prop appears.
    if (cell == nullptr && !_propInfoDic.empty()) {
        const auto [id, count] = _propInfoDic.front();
        _propInfoDic.erase(_propInfoDic.begin());
        cell = GetItem();
        if (cell == nullptr) {
            return;
        }
        cell->InitCallBack([this] { UpdateRewardList(); });
        cell->ShowPropItemData(id, static_cast<int>(count));
    }
    if (cell != nullptr) {
        PlaceContent();
    }
}

ItemEquipWidget* PropRewardView::GetItem() {
    ItemEquipWidget* cell = nullptr;
    if (!FreePool.empty()) {
        cell = FreePool.front();
        FreePool.erase(FreePool.begin());
        cell->Show(true);
    } else {
        cell = CreateWidgetByResPath<ItemEquipWidget>(
            ItemEquipWidget::kEffectLayout, m_rect_GetItem == nullptr ? nullptr : m_rect_GetItem->Owner());
        if (cell == nullptr) {
            return nullptr;
        }
        // Needed once per cell, as pooled cells come back to this view alone.
        cell->SetWearTagEnable(false);
    }
    // Rows of four from the top, the content growing as rows are added; full rows are narrower than
    // the widest visible area, so they are centred in it.
    const int index = static_cast<int>(UsedPool.size());
    UsedPool.push_back(cell);
    const int row = index / kCellsPerRow;
    const int column = index % kCellsPerRow;
    // Four cells take 500, so a view 520 wide leaves a margin of 10 on each side; narrower views
    // get 0 instead of a negative margin.
    const float margin =
        std::max(0.0f, (VisibleWidth() - static_cast<float>(kCellsPerRow) * kCellSize) * 0.5f);
    if (engine::RectTransform* rect = cell->transform()) {
        rect->SetAnchorMin({0.0f, 1.0f});
        rect->SetAnchorMax({0.0f, 1.0f});
        // The half cell gives the centre, and y is negative because the anchor is the top edge.
        // Index 5 is row 1, column 1: x is the margin plus 187.5 and y is -187.5.
        rect->SetAnchoredPosition({margin + (static_cast<float>(column) + 0.5f) * kCellSize,
                                   -(static_cast<float>(row) + 0.5f) * kCellSize});
    }
    if (m_rect_GetItem != nullptr) {
        // The height counts whole rows, so the fifth cell, index 4, raises it from 125 to 250.
        m_rect_GetItem->SetSizeDelta(
            {m_rect_GetItem->SizeDelta().x, static_cast<float>(row + 1) * kCellSize});
    }
    return cell;
}

void PropRewardView::Close() {
    // Passes the full prop list, including props whose cells had not yet appeared.
    if (const auto& fly = GameModule::Links().flyProps) {
        fly(propInfoDic, false);
    }
    equipmentModule->ClearCacheInfo();
    // The qualified call runs the base close; an unqualified one would call this override again.
    UIWindow::Close();
    GameModule::ModuleCenter::Instance().PlayerModule().TryShowLevelUpView();
}

} // namespace GameUI
