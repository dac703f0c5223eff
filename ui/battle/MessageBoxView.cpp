#include "ui/battle/MessageBoxView.h"

#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/GuideModule.h"
#include "shell/LocalizationText.h"
#include "ui/core/UIBindings.h"

namespace GameUI {

namespace {
constexpr const char* kTitle = "bgk/m_text_title";
constexpr const char* kContent = "bgk/m_text_content";
constexpr const char* kContinue = "m_btn_continue";
constexpr const char* kYes = "m_btn_continue/m_text_yes";
constexpr const char* kExit = "m_btn_exit";
constexpr const char* kNo = "m_btn_exit/m_text_no";

void SetUiText(engine::Text* text, const std::string& source) {
    if (text != nullptr) {
        LocalizationExtensoin::SetLocalText(*text, source, GameConfig::Enum::TextSheet::UI);
    }
}
} // namespace

engine::EventId ReSetCurrentGuideEvent() {
    return GameModule::GuideModule::ReSetCurrentGuideEvent;
}

void MessageBoxView::DeclareBindings() {
    UIBindings::DeclareWindow<MessageBoxView>({{kTitle, BindKind::Text},
                                               {kContent, BindKind::Text},
                                               {kContinue, BindKind::Button},
                                               {kYes, BindKind::Text},
                                               {kExit, BindKind::Button},
                                               {kNo, BindKind::Text}});
}

void MessageBoxView::OnScriptGenerator() {
    m_text_title = FindChildComponent<engine::Text>(kTitle);
    m_text_content = FindChildComponent<engine::Text>(kContent);
    m_btn_continue = FindChildComponent<engine::Button>(kContinue);
    m_text_yes = FindChildComponent<engine::Text>(kYes);
    m_btn_exit = FindChildComponent<engine::Button>(kExit);
    m_text_no = FindChildComponent<engine::Text>(kNo);
}

void MessageBoxView::OnRegisterEvent() {
    if (m_btn_continue != nullptr) {
        m_btn_continue->OnClick().AddListener(
            [this] {
                if (continueAction) {
                    continueAction();
                }
                Show(false);
            },
            Token());
    }
    if (m_btn_exit != nullptr) {
        m_btn_exit->OnClick().AddListener(
            [this] {
                engine::EventBus::Instance().Send(ReSetCurrentGuideEvent());
                if (exitAction) {
                    exitAction();
                }
                Show(false);
            },
            Token());
    }
}

void MessageBoxView::Display(Setting setting) {
    SetUiText(m_text_title, setting.titleStr);
    SetUiText(m_text_content, setting.contentStr);
    SetUiText(m_text_yes, setting.continueStr);
    SetUiText(m_text_no, setting.exitStr);
    continueAction = std::move(setting.ContinueAction);
    exitAction = std::move(setting.ExitAction);
}

} // namespace GameUI
