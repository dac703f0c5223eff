#pragma once

#include "meta/EquipmentData.h"

#include "engine/scene/Handle.h"

namespace engine {
class SceneObject;
class Text;
class UiImage;
} // namespace engine

// The name and description of an item's row in its two labels; the labels keep their text when the
// item has no row.
void ShowItemNameAndDesc(int id, engine::Text* name, engine::Text* desc);

// An item cell's look on a layout object: the quality frame, the icon and the count below it.
// Children: "m_img_Quality", "m_img_Icon", "m_text_Count" (each optional).
class EquipmentItem {
public:
    static constexpr const char* kQuality = "m_img_Quality";
    static constexpr const char* kIcon = "m_img_Icon";
    static constexpr const char* kCount = "m_text_Count";

    void Init(engine::SceneObject* root);
    // A prop with its count ("x3"); a count of 0 or less hides the count.
    void ShowPropItemData(int id, int count);
    // An owned piece of equipment, at its quality, with its level.
    void ShowItemData(const GameModule::EquipmentStructInfo& record);

private:
    void ShowIcon(int id, GameModule::PropQuality quality);

    engine::Handle<engine::UiImage> quality;
    engine::Handle<engine::UiImage> icon;
    engine::Handle<engine::Text> count;
};
