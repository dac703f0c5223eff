#include "ui/dialogs/DialogBindings.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "meta/GuideViews.h"
#include "meta/ModuleLinks.h"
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

// The tutorial module's windows.
class TutorialWindows final : public GameModule::GuideViews {
public:
    bool OpenBattleGuideView(std::function<void()> closed) override {
        auto* view = UIMgr::Instance().ShowWindow<BattleGuideView>();
        if (view != nullptr) {
            view->Init(std::move(closed));
        }
        return view != nullptr;
    }
    bool OpenGuideView() override { return UIMgr::Instance().ShowWindow<GuideView>() != nullptr; }
    void Guide(engine::SceneObject& target, std::function<void()> pressed) override {
        if (auto* view = UIMgr::Instance().GetWindow<GuideView>()) {
            view->Guide(engine::RectOf(&target), std::move(pressed));
        }
    }
    void CloseGuideView() override { UIMgr::Instance().CloseWindow<GuideView>(); }
    bool OpenUnlockView(const std::string& type, std::function<void()> closed) override {
        auto* view = UIMgr::Instance().ShowWindow<UnlockView>();
        if (view != nullptr) {
            view->Init(type, std::move(closed));
        }
        return view != nullptr;
    }
    void HideAllGuideView() override {
        if (auto* view = UIMgr::Instance().GetWindow<GuideView>()) {
            view->CloseWithoutCallBack();
        }
        if (auto* view = UIMgr::Instance().GetWindow<UnlockView>()) {
            view->CloseWithoutCallBack();
        }
        if (auto* view = UIMgr::Instance().GetWindow<BattleGuideView>()) {
            view->CloseWithoutCallBack();
        }
    }
    void ComeBackToLobby() override {
        UIMgr::Instance().ComeBackWidow(UIMgr::Instance().GetUIWindowByType("MainLobbyView"));
    }
    engine::SceneObject* LobbyTarget(int type, const std::vector<std::string>&) override {
        // The lobby's talent and equipment screens are not built yet.
        engine::log::Warning("tutorial target {} has no lobby screen yet", type);
        return nullptr;
    }
};

TutorialWindows tutorialWindows;

} // namespace

void InstallDialogs() {
    InstallMessageTips();
    GameModule::ShowPropMgr::SetWindowOpener(&opener);
    GameModule::Links().guideViews = &tutorialWindows;
}

} // namespace GameUI
