/*
 * Forwards requests for battle dialogs to the registered opener. Without one, the request is
 * logged by window name and dropped, not queued for a later registration.
 */
#include "battle/rules/BattleWindows.h"

#include "engine/core/Log.h"

std::string_view NameOf(BattleWindow window) {
    switch (window) {
    case BattleWindow::PauseView:
        return "PauseView";
    case BattleWindow::SelectSkillView:
        return "SelectSkillView";
    case BattleWindow::HeroDieView:
        return "HeroDieView";
    case BattleWindow::FailedNormalView:
        return "FailedNormalView";
    case BattleWindow::FailedChallengeView:
        return "FailedChallengeView";
    case BattleWindow::RewardNormalView:
        return "RewardNormalView";
    case BattleWindow::RewardChallengeView:
        return "RewardChallengeView";
    case BattleWindow::SkillTrainView:
        return "SkillTrainView";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

namespace {

bool Registered(BattleWindow window, const IBattleWindows* opener) {
    if (opener == nullptr) {
        engine::log::Warning("battle window {} cannot be opened: no battle windows are registered",
                             NameOf(window));
    }
    return opener != nullptr;
}

} // namespace

void BattleWindows::Show(BattleWindow window) {
    if (Registered(window, current)) {
        current->Show(window);
    }
}

void BattleWindows::ShowSkillTrain(const SkillTrainDraw& draw) {
    // The draw carries no window, so the roulette's own is named here for the warning.
    if (Registered(BattleWindow::SkillTrainView, current)) {
        current->ShowSkillTrain(draw);
    }
}
