/*
 * Sets the look of an item cell through its shared parts: sprites from the equipment atlas, texts,
 * and which marks are visible. The small setters resolve a handle at the call and do nothing when
 * it is empty, so the larger ones need not ask which parts a layout has. SetGrade, SetPosBg and
 * SetMarker switch a part and fill it only when shown, while SetSynState first clears the marks
 * and then puts up those of the new state.
 */
#include "ui/core/ItemCellParts.h"

#include "engine/assets/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "shell/LocalizationText.h"
#include "ui/core/GameUITool.h"

namespace ItemCell {

std::shared_ptr<const engine::Sprite> EquipSprite(std::string_view name) {
    const auto atlas = engine::Assets::Instance().LoadAtlas(kEquipAtlas);
    const engine::Sprite* sprite = atlas == nullptr || name.empty() ? nullptr : atlas->Find(name);
    // The returned pointer shares ownership with the atlas and points at a sprite inside it, so
    // the atlas stays alive as long as an image holds the sprite.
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
        // The size changes only along with a sprite that was found; otherwise both picture and
        // size stay.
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
    // The number is a part of its own and is not hidden with the frame, so it is emptied first or
    // an old grade would remain.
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
    // A cell may come from any earlier state, so all seven marks go off first. That includes the
    // wear tag, which no state turns back on.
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
    // Locked, Selected and Mask arrive here, as SynTip and Normal have returned. Selected with
    // `maskPos` true and `maskGrade` false leaves selected, mask and maskPos on.
    SetActive(parts.mask, true);
    SetActive(parts.maskPos, maskPos);
    SetActive(parts.maskGrade, maskGrade);
}

} // namespace ItemCell
