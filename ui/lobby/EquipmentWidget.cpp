/*
 * Builds the equipment tab as one scrolling list of mixed rows. RebuildList turns the module's
 * data into row descriptions, and the list view calls OnGetItemByIndex to turn a description into
 * a scene row, so the descriptions must be rebuilt before the list's item count is changed. Module
 * events only set flags, which OnLateUpdate acts on and clears. The event subscription and the
 * frame hook live from OnEnter to OnLeave, so each entry after the first rebuilds the list to
 * catch up.
 */
#include "ui/lobby/EquipmentWidget.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "meta/ModuleCenter.h"
#include "meta/ShowPropMgr.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "ui/core/EquipmentRows.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/EquipmentWearPanel.h"
#include "ui/lobby/MainLobbyView.h"

#include <algorithm>
#include <cmath>

namespace GameUI {

namespace {

using GameModule::BackpackType;
using GameModule::EquipmentHelper;

constexpr const char* kDrawingTitle = "图纸";
constexpr const char* kMaterialTitle = "通用合成材料";
// Upper bound for the opening animation in Init, which adds rows singly below this count and the
// rest together.
constexpr int kMaxStepRows = 6;

} // namespace

const UIChildren<EquipmentWidget>& EquipmentWidget::BoundChildren() {
    static const UIChildren<EquipmentWidget> children{
        {"", BindKind::ListView},
        {"", BindKind::ScrollRect},
        {"Viewport/Content", BindKind::Rect},
        {"Viewport/Content/m_tf_TopPanel", &EquipmentWidget::m_tf_TopPanel, BindKind::Rect},
        {"Viewport/Content/m_tf_TopPanel/m_btn_Synthetic", &EquipmentWidget::m_btn_Synthetic,
         BindKind::Button},
        {"Viewport/Content/m_tf_TopPanel", EquipmentWearPanel::BoundChildren()},
        {"Viewport/Content/ItemRowEquipWidget", ItemRowEquipWidget::BoundChildren()},
        {"Viewport/Content/EquipmentIntervalItem", EquipmentIntervalItem::BoundChildren()},
    };
    return children;
}

void EquipmentWidget::DeclareBindings() {
    UIBindings::Declare({"EquipmentWidget", kLayoutPath, UIBindings::Paths<EquipmentWidget>()});
}

void EquipmentWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// The panel template becomes a centred box as wide as the list and as tall as its share of it.
void EquipmentWidget::OnCreate() {
    engine::RectTransform* panel = m_tf_TopPanel == nullptr ? nullptr : engine::RectOf(m_tf_TopPanel);
    const engine::RectTransform* parent = m_tf_TopPanel == nullptr || m_tf_TopPanel->Parent() == nullptr
                                              ? nullptr
                                              : engine::RectOf(m_tf_TopPanel->Parent());
    if (panel == nullptr || parent == nullptr) {
        return;
    }
    const glm::vec2 size = parent->Size();
    // Read before the anchors are overwritten, since the height depends on it. In a 1000 by 1600
    // parent, a bottom anchor of 0.4 gives a panel of 1000 by 960.
    const float bottom = panel->AnchorMin().y;
    panel->SetAnchorMin({0.5f, 0.5f});
    panel->SetAnchorMax({0.5f, 0.5f});
    panel->SetSizeDelta({std::abs(size.x), std::abs(size.y) * (1.0f - bottom)});
}

void EquipmentWidget::OnDestroy() {
    OnLeave();
}

// The first entry sets up the list and starts its gradual fill. Later entries rebuild the rows and
// set the full count at once.
void EquipmentWidget::OnEnter(const ActionParam&, bool) {
    if (!inited) {
        Init();
    } else {
        RebuildList();
        if (listView != nullptr) {
            listView->SetItemCount(static_cast<int>(listItemInfos.size()), true);
        }
    }
    if (listView != nullptr) {
        listView->RefreshAllShownItems();
    }
    itemChange = engine::EventBus::Instance().Subscribe(
        GameEvents::ModuleEvent::Get().EquipmentOnItemChange,
        [this](GameModule::EquipmentChange type, int, BackpackType) { OnEquipmentChange(type); });
    lateHook =
        engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { OnLateUpdate(); });
    Show(true);
}

void EquipmentWidget::OnLeave() {
    // Dropping both stops events and frame updates from reaching a closed tab. OnDestroy comes
    // through here too, so it must be harmless to run twice.
    itemChange.Reset();
    lateHook.reset();
}

void EquipmentWidget::Init() {
    // Set before the list view is looked up, so a layout without one logs its error once and isn't
    // tried again on later entries.
    inited = true;
    RebuildList();
    listView = gameObject()->GetComponent<engine::ListView>();
    if (listView == nullptr) {
        engine::log::Error("equipment tab: the layout has no list view");
        return;
    }
    // Starts with no rows; the routine below raises the count.
    listView->Init(0, [this](engine::ListView& list, int index) { return OnGetItemByIndex(list, index); });
    engine::Routines::Start(
        [](EquipmentWidget* self) -> engine::Routine {
            engine::ListView* list = self->listView;
            // Shows the top panel alone while the lobby page slides in, then adds rows one per
            // fixed step to spread the cost of creating them. With 10 rows the count goes 1, 2, 3,
            // 4, 5, then 10.
            list->SetItemCount(1);
            co_await engine::WaitSeconds(GameDefine::LobbyDefine::PalenSlideTime);
            const int n = std::min(static_cast<int>(self->listItemInfos.size()), kMaxStepRows);
            for (int i = 2; i < n; ++i) {
                co_await engine::WaitFixedStep();
                list->SetItemCount(i);
            }
            list->SetItemCount(static_cast<int>(self->listItemInfos.size()));
        }(this),
        Token());
}

void EquipmentWidget::RebuildList() {
    listItemInfos = GetListItemInfos();
    ++rebuildCount;
}

void EquipmentWidget::SortEquipment() {
    // The array is moved into the helper and replaced by its result, so it must not be read in
    // between.
    equipmentUIDArray = EquipmentHelper::SortEquipmentItem(
        std::move(equipmentUIDArray), true, SortTypeList[static_cast<std::size_t>(curSortTypeIndex)]);
}

// Describes the rows from top to bottom and refills the three id arrays they draw from. Two
// equipment rows, one drawing row and no materials give six entries: panel, row 0, row 1, titled
// interval, drawing row 0, closing interval. Row numbers restart at 0 in each group because each
// indexes its own array.
std::vector<EquipmentWidget::ListItemInfo> EquipmentWidget::GetListItemInfos() {
    std::vector<ListItemInfo> rows{{ListItemType::TopPanel, kTopPanel, 0, {}}};
    equipmentUIDArray = EquipmentHelper::GetEquipmentItemArray(true);
    SortEquipment();
    for (int r = 0; r < RowCount(equipmentUIDArray.size()); ++r) {
        rows.push_back({ListItemType::EquipmentItem, kRowTemplate, r, {}});
    }
    const auto group = [&rows](std::vector<int>& ids, BackpackType type, ListItemType rowType,
                               const char* title) {
        // Assigned before the empty check, so a group that has run out also loses its old ids. An
        // empty group gets neither title nor rows.
        ids = EquipmentHelper::GetIDArrayByBackpackType(type);
        const int count = RowCount(ids.size());
        if (count == 0) {
            return;
        }
        rows.push_back({ListItemType::Interval, kIntervalTemplate, 0, title});
        for (int r = 0; r < count; ++r) {
            rows.push_back({rowType, kRowTemplate, r, {}});
        }
    };
    group(drawingIDArray, BackpackType::Drawing, ListItemType::DrawingItem, kDrawingTitle);
    group(materialIDArray, BackpackType::Material, ListItemType::MaterialItem, kMaterialTitle);
    // An untitled interval closes the list, so there are at least two entries even with no items.
    rows.push_back({ListItemType::Interval, kIntervalTemplate, 0, {}});
    return rows;
}

// Called by the list view for each row it needs. The index is checked against the current
// descriptions, and null means there is no row to show.
engine::SceneObject* EquipmentWidget::OnGetItemByIndex(engine::ListView& list, int index) {
    if (index < 0 || index >= static_cast<int>(listItemInfos.size())) {
        return nullptr;
    }
    const ListItemInfo info = listItemInfos[static_cast<std::size_t>(index)];
    engine::SceneObject* row = list.NewItem(info.TemplateName);
    if (row == nullptr) {
        return nullptr;
    }
    bool fresh = false;
    switch (info.Type) {
    case ListItemType::TopPanel: {
        auto& panel = RowComponent<EquipmentWearPanel>(*row, fresh);
        // Rows are reused, so Init runs just when the component is new to this row; repeating it
        // would add the click listeners again. The refresh below runs every time, because a reused
        // row may hold other data.
        if (fresh) {
            panel.Init([this](int, EquipmentItemType, glm::vec3) { OnSortClick(); }, *this, *this);
        }
        panel.Refresh();
        break;
    }
    case ListItemType::EquipmentItem:
    case ListItemType::DrawingItem:
    case ListItemType::MaterialItem: {
        auto& cells = RowComponent<ItemRowEquipWidget>(*row, fresh);
        if (fresh) {
            cells.Init(
                [this](int UID, EquipmentItemType type, glm::vec3 pos) { OnItemClick(UID, type, pos); },
                *this);
        }
        const std::vector<int>& ids = info.Type == ListItemType::EquipmentItem ? equipmentUIDArray
                                      : info.Type == ListItemType::DrawingItem ? drawingIDArray
                                                                               : materialIDArray;
        // Drawings and materials are both passed as Material, so a click on either opens the info
        // bubble in OnItemClick.
        cells.SetRowItem(info.SelfRowIndex, ids,
                         info.Type == ListItemType::EquipmentItem ? EquipmentItemType::Equipment
                                                                  : EquipmentItemType::Material);
        break;
    }
    case ListItemType::Interval: {
        auto& interval = RowComponent<EquipmentIntervalItem>(*row, fresh);
        if (fresh) {
            interval.Init();
        }
        interval.Refresh(info.IntName);
        break;
    }
    }
    // Index 1 is the first row under the top panel. The guide is triggered two frame ends later,
    // after this row has been returned to the list.
    if (index == 1) {
        engine::Routines::Start(
            []() -> engine::Routine {
                co_await engine::WaitEndOfFrame();
                co_await engine::WaitEndOfFrame();
                GameModule::ModuleCenter::Instance().GuideModule().TryTriggerEvnet(
                    GameModule::GuideModule::NavigateEquipmentID);
            }(),
            Token());
    }
    return row;
}

engine::RectTransform* EquipmentWidget::GetFirstItem() const {
    engine::RectTransform* first = FirstItem();
    if (first == nullptr) {
        engine::log::Error("装备页按钮获取失败");
    }
    return first;
}

// Walks from list row 1 to its first cell and that cell's first child. With no equipment, row 1 is
// an interval without item cells, so the result is null and GetFirstItem logs an error.
engine::RectTransform* EquipmentWidget::FirstItem() const {
    engine::SceneObject* row = listView == nullptr ? nullptr : listView->ShownItem(1);
    const auto* cells = row == nullptr ? nullptr : row->GetComponent<ItemRowEquipWidget>();
    engine::SceneObject* cell = cells == nullptr ? nullptr : cells->Cell(0);
    engine::SceneObject* first = cell == nullptr || cell->ChildCount() == 0 ? nullptr : cell->Child(0);
    return first == nullptr ? nullptr : engine::RectOf(first);
}

void EquipmentWidget::OnItemClick(int UID, EquipmentItemType type, glm::vec3 pos) {
    if (type == EquipmentItemType::Equipment) {
        GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::Equipment, UID);
    } else if (type == EquipmentItemType::Material) {
        // The bubble belongs to the main lobby window, so nothing is shown when that window can't
        // be found.
        if (MainLobbyView* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
            lobby->ShowInfoBubble(pos, UID, nullptr, kBubbleOffset);
        }
    }
}

void EquipmentWidget::OnSortClick() {
    // Steps to the next sort mode and wraps at the end: three modes would go 0, 1, 2, 0.
    curSortTypeIndex = (curSortTypeIndex + 1) % static_cast<int>(SortTypeList.size());
    // Sorting changes the order but not the number of rows, so the descriptions stay valid and a
    // refresh is enough to read the new order.
    SortEquipment();
    if (listView != nullptr) {
        listView->RefreshAllShownItems();
    }
}

// Only records what happened, so several changes in one frame cost a single rebuild and refresh in
// OnLateUpdate.
void EquipmentWidget::OnEquipmentChange(GameModule::EquipmentChange type) {
    switch (type) {
    case GameModule::EquipmentChange::AttributeChange:
        itemAttributeChange = true;
        break;
    case GameModule::EquipmentChange::ItemCountChange:
        itemCountChange = true;
        break;
    case GameModule::EquipmentChange::WearChange:
        // A wear change also counts as an item count change, which makes the late update rebuild
        // the rows before scrolling to the top.
        moveToFirst = true;
        itemCountChange = true;
        break;
    }
}

// The order matters: rows are rebuilt, the list gets the new count, the shown rows are redrawn,
// and then the list scrolls. An attribute change alone skips the rebuild because the set of rows
// is the same.
void EquipmentWidget::OnLateUpdate() {
    if (listView != nullptr) {
        if (itemCountChange) {
            RebuildList();
            listView->SetItemCount(static_cast<int>(listItemInfos.size()), true);
        }
        if (itemCountChange || itemAttributeChange) {
            listView->RefreshAllShownItems();
        }
        if (moveToFirst) {
            listView->ScrollToIndex(0, 0.0f);
        }
    }
    // Cleared even without a list view, so old requests don't pile up.
    itemCountChange = false;
    itemAttributeChange = false;
    moveToFirst = false;
}

} // namespace GameUI
