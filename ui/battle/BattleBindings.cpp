/*
 * Gathers the binding declarations of the battle windows behind one call, so that the layout check
 * can read their tables without opening a window.
 */
#include "ui/battle/BattleBindings.h"

#include "ui/battle/BattleLoadingView.h"
#include "ui/battle/HeroDieView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/battle/MessageBoxView.h"
#include "ui/battle/PauseView.h"
#include "ui/battle/ResultViews.h"
#include "ui/battle/RewardSkillView.h"
#include "ui/battle/SelectSkillView.h"
#include "ui/battle/SkillTrainView.h"
#include "ui/battle/StatisticsView.h"

// A new battle window needs its line here; otherwise its bindings go unchecked, and an interface
// layout that no other class binds is reported as undeclared.
void DeclareBattleBindings() {
    GameUI::BattleLoadingView::DeclareBindings();
    GameUI::MainBattleView::DeclareBindings();
    GameUI::PauseView::DeclareBindings();
    GameUI::MessageBoxView::DeclareBindings();
    GameUI::HeroDieView::DeclareBindings();
    GameUI::StatisticsView::DeclareBindings();
    GameUI::FailedNormalView::DeclareBindings();
    GameUI::FailedChallengeView::DeclareBindings();
    GameUI::RewardNormalView::DeclareBindings();
    GameUI::RewardChallengeView::DeclareBindings();
    GameUI::SelectSkillView::DeclareBindings();
    GameUI::SkillTrainView::DeclareBindings();
    GameUI::RewardSkillView::DeclareBindings();
}
