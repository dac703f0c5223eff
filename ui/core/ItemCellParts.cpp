#include "ui/core/ItemCellParts.h"

#include "engine/assets/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "shell/LocalizationText.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIBindings.h"

namespace ItemCell {

namespace {
template <typename T> engine::Handle<T> Component(const UIWindowBase& widget, const char* path) {
    return *path == '\0' ? engine::Handle<T>{} : engine::Handle<T>(widget.FindChildComponent<T>(path));
}
engine::Handle<engine::SceneObject> Object(const UIWindowBase& widget, const char* path) {
    return *path == '\0' ? engine::Handle<engine::SceneObject>{}
                         : engine::Handle<engine::SceneObject>(widget.FindChild(path));
}
} // namespace

ItemCellParts Bind(const UIWindowBase& widget, const ItemCellPaths& paths) {
    ItemCellParts parts;
    parts.bgQuality = Component<engine::UiImage>(widget, paths.bgQuality);
    parts.itemIcon = Component<engine::UiImage>(widget, paths.itemIcon);
    parts.gradeFrame = Component<engine::UiImage>(widget, paths.gradeFrame);
    parts.posBg = Component<engine::UiImage>(widget, paths.posBg);
    parts.posIcon = Component<engine::UiImage>(widget, paths.posIcon);
    parts.gradeValue = Component<engine::Text>(widget, paths.gradeValue);
    parts.level = Component<engine::Text>(widget, paths.level);
    parts.count = Component<engine::Text>(widget, paths.count);
    parts.name = Component<engine::Text>(widget, paths.name);
    parts.super = Object(widget, paths.super);
    parts.grade = Object(widget, paths.grade);
    parts.wearTag = Object(widget, paths.wearTag);
    parts.synTag = Object(widget, paths.synTag);
    parts.mask = Object(widget, paths.mask);
    parts.maskGrade = Object(widget, paths.maskGrade);
    parts.maskPos = Object(widget, paths.maskPos);
    parts.selected = Object(widget, paths.selected);
    parts.locked = Object(widget, paths.locked);
    return parts;
}

std::vector<UIBinding> Bindings(const ItemCellPaths& paths) {
    const std::pair<const char*, BindKind> all[] = {
        {paths.bgQuality, BindKind::Image},  {paths.itemIcon, BindKind::Image},
        {paths.gradeFrame, BindKind::Image}, {paths.posBg, BindKind::Image},
        {paths.posIcon, BindKind::Image},    {paths.gradeValue, BindKind::Text},
        {paths.level, BindKind::Text},       {paths.count, BindKind::Text},
        {paths.name, BindKind::Text},        {paths.super, BindKind::Object},
        {paths.grade, BindKind::Object},     {paths.wearTag, BindKind::Object},
        {paths.synTag, BindKind::Object},    {paths.mask, BindKind::Object},
        {paths.maskGrade, BindKind::Object}, {paths.maskPos, BindKind::Object},
        {paths.selected, BindKind::Object},  {paths.locked, BindKind::Object},
    };
    std::vector<UIBinding> bindings;
    for (const auto& [path, kind] : all) {
        if (*path != '\0') {
            bindings.push_back({path, kind});
        }
    }
    return bindings;
}

std::shared_ptr<const engine::Sprite> EquipSprite(std::string_view name) {
    const auto atlas = engine::Assets::Instance().LoadAtlas(kEquipAtlas);
    const engine::Sprite* sprite = atlas == nullptr || name.empty() ? nullptr : atlas->Find(name);
    return sprite == nullptr ? nullptr : std::shared_ptr<const engine::Sprite>(atlas, sprite);
}

bool IsEquipment(int id) {
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(id);
    return row != nullptr && (row->PropType == GameModule::PropType::Equipment ||
                              row->PropType == GameModule::PropType::EquipmentS);
}

void SetActive(const engine::Handle<engine::SceneObject>& part, bool active) {
    if (engine::SceneObject* object = part.Get()) {
        object->SetActive(active);
    }
}

void SetActive(const engine::Handle<engine::UiImage>& part, bool active) {
    if (engine::UiImage* image = part.Get()) {
        image->Owner()->SetActive(active);
    }
}

void SetActive(const engine::Handle<engine::Text>& part, bool active) {
    if (engine::Text* text = part.Get()) {
        text->Owner()->SetActive(active);
    }
}

void SetText(const engine::Handle<engine::Text>& part, std::string text) {
    if (engine::Text* element = part.Get()) {
        element->SetText(std::move(text));
    }
}

void SetSprite(const engine::Handle<engine::UiImage>& part, std::string_view name, bool nativeSize) {
    engine::UiImage* image = part.Get();
    if (image == nullptr) {
        return;
    }
    if (auto sprite = EquipSprite(name)) {
        image->SetSprite(std::move(sprite));
        if (nativeSize) {
            image->SetNativeSize();
        }
    }
}

void SetName(const engine::Handle<engine::Text>& part, int id) {
    engine::Text* text = part.Get();
    if (text == nullptr) {
        return;
    }
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(id);
    LocalizationExtensoin::SetLocalText(*text,
                                        row == nullptr ? std::string_view{} : std::string_view(row->Name),
                                        GameConfig::Enum::TextSheet::Common);
}

std::string CountText(int count) {
    return "x " + GameUITool::GetSimpleNumber(static_cast<float>(count));
}

void SetGrade(ItemCellParts& parts, bool active, std::string_view source, int grade) {
    SetActive(parts.gradeFrame, active);
    SetText(parts.gradeValue, {});
    if (active) {
        SetSprite(parts.gradeFrame, source);
        SetText(parts.gradeValue, std::to_string(grade));
    }
}

void SetPosBg(ItemCellParts& parts, bool active, std::string_view bgSource) {
    SetActive(parts.posBg, active);
    if (active) {
        SetSprite(parts.posBg, bgSource);
    }
}

void SetMarker(ItemCellParts& parts, bool active, GameModule::BackpackType type) {
    SetActive(parts.posIcon, active);
    if (active) {
        SetSprite(parts.posIcon, GameModule::EquipmentHelper::GetMarkerID(type));
    }
}

void SetSynState(ItemCellParts& parts, SynItemState state, bool withCount, bool maskPos, bool maskGrade) {
    for (const auto* part : {&parts.wearTag, &parts.synTag, &parts.mask, &parts.maskPos, &parts.maskGrade,
                             &parts.selected, &parts.locked}) {
        SetActive(*part, false);
    }
    if (!withCount) {
        SetText(parts.count, {});
    }
    switch (state) {
    case SynItemState::SynTip:
        SetActive(parts.synTag, true);
        return;
    case SynItemState::Normal:
        return;
    case SynItemState::Locked:
        SetActive(parts.locked, true);
        break;
    case SynItemState::Selected:
        SetActive(parts.selected, true);
        break;
    case SynItemState::Mask:
        break;
    }
    SetActive(parts.mask, true);
    SetActive(parts.maskPos, maskPos);
    SetActive(parts.maskGrade, maskGrade);
}

} // namespace ItemCell
