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
    return "?";
}

void BattleWindows::Show(BattleWindow window) {
    if (current == nullptr) {
        engine::log::Warning("battle window {} cannot be opened: no battle windows are registered",
                             NameOf(window));
        return;
    }
    current->Show(window);
}
