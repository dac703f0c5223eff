#include "shell/entry/GuideWindows.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "meta/ModuleLinks.h"
#include "ui/core/MaskClickCheck.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/GuideView.h"
#include "ui/lobby/MainLobbyView.h"

namespace GameEntry {

void GuideWindows::Install() {
    static GuideWindows windows;
    GameModule::Links().guideViews = &windows;
}

bool GuideWindows::OpenBattleGuideView(std::function<void()> closed) {
    GameUI::BattleGuideView* view = UIMgr::Instance().ShowWindow<GameUI::BattleGuideView>();
    if (view == nullptr)
        return false;
    view->Init(std::move(closed));
    return true;
}

bool GuideWindows::OpenGuideView() {
    return UIMgr::Instance().ShowWindow<GameUI::GuideView>() != nullptr;
}

void GuideWindows::Guide(engine::SceneObject& target, std::function<void()> pressed) {
    GameUI::GuideView* view = UIMgr::Instance().GetWindow<GameUI::GuideView>();
    if (view == nullptr) {
        engine::log::Error("tutorial highlight on {}: its window is not open", target.Name());
        return;
    }
    view->Guide(engine::RectOf(&target), std::move(pressed));
}

void GuideWindows::CloseGuideView() {
    UIMgr::Instance().CloseWindow<GameUI::GuideView>();
    // A later overlay must not let a tap through to the old target.
    MaskClickCheck::TargetName.clear();
    MaskClickCheck::CallBack = nullptr;
}

bool GuideWindows::OpenUnlockView(const std::string& type, std::function<void()> closed) {
    GameUI::UnlockView* view = UIMgr::Instance().ShowWindow<GameUI::UnlockView>();
    if (view == nullptr)
        return false;
    view->Init(type, std::move(closed));
    return true;
}

// The window manager closes without the windows' own Close, so no continuation runs.
void GuideWindows::HideAllGuideView() {
    CloseGuideView();
    UIMgr::Instance().CloseWindow<GameUI::UnlockView>();
    UIMgr::Instance().CloseWindow<GameUI::BattleGuideView>();
}

void GuideWindows::ComeBackToLobby() {
    UIMgr::Instance().ComeBackWidow<GameUI::MainLobbyView>();
}

// The talent and equipment pages are not built yet: none of their controls can be pointed at.
engine::SceneObject* GuideWindows::LobbyTarget(int, const std::vector<std::string>&) {
    return nullptr;
}

} // namespace GameEntry
