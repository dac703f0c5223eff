#pragma once

#include "battle/rules/SkillGroupService.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace GameUI {

class Skill2Widget;

// A plain list of skill groups at the level each holds now, for a reward shown without the wheel.
// It applies nothing.
class RewardSkillView : public UIWindow {
public:
    static const UIChildren<RewardSkillView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnCreate() override;

    void Reward(const SkillGroupService::Units& skills);

    std::vector<Skill2Widget*> skilWidgets;
    engine::Button* m_btn_continue = nullptr;
    engine::SceneObject* m_go_root = nullptr;
};

} // namespace GameUI
