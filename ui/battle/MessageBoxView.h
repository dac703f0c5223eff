#pragma once

#include "engine/events/EventNames.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameUI {

// Sent by the box's exit: the tutorial drops its current guide group.
engine::EventId ReSetCurrentGuideEvent();

// A two-button confirmation box; it hides itself after either choice.
class MessageBoxView : public UIWindow {
public:
    struct Setting {
        // Source texts of the interface sheet.
        std::string titleStr;
        std::string contentStr;
        std::string continueStr;
        std::string exitStr;
        std::function<void()> ContinueAction;
        std::function<void()> ExitAction;
    };

    static const UIChildren<MessageBoxView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Battle/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    void Display(Setting setting);

    engine::Text* m_text_title = nullptr;
    engine::Text* m_text_content = nullptr;
    engine::Button* m_btn_continue = nullptr;
    engine::Text* m_text_yes = nullptr;
    engine::Button* m_btn_exit = nullptr;
    engine::Text* m_text_no = nullptr;

private:
    std::function<void()> continueAction;
    std::function<void()> exitAction;
};

} // namespace GameUI
