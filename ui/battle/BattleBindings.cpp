#include "ui/battle/BattleBindings.h"

#include "ui/battle/BattleLoadingView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/core/UIBindings.h"

void DeclareBattleBindings() {
    GameUI::BattleLoadingView::DeclareBindings();
    // The joystick finds its parts by its own settings; the window binds nothing yet.
    UIBindings::DeclareWindow<GameUI::MainBattleView>({});
}
