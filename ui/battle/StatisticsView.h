#pragma once

#include "ui/battle/BattleSkills.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// One damage row: the group's icon and name and its share of the run's damage.
class HurtWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Battle/Widget/HurtWidget";
    static const UIChildren<HurtWidget>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;

    void SetDisplay(bool display);
    void SetIcon(int icon);
    void SetName(const std::string& name);
    void SetMax(bool max);
    void SetProgress(float share);
    float Progress() const { return mProgress; }

    // A share as the row shows it: two decimals and a percent sign, whatever the locale.
    static std::string Percent(float share);

    engine::SceneObject* m_go_root = nullptr;

private:
    engine::SceneObject* m_go_max = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::UiImage* m_img_progress = nullptr;
    engine::Text* m_text_name = nullptr;
    engine::Text* m_text_value = nullptr;
    float mProgress = 0.0f;
};

// How the damage of the run was shared among the owned skill groups, largest first.
class StatisticsView : public UIWindow {
public:
    static constexpr int MAX_SKILL = 6;

    struct Share {
        OwnedSkill group;
        double damage = 0.0;
    };

    static const UIChildren<StatisticsView>& BoundChildren();
    static void DeclareBindings();
    // Group totals in the order the groups were first credited; a skill id counts for every group
    // that holds it.
    static std::vector<Share> GroupShares(const std::vector<std::pair<int, double>>& skillDamage,
                                          const std::vector<OwnedSkill>& owned);
    // Damage of the hero's live skills, then of its ended ones.
    static std::vector<std::pair<int, double>> HeroSkillDamage();

    std::string UIPath() const override { return "Battle/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnVisible() override;

    // Rows from the top after sorting.
    std::vector<HurtWidget*> RowsInOrder() const;

    std::array<HurtWidget*, MAX_SKILL> widgets{};
    engine::Button* m_btn_close = nullptr;
    // Where the rows are made.
    engine::SceneObject* m_go_root = nullptr;
};

} // namespace GameUI
