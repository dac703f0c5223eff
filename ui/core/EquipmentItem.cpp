#include "ui/core/EquipmentItem.h"

#include "engine/core/Log.h"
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

engine::Handle<engine::SceneObject> ObjectOf(engine::SceneObject& root, const std::string& path) {
    return engine::Handle<engine::SceneObject>(root.Find(path));
}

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

std::unique_ptr<engine::Component> EquipmentItem::FromSettings(const nlohmann::json& settings) {
    auto item = std::make_unique<EquipmentItem>();
    if (!settings.is_object()) {
        return item;
    }
    for (const char* name : kPartNames) {
        if (auto it = settings.find(name); it != settings.end()) {
            if (!it->is_string()) {
                engine::log::Error("EquipmentItem: part {} is not a path", name);
                return nullptr;
            }
            item->partPaths[name] = it->get<std::string>();
        }
    }
    return item;
}

void EquipmentItem::DeclareBindings() {
    UIBindings::Declare({"EquipmentItem",
                         kLayout,
                         {{"BgImg", BindKind::Button},
                          {"ItemIcon", BindKind::Image},
                          {"GradeObj/GradeBg", BindKind::Image},
                          {"GradeObj/GradeTxt", BindKind::Text},
                          {"PosBg", BindKind::Image},
                          {"PosIcon", BindKind::Image},
                          {"LevelTxt", BindKind::Text},
                          {"CountTxt", BindKind::Text},
                          {"NameTxt", BindKind::Text}}});
}

void EquipmentItem::OnAwake() {
    engine::SceneObject* root = Owner();
    const auto path = [this](const char* name) {
        const auto it = partPaths.find(name);
        return it == partPaths.end() ? std::string() : it->second;
    };
    const auto image = [&](const char* name) {
        const std::string at = path(name);
        return at.empty() ? engine::Handle<engine::UiImage>{}
                          : GameUITool::ChildPart<engine::UiImage>(*root, at);
    };
    const auto text = [&](const char* name) {
        const std::string at = path(name);
        return at.empty() ? engine::Handle<engine::Text>{} : GameUITool::ChildPart<engine::Text>(*root, at);
    };
    const auto object = [&](const char* name) {
        const std::string at = path(name);
        return at.empty() ? engine::Handle<engine::SceneObject>{} : ObjectOf(*root, at);
    };
    parts.bgQuality = image("BgImg");
    parts.itemIcon = image("ItemIcon");
    parts.gradeFrame = image("GradeBg");
    parts.super = object("Super");
    parts.posBg = image("PosBg");
    parts.posIcon = image("PosIcon");
    parts.grade = object("GradeObj");
    parts.wearTag = object("WearTagObj");
    parts.synTag = object("SynTagObj");
    parts.mask = object("MaskObj");
    parts.maskPos = object("MaskPosObj");
    parts.maskGrade = object("MaskGradeObj");
    parts.selected = object("SelTagObj");
    parts.locked = object("LockTagObj");
    parts.gradeValue = text("GradeTxt");
    parts.level = text("LevelTxt");
    parts.count = text("CountTxt");
    parts.name = text("NameTxt");
    button = object("ClickBtn");
    if (engine::SceneObject* pressed = button.Get()) {
        if (auto* click = pressed->GetComponent<engine::Button>()) {
            click->OnClick().AddListener([this] { Click(); });
        }
    }
}

void EquipmentItem::OnEnable() {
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
        icon->SetSprite(sprite != nullptr ? std::move(sprite) : oriSprite);
    }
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
    SetText(parts.level, {});
    SetName(parts.name, ID);
    SetActive(parts.count, true);
    SetText(parts.count, CountText(Count));
    SetActive(parts.synTag, false);
    SetActive(parts.wearTag, false);
}

void EquipmentItem::SetSynState(SynItemState state, bool withCount) {
    ItemCell::SetSynState(parts, state, withCount, showEquip, true);
}

void EquipmentItem::SetNameShown(bool shown) {
    ItemCell::SetActive(parts.name, shown);
}
