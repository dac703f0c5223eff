#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

namespace engine {
class Text;
class UiImage;
} // namespace engine

// One icon of the flying-reward effect: a prop's icon, without its count.
class UIEffectItem : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/UIEffectItem";

    static const UIChildren<UIEffectItem>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void SetItemData(int propId, float count);

    // Which tip layer hosts the icon, as the effect's layer number.
    int effectLayer = 1;
    engine::UiImage* m_img_icon = nullptr;
    engine::Text* m_text_desc = nullptr;
};
