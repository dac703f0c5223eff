/*
 * Draws one item cell of a dialog as either a piece of equipment or a counted prop, and reports
 * presses on it. OnAwake binds the parts and hooks the background's button, and the first OnEnable
 * remembers the layout's icon as a fallback. SetItemData then stores the id and type, finds the
 * record and hands it to ShowEquipmentData or ShowPropItemData. A cell can be redrawn for another
 * item, so both draw methods also reset parts that the other one shows.
 */
#include "ui/core/EquipmentItem.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationText.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBindings.h"

#include <string>

namespace {

// The grade frame and grade text sit below GradeObj, so switching that one object off hides both;
// the other parts are direct children of the cell.
constexpr ItemCellPaths kPaths{
    .bgQuality = "BgImg",
    .itemIcon = "ItemIcon",
    .gradeFrame = "GradeObj/GradeBg",
    .posBg = "PosBg",
    .posIcon = "PosIcon",
    .gradeValue = "GradeObj/GradeTxt",
    .level = "LevelTxt",
    .count = "CountTxt",
    .name = "NameTxt",
    .super = "Super",
    .grade = "GradeObj",
    .wearTag = "WearTagObj",
    .synTag = "SynTagObj",
    .mask = "MaskObj",
    .maskGrade = "MaskGradeObj",
    .maskPos = "MaskPosObj",
    .selected = "SelTagObj",
    .locked = "LockTagObj",
};

} // namespace

void ShowItemNameAndDesc(int id, engine::Text* name, engine::Text* desc) {
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(id);
    if (row == nullptr) {
        return;
    }
    if (name != nullptr) {
        LocalizationExtensoin::SetLocalText(*name, row->Name, GameConfig::Enum::TextSheet::Common);
    }
    if (desc != nullptr) {
        LocalizationExtensoin::SetLocalText(*desc, row->Desc, GameConfig::Enum::TextSheet::Common);
    }
}

const UIChildren<EquipmentItem>& EquipmentItem::BoundChildren() {
    static const UIChildren<EquipmentItem> children =
        ItemCell::Children<EquipmentItem>(&EquipmentItem::parts, kPaths);
    return children;
}

std::unique_ptr<engine::Component> EquipmentItem::FromSettings(const nlohmann::json&) {
    return std::make_unique<EquipmentItem>();
}

void EquipmentItem::DeclareBindings() {
    UIBindings::DeclareCell<EquipmentItem>();
    // The cell's own layout is one place of a cell: the check of placed cells covers its parts.
    UIBindings::Declare({"EquipmentItem", kLayout, {}});
}

void EquipmentItem::OnAwake() {
    // Binding has to come first: the background used below is read from a part that Bind fills.
    UIBindings::Bind(*this, Owner());
    // The quality background takes the cell's presses; a cell inside a bigger button (a shop good)
    // has no button of its own and leaves them to that one.
    engine::UiImage* background = parts.bgQuality.Get();
    if (auto* click = background == nullptr ? nullptr : background->Owner()->GetComponent<engine::Button>()) {
        click->OnClick().AddListener([this] { Click(); });
    }
}

void EquipmentItem::OnEnable() {
    // Taken only once, because by a later enable the icon may already show an item's sprite, which
    // would then become the fallback.
    if (oriSpriteTaken) {
        return;
    }
    oriSpriteTaken = true;
    if (engine::UiImage* icon = parts.itemIcon.Get()) {
        oriSprite = icon->GetSprite();
    }
}

void EquipmentItem::OnDestroy() {
    OnItemClickEvent.RemoveAllListeners();
}

// Each call with a callback adds a listener beside the earlier ones, so a cell that is set up
// again needs ClearEvent first, or one press calls both.
std::uint64_t EquipmentItem::Init(EquipmentItemClick itemClick) {
    equipmentModule = &GameModule::ModuleCenter::Instance().EquipmentModule();
    if (!itemClick) {
        return 0;
    }
    return OnItemClickEvent.AddListener(
        [click = std::move(itemClick)](int uid, EquipmentItemType type, glm::vec3 at) {
            click(uid, type, at);
        });
}

// Zero is also what Init gives for an empty callback, so handing that key back removes the
// listeners of other callers too.
void EquipmentItem::ClearEvent(std::uint64_t key) {
    if (key == 0) {
        OnItemClickEvent.RemoveAllListeners();
    } else {
        OnItemClickEvent.RemoveListener(key);
    }
}

void EquipmentItem::Click() {
    OnItemClickEvent.Invoke(itemID, itemType, Owner()->Position());
}

// The id and type are stored before the lookup. When it finds nothing, the cell keeps its previous
// look while presses report the new id.
void EquipmentItem::SetItemData(int ID, EquipmentItemType type) {
    itemID = ID;
    itemType = type;
    GameModule::EquipmentModule& equipment = equipmentModule != nullptr
                                                 ? *equipmentModule
                                                 : GameModule::ModuleCenter::Instance().EquipmentModule();
    switch (type) {
    case EquipmentItemType::Equipment:
        if (const auto* record = equipment.GetEquipmentInfoDic().Find(ID)) {
            ShowEquipmentData(*record);
        }
        break;
    case EquipmentItemType::Material:
        if (const int owned = GameModule::EquipmentHelper::GetPropCount(ID); owned > 0) {
            ShowPropItemData(ID, owned);
        }
        break;
    case EquipmentItemType::OneMat:
        // The entry's key stays in itemID for the click, while the prop id inside the entry is
        // what gets drawn: key 40 holding prop 7 draws prop 7, and a press reports 40.
        if (const auto it = equipment.GetOneMatInfoDic().find(ID); it != equipment.GetOneMatInfoDic().end()) {
            ShowPropItemData(it->second.ID, 1);
        }
        break;
    }
}

void EquipmentItem::ShowEquipmentData(const GameModule::EquipmentStructInfo& info) {
    using namespace ItemCell;
    showEquip = true;
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(info.ID);
    const auto* quality = GameModule::EquipmentHelper::GetQualityShowInfo(info.Quality);
    if (engine::UiImage* icon = parts.itemIcon.Get()) {
        auto sprite =
            EquipSprite(std::to_string(GameModule::EquipmentHelper::GetIconID(info.ID, info.Quality)));
        // When the atlas has no such icon, the layout's own goes back in, so a redrawn cell does
        // not keep the last item's picture.
        icon->SetSprite(sprite != nullptr ? std::move(sprite) : oriSprite);
    }
    // A missing quality entry counts as grade 0, which hides the grade object below; a Grade of 2
    // shows it with "2".
    const int grade = quality == nullptr ? 0 : quality->Grade;
    if (quality != nullptr) {
        ItemCell::SetSprite(parts.bgQuality, quality->BgSource);
        ItemCell::SetSprite(parts.gradeFrame, quality->GradeSource);
        ItemCell::SetSprite(parts.posBg, quality->MarkerBgSource);
    }
    SetActive(parts.grade, grade > 0);
    SetText(parts.gradeValue, std::to_string(grade));
    SetActive(parts.super, row != nullptr && row->PropType == GameModule::PropType::EquipmentS);
    SetActive(parts.posBg, true);
    SetActive(parts.posIcon, true);
    if (row != nullptr) {
        ItemCell::SetSprite(parts.posIcon, GameModule::EquipmentHelper::GetMarkerID(row->BackpackType));
        SetActive(parts.wearTag, GameModule::EquipmentHelper::ShowWearTag(row->BackpackType, info.Quality));
    }
    SetText(parts.level, "Lv." + std::to_string(info.Level));
    SetName(parts.name, info.ID);
    SetActive(parts.count, false);
    SetActive(parts.synTag, false);
}

void EquipmentItem::ShowPropItemData(int ID, int Count) {
    using namespace ItemCell;
    showEquip = false;
    if (auto sprite = EquipSprite(std::to_string(ID)); sprite != nullptr && parts.itemIcon.Get() != nullptr) {
        parts.itemIcon.Get()->SetSprite(std::move(sprite));
    }
    SetActive(parts.posBg, false);
    SetActive(parts.posIcon, false);
    if (const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(ID)) {
        ItemCell::SetSprite(parts.bgQuality, row->BgSource);
    }
    SetActive(parts.grade, false);
    SetActive(parts.super, false);
    // Emptied rather than switched off, because ShowEquipmentData only writes the level text and
    // would not switch the part on again.
    SetText(parts.level, {});
    SetName(parts.name, ID);
    SetActive(parts.count, true);
    SetText(parts.count, CountText(Count));
    SetActive(parts.synTag, false);
    SetActive(parts.wearTag, false);
}

void EquipmentItem::SetSynState(SynItemState state, bool withCount) {
    // showEquip comes from the last draw, so set the state after the item data; a later draw also
    // switches the synTag part off again.
    ItemCell::SetSynState(parts, state, withCount, showEquip, true);
}

void EquipmentItem::SetNameShown(bool shown) {
    ItemCell::SetActive(parts.name, shown);
}
