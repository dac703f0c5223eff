#include "ui/core/EquipmentItem.h"

#include "engine/assets/Assets.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "shell/LocalizationText.h"

#include <string>

namespace {
constexpr const char* kEquipAtlas = "SpriteAtlas/Icons/Equip";

template <typename T> T* ChildComponent(engine::SceneObject* root, const char* path) {
    engine::SceneObject* child = root == nullptr ? nullptr : root->Find(path);
    return child == nullptr ? nullptr : child->GetComponent<T>();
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

void EquipmentItem::Init(engine::SceneObject* root) {
    quality = ChildComponent<engine::UiImage>(root, kQuality);
    icon = ChildComponent<engine::UiImage>(root, kIcon);
    count = ChildComponent<engine::Text>(root, kCount);
}

void EquipmentItem::ShowIcon(int id, GameModule::PropQuality propQuality) {
    if (engine::UiImage* image = icon.Get()) {
        const int iconId = GameModule::EquipmentHelper::GetIconID(id, propQuality);
        image->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, std::to_string(iconId)));
    }
    if (engine::UiImage* frame = quality.Get()) {
        if (const auto* show = GameModule::EquipmentHelper::GetQualityShowInfo(propQuality)) {
            frame->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, show->BgSource));
        }
    }
}

void EquipmentItem::ShowPropItemData(int id, int amount) {
    ShowIcon(id, GameModule::PropQuality::White);
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(id);
    if (engine::UiImage* frame = quality.Get(); frame != nullptr && row != nullptr) {
        frame->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, row->BgSource));
    }
    if (engine::Text* text = count.Get()) {
        text->Owner()->SetActive(amount > 0);
        text->SetText("x" + std::to_string(amount));
    }
}

void EquipmentItem::ShowItemData(const GameModule::EquipmentStructInfo& record) {
    ShowIcon(record.ID, record.Quality);
    if (engine::Text* text = count.Get()) {
        text->Owner()->SetActive(true);
        text->SetText("Lv." + std::to_string(record.Level));
    }
}
