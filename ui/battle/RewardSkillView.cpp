/*
 * Lists the skill groups handed to Reward, one row each, and on continue hides the window before
 * it sends PopProcedure.
 */
#include "ui/battle/RewardSkillView.h"

#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "shell/GameEvents.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/battle/SkillTrainView.h"
#include "ui/core/UIBindings.h"

namespace GameUI {

const UIChildren<RewardSkillView>& RewardSkillView::BoundChildren() {
    static const UIChildren<RewardSkillView> children{
        {"m_go_root", &RewardSkillView::m_go_root},
        {"m_btn_continue", &RewardSkillView::m_btn_continue},
    };
    return children;
}

void RewardSkillView::DeclareBindings() {
    UIBindings::DeclareWindow<RewardSkillView>();
}

void RewardSkillView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void RewardSkillView::OnCreate() {
    if (m_btn_continue != nullptr) {
        m_btn_continue->OnClick().AddListener(
            [this] {
                Show(false);
                engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
            },
            Token());
    }
}

void RewardSkillView::Reward(const SkillGroupService::Units& skills) {
    // Rows made by an earlier call stay in the vector and are reused by index, so a shorter list
    // must first hide them: after five skills, a call with two would otherwise leave three old
    // rows on screen.
    for (Skill2Widget* row : skilWidgets) {
        row->Show(false);
    }
    for (std::size_t i = 0; i < skills.size(); ++i) {
        const SkillGroupService::Unit* unit = skills[i];
        Skill2Widget* row = Skill2Widget::RowAt(*this, skilWidgets, i, m_go_root);
        const auto* group = unit == nullptr ? nullptr : unit->Config();
        // A unit that is null or has no config row is logged, a null one as group 0, and skipped;
        // the units after it keep their own row index.
        if (row == nullptr || group == nullptr) {
            engine::log::Error("Error :{}", unit == nullptr ? 0 : unit->GroupID);
            continue;
        }
        row->ShowSkill(*group, SkillRow(unit->GetSkillID()), {});
    }
}

} // namespace GameUI
