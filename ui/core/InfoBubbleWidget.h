#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include <functional>

namespace engine {
class Button;
class Text;
} // namespace engine

// The name-and-description bubble of an item, kept inside the area it is given; a tap anywhere
// dismisses it.
class InfoBubbleWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/InfoBubbleWidget";
    static const UIChildren<InfoBubbleWidget>& BoundChildren();
    static void DeclareBindings();

    // The caller has put the root at the anchor; the area is centred on the root parent's origin.
    void Init(float maxWidth, float maxHeight, int ID, std::function<void()> callBack);

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    engine::SceneObject* m_tf_PropGroup = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::Button* m_btn_Mask = nullptr;

private:
    std::function<void()> _callBack;
};
