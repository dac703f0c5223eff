#pragma once

#include "battle/rules/SkillGroupService.h"

#include <string_view>

// The battle dialogs the procedures open. The interface side registers what opens them; until then
// an opening is logged and nothing shows.
enum class BattleWindow {
    PauseView,
    SelectSkillView,
    HeroDieView,
    FailedNormalView,
    FailedChallengeView,
    RewardNormalView,
    RewardChallengeView,
    SkillTrainView,
};

std::string_view NameOf(BattleWindow window);

// What a lucky box hands to the roulette: the first rewardCount units of select are won (a unit
// twice is two levels), coin is the gold won, and pool fills the wheel's other slots.
struct SkillTrainDraw {
    SkillGroupService::Units select;
    int rewardCount = 0;
    int coin = 0;
    SkillGroupService::Units pool;
};

class IBattleWindows {
public:
    virtual ~IBattleWindows() = default;
    // Shows the window through the window manager: the next opening of a hidden battle dialog
    // shows it again.
    virtual void Show(BattleWindow window) = 0;
    // Shows the roulette and hands it the draw; an opener without a roulette only shows it.
    virtual void ShowSkillTrain(const SkillTrainDraw&) { Show(BattleWindow::SkillTrainView); }
};

// Where the procedures send their openings; the registered opener is borrowed and must outlive its
// registration.
class BattleWindows {
public:
    static void SetOpener(IBattleWindows* opener) { current = opener; }
    static IBattleWindows* Opener() { return current; }
    static void Show(BattleWindow window);
    static void ShowSkillTrain(const SkillTrainDraw& draw);

private:
    static inline IBattleWindows* current = nullptr;
};
