#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameUI {

// Offers to carry on the battle that was interrupted; the player must accept or decline.
class ResumeBattleView : public UIWindow {
public:
    static const UIChildren<ResumeBattleView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnVisible() override;

    // The popup queue's continuation, run when the player declines.
    void InitPopupCallBack(std::function<void()> callBack) { _popupCallBack = std::move(callBack); }
    void OnConfirmClick();
    void OnCloseClick();

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Button* m_btn_Confirm = nullptr;
    engine::Text* m_text_btnConfirm = nullptr;
    engine::Button* m_btn_Cancel = nullptr;
    engine::Text* m_text_btnCancel = nullptr;

private:
    std::function<void()> _popupCallBack;
};

} // namespace GameUI
