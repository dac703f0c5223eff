#include "ui/battle/BattleWindowOpener.h"

#include "battle/rules/BattleWindows.h"
#include "engine/core/Log.h"
#include "ui/battle/BattleSettlement.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/battle/HeroDieView.h"
#include "ui/battle/PauseView.h"
#include "ui/battle/ResultViews.h"
#include "ui/battle/SelectSkillView.h"
#include "ui/core/UIMgr.h"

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
            if (ISkillChoice::Get() != nullptr) {
                UIMgr::Instance().ShowWindow<SelectSkillView>();
                return;
            }
            engine::log::Warning("no skill groups to choose from; the battle goes on");
            PopProcedureNextFrame();
            return;
        case BattleWindow::SkillTrainView:
            // Not built yet: the battle goes on rather than waiting for a wheel nobody can spin.
            engine::log::Warning("battle window {} is not built yet; the battle goes on", NameOf(window));
            PopProcedureNextFrame();
            return;
        }
    }
};

BattleWindowOpener opener;

} // namespace

void InstallBattleWindows() {
    BattleWindows::SetOpener(&opener);
}

} // namespace GameUI
