/*
 * Asks whether to carry on an interrupted battle and acts on the answer. Confirming sends the
 * entry-change event for the battle; the cancel and close buttons both decline, which clears the
 * saved attribute information. Either way the window closes, but the popup queue moves on by a
 * different route: through the popup manager on confirming, through the stored callback on
 * declining.
 */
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
#include "ui/core/UICommon.h"

#include <utility>

namespace GameUI {

const UIChildren<ResumeBattleView>& ResumeBattleView::BoundChildren() {
    static const UIChildren<ResumeBattleView> children{
        {"Main/TopPanel/m_text_Title", &ResumeBattleView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &ResumeBattleView::m_btn_Close},
        {"Main/CenterPanel/m_btn_Confirm", &ResumeBattleView::m_btn_Confirm},
        {"Main/CenterPanel/m_btn_Confirm/m_text_btnConfirm", &ResumeBattleView::m_text_btnConfirm},
        {"Main/CenterPanel/m_btn_Cancel", &ResumeBattleView::m_btn_Cancel},
        {"Main/CenterPanel/m_btn_Cancel/m_text_btnCancel", &ResumeBattleView::m_text_btnCancel},
    };
    return children;
}

void ResumeBattleView::DeclareBindings() {
    UIBindings::DeclareWindow<ResumeBattleView>();
}

void ResumeBattleView::OnScriptGenerator() {
    UIBindings::Bind(*this);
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
    // The clearing belongs to declining alone: the confirm path leaves the record for the battle
    // to read.
    AttributeBridge::AttributeBridgeManager::Instance().ClearAttributeInfo();
    Close();
    // The member is emptied before the callback runs, so a second click can't run it twice, and a
    // callback installed from inside the call isn't wiped. An empty callback is skipped.
    if (auto callBack = std::exchange(_popupCallBack, nullptr)) {
        callBack();
    }
}

} // namespace GameUI
