#pragma once

#include "meta/LobbyConfig.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

namespace GameUI {

// A line of text that rises, waits and fades; taken from the window manager's tip pool and given
// back when it has played.
class MessageTipView : public UIWindow {
public:
    static const UIChildren<MessageTipView>& BoundChildren();
    static void DeclareBindings();

    ModalType GetModalType() const override { return ModalType::TransparentType; }
    void OnScriptGenerator() override;

    // The text of the tip's row, or nothing (the tip goes back to the pool) for an id without one.
    void Init(GameModule::MessageTip tip);
    void Init(const std::string& desc);
    void HideSef();

    engine::SceneObject* m_tf_Plane = nullptr;
    engine::Text* m_text_Title = nullptr;

private:
    void Paly();

    engine::CanvasGroup* canvasGroup = nullptr;
};

// Routes the modules' message tips to pooled tip windows.
void InstallMessageTips();

} // namespace GameUI
