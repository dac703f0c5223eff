#include "ui/dialogs/DialogBindings.h"

#include "engine/core/Log.h"
#include "meta/ShowPropMgr.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/ConfirmBuyPropView.h"
#include "ui/dialogs/GuideView.h"
#include "ui/dialogs/MessageTipView.h"
#include "ui/dialogs/PropRewardView.h"
#include "ui/dialogs/WaitHint.h"

void DeclareDialogBindings() {
    GameUI::MessageTipView::DeclareBindings();
    GameUI::WaitHint::DeclareBindings();
    GameUI::ConfirmBuyPropView::DeclareBindings();
    GameUI::PropRewardView::DeclareBindings();
    GameUI::GuideView::DeclareBindings();
    GameUI::UnlockView::DeclareBindings();
    GameUI::BattleGuideView::DeclareBindings();
}

namespace GameUI {

namespace {

// The item windows the prop dispatcher names; a window not built yet is logged.
class DialogWindowOpener final : public GameModule::PropWindowOpener {
public:
    void ShowWindow(std::string_view windowClass) override {
        if (windowClass == "ConfirmBuyPropView") {
            UIMgr::Instance().ShowWindow<ConfirmBuyPropView>();
        } else {
            engine::log::Error("no item window {} to open", windowClass);
        }
    }
};

DialogWindowOpener opener;

} // namespace

void InstallDialogs() {
    InstallMessageTips();
    GameModule::ShowPropMgr::SetWindowOpener(&opener);
}

} // namespace GameUI
