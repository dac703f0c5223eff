/*
 * Fills a two-button confirmation box and runs the caller's action for the button pressed. Display
 * stores the texts and both actions; the listeners added in OnRegisterEvent read those stored
 * actions at click time, so one registration serves later Display calls too. Each button runs its
 * action, if one was given, and then hides the box.
 */
#include "ui/battle/MessageBoxView.h"

#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/GuideModule.h"
#include "shell/LocalizationText.h"
#include "ui/core/UIBindings.h"

namespace GameUI {

namespace {

void SetUiText(engine::Text* text, const std::string& source) {
    if (text != nullptr) {
        LocalizationExtensoin::SetLocalText(*text, source, GameConfig::Enum::TextSheet::UI);
    }
}
} // namespace

engine::EventId ReSetCurrentGuideEvent() {
    return GameModule::GuideModule::ReSetCurrentGuideEvent;
}

const UIChildren<MessageBoxView>& MessageBoxView::BoundChildren() {
    static const UIChildren<MessageBoxView> children{
        {"bgk/m_text_title", &MessageBoxView::m_text_title},
        {"bgk/m_text_content", &MessageBoxView::m_text_content},
        {"m_btn_continue", &MessageBoxView::m_btn_continue},
        {"m_btn_continue/m_text_yes", &MessageBoxView::m_text_yes},
        {"m_btn_exit", &MessageBoxView::m_btn_exit},
        {"m_btn_exit/m_text_no", &MessageBoxView::m_text_no},
    };
    return children;
}

void MessageBoxView::DeclareBindings() {
    UIBindings::DeclareWindow<MessageBoxView>();
}

void MessageBoxView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MessageBoxView::OnRegisterEvent() {
    if (m_btn_continue != nullptr) {
        m_btn_continue->OnClick().AddListener(
            [this] {
                // An empty action is allowed: calling an empty std::function throws, so the button
                // then only hides the box.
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
                // The guide reset goes out before the exit action and does not depend on one being
                // set; the continue button sends nothing.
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
    // Both are replaced on each call, so a null one clears what an earlier caller left behind.
    continueAction = std::move(setting.ContinueAction);
    exitAction = std::move(setting.ExitAction);
}

} // namespace GameUI
