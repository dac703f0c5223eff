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
#include "ui/core/UIMgr.h"
#include "ui/lobby/EquipmentWearPanel.h"
#include "ui/lobby/MainLobbyView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace GameUI {

namespace {

using GameModule::BackpackType;
using GameModule::EquipmentHelper;

constexpr const char* kContent = "Viewport/Content";
constexpr const char* kTopPanelPath = "Viewport/Content/m_tf_TopPanel";
constexpr const char* kSyntheticPath = "Viewport/Content/m_tf_TopPanel/m_btn_Synthetic";
constexpr const char* kRowPath = "Viewport/Content/ItemRowEquipWidget";
constexpr const char* kIntervalPath = "Viewport/Content/EquipmentIntervalItem";
constexpr const char* kDrawingTitle = "图纸";
constexpr const char* kMaterialTitle = "通用合成材料";
constexpr int kMaxStepRows = 6;
constexpr glm::vec3 kBubbleOffset{0.0f, 50.0f, 0.0f};

} // namespace

void EquipmentWidget::DeclareBindings() {
    std::vector<UIBinding> bindings = {
        {"", BindKind::ListView},           {"", BindKind::ScrollRect},
        {kContent, BindKind::Rect},         {kTopPanelPath, BindKind::Rect},
        {kSyntheticPath, BindKind::Button}, {kIntervalPath + std::string("/Name/Label"), BindKind::Text}};
    for (const char* cell : ItemRowEquipWidget::ItemObjArr) {
        bindings.push_back({kRowPath + std::string("/") + cell + "/m_btn_ClickPanel", BindKind::Button});
    }
    const std::string panel = std::string(kTopPanelPath) + "/";
    for (int slot = 0; slot < EquipmentWearPanel::kSlotCount; ++slot) {
        const std::string at = panel + fmt::format(EquipmentWearPanel::kSlotFormat, slot);
        bindings.push_back({at + EquipmentWearPanel::kCell + "/m_btn_ClickPanel", BindKind::Button});
        bindings.push_back({at + EquipmentWearPanel::kUpgradeTag, BindKind::Image});
    }
    bindings.insert(bindings.end(),
                    {{panel + EquipmentWearPanel::kHPTxt, BindKind::Text},
                     {panel + EquipmentWearPanel::kDAMAGETxt, BindKind::Text},
                     {panel + EquipmentWearPanel::kSortBtn, BindKind::Button},
                     {panel + EquipmentWearPanel::kSortNameTxt, BindKind::Text},
                     {panel + EquipmentWearPanel::kSyntheticBtn + "/RedotRoot", BindKind::Rect},
                     {panel + EquipmentWearPanel::kHeroWeapon, BindKind::Image}});
    UIBindings::Declare({"EquipmentWidget", kLayoutPath, std::move(bindings)});
}

void EquipmentWidget::OnScriptGenerator() {
    m_tf_TopPanel = FindChild(kTopPanelPath);
    m_btn_Synthetic = FindChild(kSyntheticPath);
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
    const float bottom = panel->AnchorMin().y;
    panel->SetAnchorMin({0.5f, 0.5f});
    panel->SetAnchorMax({0.5f, 0.5f});
    panel->SetSizeDelta({std::abs(size.x), std::abs(size.y) * (1.0f - bottom)});
}

void EquipmentWidget::OnDestroy() {
    OnLeave();
}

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
    itemChange.Reset();
    lateHook.reset();
}

void EquipmentWidget::Init() {
    inited = true;
    RebuildList();
    listView = gameObject()->GetComponent<engine::ListView>();
    if (listView == nullptr) {
        engine::log::Error("equipment tab: the layout has no list view");
        return;
    }
    listView->Init(0, [this](engine::ListView& list, int index) { return OnGetItemByIndex(list, index); });
    engine::Routines::Start(
        [](EquipmentWidget* self) -> engine::Routine {
            engine::ListView* list = self->listView;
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
    equipmentUIDArray = EquipmentHelper::SortEquipmentItem(
        std::move(equipmentUIDArray), true, SortTypeList[static_cast<std::size_t>(curSortTypeIndex)]);
}

std::vector<EquipmentWidget::ListItemInfo> EquipmentWidget::GetListItemInfos() {
    std::vector<ListItemInfo> rows{{ListItemType::TopPanel, kTopPanel, 0, {}}};
    equipmentUIDArray = EquipmentHelper::GetEquipmentItemArray(true);
    SortEquipment();
    for (int r = 0; r < RowCount(equipmentUIDArray.size()); ++r) {
        rows.push_back({ListItemType::EquipmentItem, kRowTemplate, r, {}});
    }
    const auto group = [&rows](std::vector<int>& ids, BackpackType type, ListItemType rowType,
                               const char* title) {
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
    rows.push_back({ListItemType::Interval, kIntervalTemplate, 0, {}});
    return rows;
}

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
    engine::SceneObject* row = listView == nullptr ? nullptr : listView->ShownItem(1);
    engine::SceneObject* cell = row == nullptr ? nullptr : row->Find(ItemRowEquipWidget::ItemObjArr[0]);
    engine::SceneObject* first = cell == nullptr || cell->ChildCount() == 0 ? nullptr : cell->Child(0);
    if (first == nullptr) {
        engine::log::Error("装备页按钮获取失败");
        return nullptr;
    }
    return engine::RectOf(first);
}

void EquipmentWidget::OnItemClick(int UID, EquipmentItemType type, glm::vec3 pos) {
    if (type == EquipmentItemType::Equipment) {
        GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::Equipment, UID);
    } else if (type == EquipmentItemType::Material) {
        if (MainLobbyView* lobby = UIMgr::Instance().GetWindow<MainLobbyView>()) {
            lobby->ShowInfoBubble(pos, UID, nullptr, kBubbleOffset);
        }
    }
}

void EquipmentWidget::OnSortClick() {
    curSortTypeIndex = (curSortTypeIndex + 1) % static_cast<int>(SortTypeList.size());
    SortEquipment();
    if (listView != nullptr) {
        listView->RefreshAllShownItems();
    }
}

void EquipmentWidget::OnEquipmentChange(GameModule::EquipmentChange type) {
    switch (type) {
    case GameModule::EquipmentChange::AttributeChange:
        itemAttributeChange = true;
        break;
    case GameModule::EquipmentChange::ItemCountChange:
        itemCountChange = true;
        break;
    case GameModule::EquipmentChange::WearChange:
        moveToFirst = true;
        itemCountChange = true;
        break;
    }
}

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
    itemCountChange = false;
    itemAttributeChange = false;
    moveToFirst = false;
}

} // namespace GameUI
