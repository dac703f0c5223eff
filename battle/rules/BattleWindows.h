#pragma once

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

class IBattleWindows {
public:
    virtual ~IBattleWindows() = default;
    // Shows the window through the window manager: the next opening of a hidden battle dialog
    // shows it again.
    virtual void Show(BattleWindow window) = 0;
};

// Where the procedures send their openings; the registered opener is borrowed and must outlive its
// registration.
class BattleWindows {
public:
    static void SetOpener(IBattleWindows* opener) { current = opener; }
    static IBattleWindows* Opener() { return current; }
    static void Show(BattleWindow window);

private:
    static inline IBattleWindows* current = nullptr;
};
