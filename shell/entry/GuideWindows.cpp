/*
 * Lets the tutorial logic drive interface windows through the GuideViews pointer in the module
 * links, without knowing the window classes. The opening calls show a window and report whether
 * that worked, and two of them also pass it a continuation. LobbyTarget finds the control to point
 * at, Shown tells whether a control can be seen, and Guide highlights one in a window that
 * OpenGuideView must have opened before.
 */
#include "shell/entry/GuideWindows.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "meta/ModuleLinks.h"
#include "ui/core/MaskClickCheck.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/GuideView.h"
#include "ui/lobby/EquipmentWidget.h"
#include "ui/lobby/MainLobbyView.h"
#include "ui/lobby/TalentWidget.h"

#include <charconv>

namespace GameEntry {

void GuideWindows::Install() {
    // The static object lives until the program ends, so the plain pointer in the links stays
    // valid. Installing again stores the same pointer.
    static GuideWindows windows;
    GameModule::Links().guideViews = &windows;
}

bool GuideWindows::OpenBattleGuideView(std::function<void()> closed) {
    GameUI::BattleGuideView* view = UIMgr::Instance().ShowWindow<GameUI::BattleGuideView>();
    // The continuation is dropped without running, so the caller learns only from the result that
    // nothing will call back.
    if (view == nullptr)
        return false;
    view->Init(std::move(closed));
    return true;
}

bool GuideWindows::OpenGuideView() {
    return UIMgr::Instance().ShowWindow<GameUI::GuideView>() != nullptr;
}

void GuideWindows::Guide(engine::SceneObject& target, std::function<void()> pressed) {
    // Looks the window up without opening it. If it is closed, the highlight is logged and
    // `pressed` is discarded.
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
    MaskClickCheck::Clear();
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
    // Goes through CloseGuideView rather than the window manager alone, so the click mask is
    // cleared as well.
    CloseGuideView();
    UIMgr::Instance().CloseWindow<GameUI::UnlockView>();
    UIMgr::Instance().CloseWindow<GameUI::BattleGuideView>();
}

void GuideWindows::ComeBackToLobby() {
    UIMgr::Instance().ComeBackWidow<GameUI::MainLobbyView>();
}

bool GuideWindows::Shown(const engine::SceneObject& target) {
    const engine::RectTransform* rect = engine::RectOf(&target);
    // An object without a rect transform counts as not shown; the null test has to come before the
    // rect is dereferenced.
    return target.ActiveInHierarchy() && rect != nullptr && GameUI::GuideView::OnScreen(*rect);
}

// The tabs the lobby has built so far; a tab still filling its rows answers null until the control is
// there, quietly unless `report`.
engine::SceneObject* GuideWindows::LobbyTarget(int type, const std::vector<std::string>& parameters,
                                               bool report) {
    using GameUI::CenterWeigetType;
    const GameUI::MainLobbyView* lobby = UIMgr::Instance().GetWindow<GameUI::MainLobbyView>();
    if (lobby == nullptr)
        return nullptr;
    if (type == EquipmentTarget) {
        // The cast gives null both for a tab that is not there and for a widget of another class.
        const auto* equipment =
            dynamic_cast<const GameUI::EquipmentWidget*>(lobby->GetWeightDic(CenterWeigetType::Equipment));
        if (equipment == nullptr)
            return nullptr;
        engine::RectTransform* cell = report ? equipment->GetFirstItem() : equipment->FirstItem();
        return cell == nullptr ? nullptr : cell->Owner();
    }
    // Every type other than EquipmentTarget ends up here and is looked for in the talent tab.
    const auto* talent =
        dynamic_cast<const GameUI::TalentWidget*>(lobby->GetWeightDic(CenterWeigetType::Talent));
    if (talent == nullptr)
        return nullptr;
    if (type == TalentUnlockTarget)
        return talent->GetTalentUnlockBtn();
    int id = 0;
    // The id is the second parameter: {"4", "12"} gives 12. Parsing stops at the first non-digit,
    // so "12a" also gives 12, while empty text or a number too large for int is refused.
    const std::string* text = parameters.size() > 1 ? &parameters[1] : nullptr;
    if (text == nullptr || std::from_chars(text->data(), text->data() + text->size(), id).ec != std::errc()) {
        if (report)
            engine::log::Error("tutorial talent target {}: no talent id", parameters.front());
        return nullptr;
    }
    // Ids count from 1 and rows from 0, so id 3 needs row 2. Only the quiet query stops here.
    if (!report && talent->ShownRow(id - 1) == nullptr)
        return nullptr;
    return talent->GetBtnRectFormTalentId(id);
}

} // namespace GameEntry
