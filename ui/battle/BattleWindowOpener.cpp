/*
 * Connects the battle's window requests to the dialogs: one static opener, registered by
 * InstallBattleWindows, turns them into UIMgr calls. Result screens receive a settlement made
 * before they open. A skill choice without a source, and a roulette that cannot be shown, pop the
 * procedure instead, so the battle is not left waiting for a dialog that does not appear.
 */
#include "ui/battle/BattleWindowOpener.h"

#include "battle/rules/BattleWindows.h"
#include "engine/core/Log.h"
#include "ui/battle/BattleSettlement.h"
#include "ui/battle/BattleSkillSources.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/battle/HeroDieView.h"
#include "ui/battle/PauseView.h"
#include "ui/battle/ResultViews.h"
#include "ui/battle/SelectSkillView.h"
#include "ui/battle/SkillTrainView.h"
#include "ui/core/UIMgr.h"

#include <algorithm>

namespace GameUI {

namespace {

// The settlement comes first, so a screen that cannot be made loses nothing.
template <typename View> void ShowResult(bool isPass) {
    const SettleResult& result = SettleOnce(isPass);
    View* view = UIMgr::Instance().ShowWindow<View>();
    if (view == nullptr) {
        engine::log::Error("the result screen {} did not open; the battle is settled", TypeNameOf<View>());
        return;
    }
    view->Show(result);
}

class BattleWindowOpener final : public IBattleWindows {
public:
    void Show(BattleWindow window) override {
        switch (window) {
        case BattleWindow::PauseView:
            UIMgr::Instance().ShowWindow<PauseView>();
            return;
        case BattleWindow::HeroDieView:
            UIMgr::Instance().ShowWindow<HeroDieView>();
            return;
        case BattleWindow::FailedNormalView:
            ShowResult<FailedNormalView>(false);
            return;
        case BattleWindow::FailedChallengeView:
            ShowResult<FailedChallengeView>(false);
            return;
        case BattleWindow::RewardNormalView:
            ShowResult<RewardNormalView>(true);
            return;
        case BattleWindow::RewardChallengeView:
            ShowResult<RewardChallengeView>(true);
            return;
        case BattleWindow::SelectSkillView:
            // The choice needs a registered skill source. Without one the dialog is skipped and
            // the procedure popped, since no dialog would be there to end it.
            if (ISkillChoice::Get() != nullptr) {
                UIMgr::Instance().ShowWindow<SelectSkillView>();
                return;
            }
            engine::log::Warning("no skill groups to choose from; the battle goes on");
            PopProcedureNextFrame();
            return;
        case BattleWindow::SkillTrainView:
            // The wheel needs its draw: without one there is nothing to spin.
            engine::log::Error("the roulette opens only with a draw; the battle goes on");
            PopProcedureNextFrame();
            return;
        }
    }

    void ShowSkillTrain(const SkillTrainDraw& draw) override {
        if (auto* view = UIMgr::Instance().ShowWindow<SkillTrainView>()) {
            view->Display(draw.select, draw.rewardCount, draw.coin, draw.pool);
            return;
        }
        // The box is still paid out when its wheel cannot be shown.
        engine::log::Error("the roulette did not open; its rewards are granted directly");
        if (ISkillChoice* choice = ISkillChoice::Get()) {
            // Both limits matter, as rewardCount is separate from the number of drawn groups: 5
            // rewards with 3 groups grant 3, and a zero or negative count grants none.
            for (int i = 0; i < draw.rewardCount && i < static_cast<int>(draw.select.size()); ++i) {
                choice->Grant(draw.select[static_cast<std::size_t>(i)]->GroupID);
            }
            // Coins are paid whatever the groups gave; a negative amount counts as zero.
            choice->RewardCoin(std::max(draw.coin, 0));
        }
        // Sent even without a skill source, when nothing could be granted.
        PopProcedureNextFrame();
    }
};

// SetOpener receives this object's address, so it has static storage and outlives the install
// call.
BattleWindowOpener opener;

} // namespace

void InstallBattleWindows() {
    BattleWindows::SetOpener(&opener);
    InstallBattleSkillSources();
}

} // namespace GameUI
