/*
 * Connects the dialogs to the rest of the program in two steps: DeclareDialogBindings has the
 * listed views declare their bound children, and InstallDialogs registers window classes and hands
 * the modules their ways to open windows. Requests then arrive by class name through the prop
 * window opener, by popup type through OpenPopupView, or through the level-up link. Views opened
 * here by template type skip the name lookup.
 */
#include "ui/dialogs/DialogBindings.h"

#include "engine/core/Log.h"
#include "meta/ModuleLinks.h"
#include "meta/ShowPropMgr.h"
#include "shell/DevTools.h"
#include "ui/core/DrawCardRewardViews.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/ChallengeStartView.h"
#include "ui/dialogs/ChapterChestView.h"
#include "ui/dialogs/ConfirmBuyPropView.h"
#include "ui/dialogs/EnegryBuyingView.h"
#include "ui/dialogs/EquipmentDisassembleView.h"
#include "ui/dialogs/EquipmentInfoView.h"
#include "ui/dialogs/EquipmentProbabilityView.h"
#include "ui/dialogs/EquipmentSyntheticView.h"
#include "ui/dialogs/GMCheatView.h"
#include "ui/dialogs/GuideView.h"
#include "ui/dialogs/LevelUpView.h"
#include "ui/dialogs/MailViews.h"
#include "ui/dialogs/MainSignInView.h"
#include "ui/dialogs/MainTaskView.h"
#include "ui/dialogs/MessageTipView.h"
#include "ui/dialogs/PatrolViews.h"
#include "ui/dialogs/ResumeBattleView.h"
#include "ui/dialogs/SelectChapterView.h"
#include "ui/dialogs/SetupView.h"
#include "ui/dialogs/SevenDayView.h"
#include "ui/dialogs/SynthesisViews.h"
#include "ui/dialogs/WaitHint.h"

#include <string>

void DeclareDialogBindings() {
    GameUI::MessageTipView::DeclareBindings();
    GameUI::WaitHint::DeclareBindings();
    GameUI::ConfirmBuyPropView::DeclareBindings();
    GameUI::PropRewardView::DeclareBindings();
    GameUI::GuideView::DeclareBindings();
    GameUI::UnlockView::DeclareBindings();
    GameUI::BattleGuideView::DeclareBindings();
    GameUI::SelectChapterView::DeclareBindings();
    GameUI::ChapterChestView::DeclareBindings();
    GameUI::ChallengeStartView::DeclareBindings();
    GameUI::LevelUpView::DeclareBindings();
    GameUI::SetupView::DeclareBindings();
    GameUI::ResumeBattleView::DeclareBindings();
    GameUI::EnegryBuyingView::DeclareBindings();
    GameUI::EquipmentProbabilityView::DeclareBindings();
    GameUI::EquipmentInfoView::DeclareBindings();
    GameUI::EquipmentDisassembleView::DeclareBindings();
    GameUI::EquipmentSyntheticView::DeclareBindings();
    GameUI::SynthesisConfirmView::DeclareBindings();
    GameUI::EquipmentSyntheticResultView::DeclareBindings();
    GameUI::SynthesisOneClickView::DeclareBindings();
    GameUI::PatrolView::DeclareBindings();
    GameUI::PatrolFastView::DeclareBindings();
    GameUI::DrawCardRewardView::DeclareBindings();
    GameUI::DrawCardRewardResultView::DeclareBindings();
    GameUI::MainSignInView::DeclareBindings();
    GameUI::MainTaskView::DeclareBindings();
    GameUI::SevenDayView::DeclareBindings();
    GameUI::MainMailView::DeclareBindings();
    GameUI::MailItemView::DeclareBindings();
    // Declared whether or not the developer tools are on; only the window registration in
    // InstallDialogs depends on them.
    GameUI::GMCheatView::DeclareBindings();
}

namespace GameUI {

namespace {

// The item windows the prop dispatcher names; one that is not registered is logged.
class DialogWindowOpener final : public GameModule::PropWindowOpener {
public:
    void ShowWindow(std::string_view windowClass) override {
        // These two are opened by type because InstallDialogs does not register them by name. The
        // literals must match the names the modules send exactly, so renaming a view means
        // changing its string too.
        if (windowClass == "ConfirmBuyPropView") {
            UIMgr::Instance().ShowWindow<ConfirmBuyPropView>();
        } else if (windowClass == "EquipmentProbabilityView") {
            UIMgr::Instance().ShowWindow<EquipmentProbabilityView>();
        } else if (UIMgr::HasWindowClass(std::string(windowClass))) {
            // Takes the names registered with UIMgr: "PatrolView", for example, gets here because
            // InstallDialogs registers it. A new item window needs only that registration, not a
            // branch of its own.
            UIMgr::Instance().ShowWindow(std::string(windowClass));
        } else {
            engine::log::Error("no item window {} to open", windowClass);
        }
    }
};

// ShowPropMgr is given this object's address, so it lives at namespace scope and stays valid after
// InstallDialogs returns.
DialogWindowOpener opener;

// The popups' windows; a type without one is refused and the popup queue goes on.
template <typename View> bool OpenWithCallBack(std::function<void()> onClose) {
    View* view = UIMgr::Instance().ShowWindow<View>();
    // Without a window there is nothing to close later, so onClose is dropped unrun and the false
    // result is the caller's only signal to move on.
    if (view == nullptr) {
        return false;
    }
    // The callback reaches the view after ShowWindow has returned, so code that runs inside that
    // call does not have it yet.
    view->InitPopupCallBack(std::move(onClose));
    return true;
}

bool OpenPopupView(GameConfig::Enum::PopupViewType type, std::function<void()> onClose) {
    switch (type) {
    case GameConfig::Enum::PopupViewType::ResumeBattleView:
        return OpenWithCallBack<ResumeBattleView>(std::move(onClose));
    case GameConfig::Enum::PopupViewType::SignInView:
        return OpenWithCallBack<MainSignInView>(std::move(onClose));
    }
    // Reached by types with no case above. A new popup type needs a case here and a view that
    // offers InitPopupCallBack.
    return false;
}

} // namespace

void InstallDialogs() {
    InstallMessageTips();
    GameModule::ShowPropMgr::SetWindowOpener(&opener);
    UIMgr::RegisterWindow<SelectChapterView>();
    UIMgr::RegisterWindow<ChapterChestView>();
    UIMgr::RegisterWindow<ChallengeStartView>();
    UIMgr::RegisterWindow<PropRewardView>();
    UIMgr::RegisterWindow<SetupView>();
    UIMgr::RegisterWindow<EnegryBuyingView>();
    UIMgr::RegisterWindow<EquipmentInfoView>();
    UIMgr::RegisterWindow<EquipmentDisassembleView>();
    UIMgr::RegisterWindow<EquipmentSyntheticView>();
    UIMgr::RegisterWindow<SynthesisConfirmView>();
    UIMgr::RegisterWindow<EquipmentSyntheticResultView>();
    UIMgr::RegisterWindow<SynthesisOneClickView>();
    UIMgr::RegisterWindow<MainSignInView>();
    UIMgr::RegisterWindow<MainTaskView>();
    UIMgr::RegisterWindow<SevenDayView>();
    UIMgr::RegisterWindow<MainMailView>();
    UIMgr::RegisterWindow<PatrolView>();
    UIMgr::RegisterWindow<PatrolFastView>();
    // Checked once, at install: turning the tools on later does not register the window through
    // this function.
    if (DevTools::Enabled()) {
        UIMgr::RegisterWindow<GMCheatView>();
    }
    // LevelUpView is shown by type, so it works without an entry in the registrations above.
    GameModule::Links().showLevelUpView = [] { UIMgr::Instance().ShowWindow<LevelUpView>(); };
    GameModule::Links().openPopupView = OpenPopupView;
}

} // namespace GameUI
