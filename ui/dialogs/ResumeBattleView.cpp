#include "ui/dialogs/ResumeBattleView.h"

#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/ModuleCenter.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "ui/core/UIBindings.h"

#include <utility>

namespace GameUI {

namespace {
constexpr const char* kTitle = "Main/TopPanel/m_text_Title";
constexpr const char* kClose = "Main/TopPanel/m_btn_Close";
constexpr const char* kConfirm = "Main/CenterPanel/m_btn_Confirm";
constexpr const char* kConfirmLabel = "Main/CenterPanel/m_btn_Confirm/m_text_btnConfirm";
constexpr const char* kCancel = "Main/CenterPanel/m_btn_Cancel";
constexpr const char* kCancelLabel = "Main/CenterPanel/m_btn_Cancel/m_text_btnCancel";
constexpr const char* kPopupSound = "Sound/Lobby/ZW_popup_common.ogg";
} // namespace

void ResumeBattleView::DeclareBindings() {
    UIBindings::DeclareWindow<ResumeBattleView>({{kTitle, BindKind::Text},
                                                 {kClose, BindKind::Button},
                                                 {kConfirm, BindKind::Button},
                                                 {kConfirmLabel, BindKind::Text},
                                                 {kCancel, BindKind::Button},
                                                 {kCancelLabel, BindKind::Text}});
}

void ResumeBattleView::OnScriptGenerator() {
    m_text_Title = FindChildComponent<engine::Text>(kTitle);
    m_btn_Close = FindChildComponent<engine::Button>(kClose);
    m_btn_Confirm = FindChildComponent<engine::Button>(kConfirm);
    m_text_btnConfirm = FindChildComponent<engine::Text>(kConfirmLabel);
    m_btn_Cancel = FindChildComponent<engine::Button>(kCancel);
    m_text_btnCancel = FindChildComponent<engine::Text>(kCancelLabel);
}

void ResumeBattleView::OnRegisterEvent() {
    if (m_btn_Confirm != nullptr) {
        m_btn_Confirm->OnClick().AddListener([this] { OnConfirmClick(); }, Token());
    }
    for (engine::Button* button : {m_btn_Cancel, m_btn_Close}) {
        if (button != nullptr) {
            button->OnClick().AddListener([this] { OnCloseClick(); }, Token());
        }
    }
}

void ResumeBattleView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UIWindow::OnVisible();
}

// The battle reads the stored record, which still holds where it stopped.
void ResumeBattleView::OnConfirmClick() {
    engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      GameDefine::GameEntryDefine::Battle);
    Close();
    GameModule::ModuleCenter::Instance().PopupViewMgr().UpdateReadViewListOnly();
}

void ResumeBattleView::OnCloseClick() {
    AttributeBridge::AttributeBridgeManager::Instance().ClearAttributeInfo();
    Close();
    if (auto callBack = std::exchange(_popupCallBack, nullptr)) {
        callBack();
    }
}

} // namespace GameUI
