// The equipment merge window. In order: path helpers; bindings, events and creation; the list of pieces
// (building, filling cells, filtering by kind); the panel's stages and the chosen base piece and
// materials; merging one or all.

#include "ui/dialogs/EquipmentSyntheticView.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/EquipmentRows.h"
#include "ui/core/GameUITool.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/SynthesisViews.h"

#include <algorithm>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;
using GameModule::BackpackType;
using GameModule::EquipmentHelper;
using GameModule::MessageTip;

// Each prefix ends in a slash so that the helper of the same letter can append a child path
// directly. kF continues kP, because the filter panel hangs below the filter button inside the
// item panel.
constexpr const char* kS = "Main/CenterPanel/SyntheticPanel/";
constexpr const char* kC = "Main/CenterPanel/SyntheticPanel/InfoPanel/ViewPort/Content/";
constexpr const char* kP = "Main/CenterPanel/m_tf_ItemPanel/";
constexpr const char* kF = "Main/CenterPanel/m_tf_ItemPanel/m_btn_Filter/m_go_FilterPanel/";
constexpr const char* kT = "Main/TopPanel/";
// Indexed by BackpackType in OnFilterClick, so the order has to agree with that enum and with the
// button order bound to m_btn_Slots: index 0 is the weapons button, index 5 the shoes. Moving one
// entry alone would put the wrong name on the filter button.
constexpr std::array<const char*, 6> kSlotNames = {"武器", "衣服", "项链", "腰带", "手套", "鞋子"};
constexpr const char* kAllName = "全部";

// Joins by value into a new string: S("bg_di/m_go_MatOne") gives
// "Main/CenterPanel/SyntheticPanel/bg_di/m_go_MatOne".
std::string S(std::string_view path) {
    return kS + std::string(path);
}
std::string C(std::string_view path) {
    return kC + std::string(path);
}
std::string P(std::string_view path) {
    return kP + std::string(path);
}
std::string F(std::string_view path) {
    return kF + std::string(path);
}
std::string T(std::string_view path) {
    return kT + std::string(path);
}

GameModule::EquipmentModule& Equipment() {
    return GameModule::ModuleCenter::Instance().EquipmentModule();
}

using GameUITool::SetShown;

using GameUITool::SetText;

// Null passes through, so a child that was not bound becomes a null cell, which the callers test
// before use.
EquipmentItem* CellOf(engine::SceneObject* object) {
    return object == nullptr ? nullptr : object->GetComponent<EquipmentItem>();
}

} // namespace

// Rounds up to whole rows and adds one for the spacer: 11 entries give (11 + 4) / 5 = 3 item rows
// and 4 in all, while 10 entries give 2 and 3. Zero is handled apart because the formula would
// leave a lone spacer in an empty list.
int EquipmentSyntheticView::RowCount(std::size_t n) {
    return n == 0 ? 0 : static_cast<int>((n + ItemCountPerRow - 1) / ItemCountPerRow) + 1;
}

const UIChildren<EquipmentSyntheticView>& EquipmentSyntheticView::BoundChildren() {
    using View = EquipmentSyntheticView;
    // Built on the first call and kept for the life of the program; later calls return the same
    // table. The row and spacer templates are listed twice, once as a child of this window and
    // once with the children of their own row type.
    static const UIChildren<View> children{
        {S("bg_di/dizuo01/m_go_GetItemEffect"), &View::m_go_GetItemEffect},
        {S("bg_di/dizuo01/m_text_Tip"), &View::m_text_Tip},
        {S("bg_di/m_go_MatTwo"), &View::m_go_MatTwo},
        {S("bg_di/m_go_MatOne"), &View::m_go_MatOne},
        {S("CellBase/m_tf_BaseItem"), &View::m_tf_BaseItem, BindKind::Rect},
        {S("CellGet/m_tf_GetItem"), &View::m_tf_GetItem, BindKind::Rect},
        {UIIndexed{S("CellMatPanel/m_tf_MatItem{}"), 1}, &View::m_tf_MatItem, BindKind::Rect},
        {UIIndexed{S("CellMatPanel/m_tf_MatItem{}/m_tf_MatBgItem{}"), 1}, &View::m_tf_MatBgItem,
         BindKind::Rect},
        {UIIndexed{S("CellMatPanel/m_tf_MatItem{}/m_tf_MatFillItem{}"), 1}, &View::m_tf_MatFillItem,
         BindKind::Rect},
        {C("m_go_StnLevelInfo"), &View::m_go_StnLevelInfo},
        {C("m_go_StnLevelInfo/m_text_LevelDesc"), &View::preview, &SynthesisPreview::levelDesc},
        {C("m_go_StnLevelInfo/m_text_LevelBase"), &View::preview, &SynthesisPreview::levelBase},
        {C("m_go_StnLevelInfo/m_text_LevelGet"), &View::preview, &SynthesisPreview::levelGet},
        {C("m_go_SynAttributeInfo"), &View::m_go_SynAttributeInfo},
        {C("m_go_SynAttributeInfo/m_text_AttrDesc"), &View::preview, &SynthesisPreview::attrDesc},
        {C("m_go_SynAttributeInfo/m_text_AttrBase"), &View::preview, &SynthesisPreview::attrBase},
        {C("m_go_SynAttributeInfo/m_text_AttrGet"), &View::preview, &SynthesisPreview::attrGet},
        {C("m_text_SynEntryInfo"), &View::preview, &SynthesisPreview::entry},
        {S("InfoPanel/m_text_InfoTip"), &View::m_text_InfoTip},
        {"Main/CenterPanel/m_tf_ItemPanel", &View::m_tf_ItemPanel, BindKind::ListView},
        {P("Viewport/Content/") + kRowTemplate, BindKind::Rect},
        {P("Viewport/Content/") + kRowTemplate, ItemRowEquipWidget::BoundChildren()},
        {P("Viewport/Content/") + kIntervalTemplate, BindKind::Rect},
        {P("Viewport/Content/") + kIntervalTemplate, EquipmentIntervalItem::BoundChildren()},
        {P("m_btn_Filter"), &View::m_btn_Filter},
        {P("m_btn_Filter/m_text_FilterBtn"), &View::m_text_FilterBtn},
        {P("m_btn_Filter/m_go_FilterPanel"), &View::m_go_FilterPanel},
        {F("m_btn_FilterMask"), &View::m_btn_FilterMask},
        {F("m_btn_All"), &View::m_btn_All},
        {F("m_btn_All/m_text_btn"), &View::m_text_btn},
        {std::array<std::string, 6>{F("m_btn_Weapons"), F("m_btn_Clothes"), F("m_btn_Necklace"),
                                    F("m_btn_Belt"), F("m_btn_Glove"), F("m_btn_Shose")},
         &View::m_btn_Slots},
        {P("m_btn_SynOneClick"), &View::m_btn_SynOneClick},
        {P("m_btn_SynOneClick/m_text_SynOneClickBtn"), &View::m_text_SynOneClickBtn},
        {T("m_btn_Synthetic"), &View::m_btn_Synthetic},
        {T("m_btn_Synthetic/m_text_SyntheticBtn"), &View::m_text_SyntheticBtn},
        {T("m_btn_Back"), &View::m_btn_Back},
    };
    return children;
}

void EquipmentSyntheticView::DeclareBindings() {
    UIBindings::DeclareWindow<EquipmentSyntheticView>();
}

void EquipmentSyntheticView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// Connects the buttons to their handlers under this window's Token(). A button that is null is
// skipped, so a layout without it still opens.
void EquipmentSyntheticView::OnRegisterEvent() {
    const auto on = [this](engine::Button* button, std::function<void()> handler) {
        if (button != nullptr) {
            button->OnClick().AddListener(std::move(handler), Token());
        }
    };
    on(m_btn_Back, [this] { Close(); });
    on(m_btn_Synthetic, [this] { OnSyntheticClick(); });
    on(m_btn_SynOneClick, [this] { OnSynOneClick(); });
    // The filter panel is only shown or hidden here; the current filter changes in OnFilterClick
    // and OnAllClick, so closing through the mask keeps it.
    on(m_btn_Filter, [this] { SetShown(m_go_FilterPanel, true); });
    on(m_btn_FilterMask, [this] { SetShown(m_go_FilterPanel, false); });
    on(m_btn_All, [this] { OnAllClick(); });
    // The button's position is its BackpackType. The index is captured by value because the
    // handler runs long after the loop variable is gone.
    for (std::size_t i = 0; i < m_btn_Slots.size(); ++i) {
        on(m_btn_Slots[i], [this, i] { OnFilterClick(static_cast<BackpackType>(i)); });
    }
}

void EquipmentSyntheticView::OnCreate() {
    // Shared by the base cell and the material fill cells, so a click on a placed piece takes the
    // same path as a click in the list. The result and background cells get a null handler because
    // they only display.
    const EquipmentItemClick click = [this](int UID, EquipmentItemType type, glm::vec3) {
        OnItemClick(UID, type);
    };
    baseItemScript = CellOf(m_tf_BaseItem);
    getItemScript = CellOf(m_tf_GetItem);
    if (baseItemScript != nullptr) {
        baseItemScript->Init(click);
    }
    if (getItemScript != nullptr) {
        getItemScript->Init(nullptr);
    }
    for (int slot = 0; slot < kMatSlots; ++slot) {
        matBgItemArr[slot] = CellOf(m_tf_MatBgItem[slot]);
        matFillItemArr[slot] = CellOf(m_tf_MatFillItem[slot]);
        // The material slots sit too close for names.
        if (matBgItemArr[slot] != nullptr) {
            matBgItemArr[slot]->Init(nullptr);
            matBgItemArr[slot]->SetNameShown(false);
        }
        if (matFillItemArr[slot] != nullptr) {
            matFillItemArr[slot]->Init(click);
            matFillItemArr[slot]->SetNameShown(false);
        }
    }
    listView = m_tf_ItemPanel == nullptr ? nullptr : m_tf_ItemPanel->GetComponent<engine::ListView>();
    if (listView != nullptr) {
        // The list starts with zero items, since the callback reads listItemInfoArray, which is
        // still empty here. ShowList sets the real count once BuildFullList has filled it.
        listView->Init(0,
                       [this](engine::ListView& list, int index) { return OnGetItemByIndex(list, index); });
    }
    BuildFullList();
    ShowList();
}

// Showing the window drops any base and materials left from before. The slot filter survives,
// because ClearPanel reads curFilterAll and curFilterType without resetting them.
void EquipmentSyntheticView::OnVisible() {
    SetShown(m_go_FilterPanel, false);
    ClearPanel();
}

void EquipmentSyntheticView::Close() {
    Equipment().ClearSynInfoDic();
    UIWindow::Close();
}

// Rebuilds both lists from what is owned: sorted pieces first, then one entry for each material
// unit under its temporary id. The result is unfiltered and has no selection marks, so a caller
// that wants a filter must apply it afterwards.
void EquipmentSyntheticView::BuildFullList() {
    GameModule::EquipmentModule& module = Equipment();
    module.RefreshSynInfoDic();
    std::vector<ListItemInfo> list;
    for (const int uid : EquipmentHelper::SortEquipmentItem(EquipmentHelper::GetEquipmentItemArray(false),
                                                            true, GameModule::SortType::Synthesisable)) {
        // The SynTip mark lasts only while no base is chosen; Filter replaces it once there is
        // one.
        list.push_back({uid, EquipmentItemType::Equipment,
                        module.IsSynable(uid) ? SynItemState::SynTip : SynItemState::Normal});
    }
    // Units start out locked because they can never be the base, only a material for one already
    // chosen.
    for (const auto& [tempUID, unit] : module.GetOneMatInfoDic()) {
        list.push_back({tempUID, EquipmentItemType::OneMat, SynItemState::Locked});
    }
    // The shown list takes a copy before the vector is moved into the base list; the other way
    // round it would be empty.
    listItemInfoArray = list;
    baseListItemInfoArray = std::move(list);
}

// Pushes the new row count first and then redraws, because an unchanged count can still hide
// changed entries, such as a new mark on one piece.
void EquipmentSyntheticView::ShowList() {
    if (listView != nullptr) {
        listView->SetItemCount(RowCount(listItemInfoArray.size()), true);
        listView->RefreshAllShownItems();
    }
}

// Translates a unit's temporary id into the id of its prop. An unknown id gives 0.
int EquipmentSyntheticView::OneMatProp(int tempUID) const {
    const auto& units = Equipment().GetOneMatInfoDic();
    const auto it = units.find(tempUID);
    return it == units.end() ? 0 : it->second.ID;
}

// Supplies the row for one index of the list view. The last index is the spacer and the ones
// before it are item rows; an index outside the range gives null.
engine::SceneObject* EquipmentSyntheticView::OnGetItemByIndex(engine::ListView& list, int index) {
    const int rows = RowCount(listItemInfoArray.size());
    if (index < 0 || index >= rows) {
        return nullptr;
    }
    bool fresh = false;
    if (index == rows - 1) {
        engine::SceneObject* spacer = list.NewItem(kIntervalTemplate);
        if (spacer != nullptr) {
            auto& interval = RowComponent<EquipmentIntervalItem>(*spacer, fresh);
            // Rows are reused, so the one-time setup runs only when RowComponent reports a new
            // one. The data below is written every time.
            if (fresh) {
                interval.Init();
            }
            interval.Refresh({});
        }
        return spacer;
    }
    engine::SceneObject* row = list.NewItem(kRowTemplate);
    if (row == nullptr) {
        return nullptr;
    }
    auto& cells = RowComponent<ItemRowEquipWidget>(*row, fresh);
    if (fresh) {
        cells.Init([this](int UID, EquipmentItemType type, glm::vec3) { OnItemClick(UID, type); }, *this);
    }
    for (std::size_t c = 0; c < cells.Items().size(); ++c) {
        ItemEquipWidget* cell = cells.Items()[c];
        // Position of the cell in the flat list. With 12 entries, row 2 covers 10 to 14: cells 0
        // and 1 show entries 10 and 11, and the other three are hidden. This needs the row widget
        // to have ItemCountPerRow cells.
        const std::size_t k = static_cast<std::size_t>(index) * ItemCountPerRow + c;
        cell->gameObject()->SetActive(k < listItemInfoArray.size());
        if (k >= listItemInfoArray.size()) {
            continue;
        }
        const ListItemInfo& info = listItemInfoArray[k];
        // A unit has no equipment record to look up, so it is drawn from its prop id with a count
        // of 1. The click still reports the temporary id, which tells equal units apart.
        if (info.Type == EquipmentItemType::OneMat) {
            cell->ShowItemData(OneMatProp(info.UID), 1, GameModule::PropQuality::White, 1, false);
        } else {
            cell->ShowItemData(info.UID, false);
        }
        cell->SetClickParam(info.UID, info.Type);
        cell->SetSynState(info.Stage, false);
    }
    return row;
}

// Reloads the data and shows the full list, which drops the current filter and marks. ClearPanel
// puts the filter back after calling this.
void EquipmentSyntheticView::Refresh() {
    ButtonExtension::SetButtonInteractable(m_btn_SynOneClick, EquipmentHelper::AnySynthesisable(true));
    BuildFullList();
    ShowList();
}

// Returns the window to the state with no base: selection, previews and material slots are emptied
// and the list is reloaded. It writes _curStage directly, so calling it from SetStage does not
// recurse.
void EquipmentSyntheticView::ClearPanel() {
    _curStage = SynStage::Free;
    // The base and the rule must be cleared before Filter runs below, because Matches reads both.
    // With baseUID at 0 each piece of the slot matches, and with no rule each unit stays locked.
    baseUID = 0;
    synCfg = nullptr;
    matID = 0;
    SetShown(m_tf_BaseItem, false);
    SetShown(m_tf_GetItem, false);
    SetShown(m_go_GetItemEffect, false);
    SetText(m_text_Tip, {});
    SetText(preview.entry, {});
    SetShown(m_go_StnLevelInfo, false);
    SetShown(m_go_SynAttributeInfo, false);
    if (m_text_InfoTip != nullptr) {
        m_text_InfoTip->Owner()->SetActive(true);
    }
    for (int slot = 0; slot < kMatSlots; ++slot) {
        SetShown(m_tf_MatItem[slot], false);
        SetShown(m_tf_MatFillItem[slot], false);
    }
    SetShown(m_go_MatOne, true);
    SetShown(m_go_MatTwo, false);
    matInfoArr = {};
    Refresh();
    // Refresh has just put back the unfiltered list, so a slot filter the player chose has to be
    // applied again.
    if (!curFilterAll) {
        Filter(curFilterType);
    }
}

// Records the new stage and runs what entering it requires. The previous stage is saved first
// because FillMat behaves differently depending on where it came from.
void EquipmentSyntheticView::SetStage(SynStage stage) {
    const SynStage last = _curStage;
    _curStage = stage;
    switch (stage) {
    case SynStage::Finish:
        Refresh();
        break;
    case SynStage::FillMat:
        // Only a newly chosen base narrows the list to its slot. Coming back after a material was
        // taken out keeps the list as it is, since Filter would wipe the Selected marks of the
        // materials still placed. curFilterType is left alone, so the player's own filter returns
        // with the Free stage.
        if (last == SynStage::Free) {
            if (const GameModule::EquipmentStructInfo* base = EquipmentHelper::GetItem(baseUID)) {
                Filter(EquipmentHelper::GetBackpackTypeByID(base->ID));
            }
        }
        break;
    case SynStage::Free:
        ClearPanel();
        break;
    case SynStage::Ready:
        break;
    }
}

// Takes a piece as the base if no base is set and a merge rule exists for its quality; otherwise
// nothing changes. It then fills the preview, the requirement text and the material slots.
void EquipmentSyntheticView::FillBaseItem(int uid) {
    if (_curStage != SynStage::Free) {
        return;
    }
    const GameModule::EquipmentStructInfo* base = EquipmentHelper::GetItem(uid);
    const auto* cfg = base == nullptr ? nullptr : EquipmentHelper::GetSynthesisCfg(base->Quality, true);
    if (cfg == nullptr) {
        return;
    }
    synCfg = cfg;
    Equipment().SynInfo = *base;
    // Has to be set before SetStage at the end, which looks the base up by this id and filters
    // against it.
    baseUID = uid;
    SetShown(m_tf_BaseItem, true);
    if (baseItemScript != nullptr) {
        baseItemScript->SetItemData(uid, EquipmentItemType::Equipment);
    }
    SetShown(m_tf_GetItem, true);
    if (getItemScript != nullptr) {
        // The result preview is the base itself, with the same id and level, shown at the quality
        // the rule leads to.
        getItemScript->ShowEquipmentData({uid, base->ID, base->Level, cfg->Quality});
    }
    SetShown(m_go_GetItemEffect, true);
    const BackpackType slot = EquipmentHelper::GetBackpackTypeByID(base->ID);
    // A rule marked Similar takes pieces like the base, so there is no prop id and 0 is stored.
    // Otherwise the prop depends on the base's slot and the material quality.
    matID = cfg->Similar ? 0 : EquipmentHelper::GetSynthesisMatID(slot, cfg->MatQuality);
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    const auto* matQuality = EquipmentHelper::GetQualityShowInfo(cfg->MatQuality);
    // The requirement names the base's own item for a Similar rule and the material prop for the
    // others. A name or quality that is not found becomes an empty string in the text.
    const auto* named = EquipmentHelper::GetItemConfigByID(cfg->Similar ? base->ID : matID);
    if (m_text_Tip != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(
            *m_text_Tip, "需求材料{0}x {1} {2}", TextSheet::UI,
            {std::to_string(cfg->MatCount),
             matQuality == nullptr ? std::string() : texts.GetText(matQuality->Name, TextSheet::Common),
             named == nullptr ? std::string() : texts.GetText(named->Name, TextSheet::Common)});
    }
    SetShown(m_go_StnLevelInfo, true);
    SetShown(m_go_SynAttributeInfo, true);
    preview.Show(base->ID, base->Level, base->Quality, cfg->Quality);
    if (m_text_InfoTip != nullptr) {
        m_text_InfoTip->Owner()->SetActive(false);
    }
    // Slots beyond the rule's count are hidden: with MatCount 1, slot 0 shows and slot 1 does not.
    // The fill cell stays hidden until a material is chosen, leaving the masked background cell to
    // show what is needed.
    for (int i = 0; i < kMatSlots; ++i) {
        const bool used = i < cfg->MatCount;
        SetShown(m_tf_MatItem[i], used);
        SetShown(m_tf_MatFillItem[i], false);
        EquipmentItem* needed = matBgItemArr[i];
        if (!used || needed == nullptr) {
            continue;
        }
        if (cfg->Similar) {
            needed->ShowEquipmentData({0, base->ID, 1, cfg->MatQuality});
        } else {
            needed->ShowPropItemData(matID, 1);
        }
        needed->SetSynState(SynItemState::Mask, false);
    }
    // The two backgrounds exclude each other, one drawn for a single material and one for two.
    SetShown(m_go_MatOne, cfg->MatCount == 1);
    SetShown(m_go_MatTwo, cfg->MatCount == 2);
    SetStage(SynStage::FillMat);
}

// Tells whether an entry can be used now. A unit needs a rule that takes props and must be the
// exact prop it asks for. A piece fits when there is no base yet, or when it is similar to the
// base under the rule.
bool EquipmentSyntheticView::Matches(const ListItemInfo& info) const {
    if (info.Type == EquipmentItemType::OneMat) {
        return synCfg != nullptr && !synCfg->Similar && OneMatProp(info.UID) == matID;
    }
    return baseUID == 0 ||
           (synCfg != nullptr && EquipmentHelper::SimilarEquipment(baseUID, info.UID, *synCfg));
}

// Rebuilds the shown list from the base list for one slot type, with usable entries ahead of the
// rest and units ahead of pieces in each half. Entries are copied, so the marks in the base list
// stay as they were built.
void EquipmentSyntheticView::Filter(BackpackType type) {
    std::vector<ListItemInfo> matchingUnits;
    std::vector<ListItemInfo> matchingPieces;
    std::vector<ListItemInfo> otherUnits;
    std::vector<ListItemInfo> otherPieces;
    for (ListItemInfo info : baseListItemInfoArray) {
        const BackpackType slot = info.Type == EquipmentItemType::OneMat
                                      ? EquipmentHelper::GetMatBackpack(OneMatProp(info.UID))
                                      : EquipmentHelper::GetBackpackTypeByUID(info.UID);
        if (slot != type) {
            continue;
        }
        // With a base chosen the merge hint no longer applies, so usable entries show as Normal.
        if (baseUID != 0) {
            info.Stage = SynItemState::Normal;
        }
        const bool unit = info.Type == EquipmentItemType::OneMat;
        if (Matches(info)) {
            (unit ? matchingUnits : matchingPieces).push_back(info);
            continue;
        }
        // The base piece is marked Selected rather than Locked, because a click on a Locked entry
        // is refused before the test that lets the player deselect it.
        info.Stage = !unit && info.UID == baseUID ? SynItemState::Selected : SynItemState::Locked;
        (unit ? otherUnits : otherPieces).push_back(info);
    }
    // Units go in each before the ones placed earlier.
    std::reverse(matchingUnits.begin(), matchingUnits.end());
    // Units found as 1, 2, 3 are listed as 3, 2, 1; pieces keep their sorted order.
    std::reverse(otherUnits.begin(), otherUnits.end());
    listItemInfoArray.clear();
    for (const auto* group : {&matchingUnits, &matchingPieces, &otherUnits, &otherPieces}) {
        listItemInfoArray.insert(listItemInfoArray.end(), group->begin(), group->end());
    }
    ShowList();
}

void EquipmentSyntheticView::OnFilterClick(BackpackType type) {
    curFilterAll = false;
    curFilterType = type;
    SetShown(m_go_FilterPanel, false);
    ShowFilterName(kSlotNames[static_cast<std::size_t>(type)]);
    Filter(type);
}

// Copies the base list as it was built, without going through Filter, so its original marks
// return.
void EquipmentSyntheticView::OnAllClick() {
    curFilterAll = true;
    listItemInfoArray = baseListItemInfoArray;
    SetShown(m_go_FilterPanel, false);
    ShowFilterName(kAllName);
    ShowList();
}

void EquipmentSyntheticView::ShowFilterName(std::string_view name) {
    if (m_text_FilterBtn != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_FilterBtn, name, TextSheet::UI);
    }
}

// Compares the type as well as the id, since a unit's temporary id and a piece's id are separate
// kinds of number. The pointer goes into listItemInfoArray and is valid only until that vector is
// rebuilt.
EquipmentSyntheticView::ListItemInfo* EquipmentSyntheticView::FindShown(int UID, EquipmentItemType type) {
    const auto it =
        std::find_if(listItemInfoArray.begin(), listItemInfoArray.end(),
                     [&](const ListItemInfo& info) { return info.UID == UID && info.Type == type; });
    return it == listItemInfoArray.end() ? nullptr : &*it;
}

// Changes the mark in the shown list only and redraws. The number of entries is the same, so the
// item count needs no update.
void EquipmentSyntheticView::SetEntryStage(const ListItemInfo& info, SynItemState stage) {
    if (ListItemInfo* shown = FindShown(info.UID, info.Type)) {
        shown->Stage = stage;
    }
    if (listView != nullptr) {
        listView->RefreshAllShownItems();
    }
}

// Handles a click from the list, the base cell or a fill cell. The tests run from refusals,
// through undoing a choice, to making a new one, and each step relies on the earlier ones having
// returned.
void EquipmentSyntheticView::OnItemClick(int UID, EquipmentItemType type) {
    // The fill cells are dialog cells: a unit reports itself as a material of its temporary id.
    ListItemInfo* found = FindShown(UID, type);
    if (found == nullptr) {
        return;
    }
    // A copy, because SetStage can rebuild the list and leave the found pointer dangling.
    const ListItemInfo info = *found;
    if (info.Stage == SynItemState::Locked) {
        GameModule::ModuleCenter::Instance().ShowMessageTip(MessageTip::SynLimit);
        return;
    }
    if (info.Type == EquipmentItemType::Equipment && EquipmentHelper::IsSynthesisQuality(info.UID)) {
        GameModule::ModuleCenter::Instance().ShowMessageTip(MessageTip::SynMax);
        return;
    }
    // Clicking the base again cancels the whole selection, placed materials included.
    if (info.Type == EquipmentItemType::Equipment && info.UID == baseUID) {
        SetStage(SynStage::Free);
        return;
    }
    // Clicking a placed material takes it out. This comes before the stage test so that it also
    // works in Ready, which then falls back to FillMat.
    for (int slot = 0; slot < kMatSlots; ++slot) {
        if (matInfoArr[slot].UID == info.UID && matInfoArr[slot].Type == info.Type) {
            matInfoArr[slot] = {};
            SetShown(m_tf_MatFillItem[slot], false);
            SetEntryStage(info, SynItemState::Normal);
            SetStage(SynStage::FillMat);
            return;
        }
    }
    // Without a base the first piece clicked becomes it, and a unit does nothing.
    if (_curStage == SynStage::Free) {
        if (info.Type == EquipmentItemType::Equipment) {
            FillBaseItem(info.UID);
        }
        return;
    }
    // In Ready a further material is ignored until one is taken out.
    if (_curStage != SynStage::FillMat || synCfg == nullptr || !Matches(info) || baseUID == 0) {
        return;
    }
    // Capped at kMatSlots so that the loop and the range below stay inside matInfoArr.
    const int needed = std::min(synCfg->MatCount, kMatSlots);
    // The first empty slot is used, so gaps are refilled: after slot 0 of two is emptied, the next
    // material goes to slot 0 while slot 1 keeps its own.
    for (int slot = 0; slot < needed; ++slot) {
        if (matInfoArr[slot].UID != 0) {
            continue;
        }
        matInfoArr[slot] = info;
        SetShown(m_tf_MatFillItem[slot], true);
        if (EquipmentItem* fill = matFillItemArr[slot]) {
            fill->SetItemData(info.UID, info.Type);
        }
        SetEntryStage(info, SynItemState::Selected);
        break;
    }
    // Only the slots the rule uses count, so a rule with one material is complete with slot 0
    // alone.
    const bool full = std::all_of(matInfoArr.begin(), matInfoArr.begin() + needed,
                                  [](const ListItemInfo& slot) { return slot.UID != 0; });
    if (full) {
        SetStage(SynStage::Ready);
    }
}

// Merges only from Ready; the earlier stages tell the player what is still to be chosen. The
// placed materials are split into piece ids and a count of units: two units give an empty list and
// a count of 2.
void EquipmentSyntheticView::OnSyntheticClick() {
    switch (_curStage) {
    case SynStage::Free:
        GameModule::ModuleCenter::Instance().ShowMessageTip(MessageTip::SynSelectBase);
        return;
    case SynStage::FillMat:
        GameModule::ModuleCenter::Instance().ShowMessageTip(MessageTip::SynSelectMat);
        return;
    case SynStage::Finish:
        return;
    case SynStage::Ready:
        break;
    }
    std::vector<int> UIDs;
    int units = 0;
    bool super = false;
    for (const ListItemInfo& slot : matInfoArr) {
        if (slot.UID == 0) {
            continue;
        }
        if (slot.Type == EquipmentItemType::OneMat) {
            // The first unit decides the prop id sent with the merge; Matches let in only units of
            // that same prop.
            matID = units == 0 ? OneMatProp(slot.UID) : matID;
            ++units;
            continue;
        }
        UIDs.push_back(slot.UID);
        const auto* row = EquipmentHelper::GetItemConfigByUID(slot.UID);
        // One material of type EquipmentS is enough to ask for confirmation. The base is not
        // tested, as it is not in matInfoArr.
        super = super || (row != nullptr && row->PropType == GameModule::PropType::EquipmentS);
    }
    if (!super) {
        Merge(std::move(UIDs), units);
        return;
    }
    if (auto* confirm = UIMgr::Instance().ShowWindow<SynthesisConfirmView>()) {
        // The ids are captured by value because the answer comes after this method has returned.
        // The base is read from the window when Merge runs.
        confirm->OnConfirm = [this, UIDs, units] { Merge(UIDs, units); };
        confirm->OnCancel = [] {};
    }
}

// Sends the merge to the equipment module. A refusal is logged and leaves the stage and the chosen
// materials untouched. With no units the prop id is sent as 0.
void EquipmentSyntheticView::Merge(std::vector<int> UIDs, int matCount) {
    const GameModule::ErrorCode result =
        Equipment().SyntheticEquipment(baseUID, UIDs, matCount > 0 ? matID : 0, matCount);
    if (result != GameModule::ErrorCode::Success) {
        engine::log::Error("merge of {} refused: error code {}", baseUID, static_cast<int>(result));
        return;
    }
    // Finish reloads the list and Free then clears the selection, so Finish never outlasts this
    // call. The result window opens last, over a panel that is already reset.
    SetStage(SynStage::Finish);
    SetStage(SynStage::Free);
    UIMgr::Instance().ShowWindow<EquipmentSyntheticResultView>();
}

// Merges in bulk through the module and ignores the current selection. On success the selection is
// dropped, since its pieces may have been used up; on failure the window stays as it was.
void EquipmentSyntheticView::OnSynOneClick() {
    if (Equipment().SyntheticEquipmentOneClick() != GameModule::ErrorCode::Success) {
        return;
    }
    Refresh();
    ClearPanel();
    UIMgr::Instance().ShowWindow<SynthesisOneClickView>();
}

} // namespace GameUI
