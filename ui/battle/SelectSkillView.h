#pragma once

#include "config/battle/SkillTables.h"
#include "engine/core/Routine.h"
#include "ui/battle/SkillChoice.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// One offered card: the skill's next level, its description, stars and related groups.
class SelectSkillWidget : public UIWindowWidget {
public:
    static constexpr int kStars = 5;
    static const UIChildren<SelectSkillWidget>& BoundChildren();
    void OnScriptGenerator() override;

    void Reset();
    void SetName(const std::string& name);
    void SetLevel(int level);
    void SetMaxLevel(int maxLevel);
    // The description's source text and the values it takes.
    void SetDesc(const std::string& desc, std::vector<std::string> args);
    void SetFetter(const std::vector<int>& groups, const ISkillChoice& choice);
    void SetIcon(int icon);
    void SetMax(bool max);
    void SetIsPassive(bool passive);
    void Select(bool isSelect);

    std::function<void()> action;
    engine::Button* m_btn_select = nullptr;
    engine::Text* m_text_name = nullptr;
    engine::Text* m_text_desc = nullptr;
    engine::SceneObject* m_go_new = nullptr;

private:
    // A related group's icon, with the arrow shown while that group is in store.
    struct Fetter {
        static const UIChildren<Fetter>& BoundChildren();
        engine::SceneObject* root = nullptr;
        engine::UiImage* icon = nullptr;
        engine::SceneObject* arrow = nullptr;
    };

    engine::UiImage* m_img_icon = nullptr;
    engine::SceneObject* m_go_max = nullptr;
    engine::SceneObject* m_go_passive = nullptr;
    engine::SceneObject* m_go_fetter = nullptr;
    Fetter fetterA;
    Fetter fetterB;
    engine::SceneObject* m_rect_star = nullptr;
    engine::SceneObject* m_rect_star1 = nullptr;
    std::array<engine::SceneObject*, kStars> stars{};
    // The one star a top level shows.
    engine::SceneObject* maxStar = nullptr;
    // The star that lights up when this card is chosen.
    engine::SceneObject* chosenStar = nullptr;
};

// One owned-skill cell of the level-up screen.
class SkillWidget : public UIWindowWidget {
public:
    static const UIChildren<SkillWidget>& BoundChildren();
    void OnScriptGenerator() override;
    void SetDisplay(bool display);
    void SetMax(bool max);
    void SetIcon(int icon);

private:
    engine::SceneObject* m_go_root = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::SceneObject* m_go_max = nullptr;
};

// The level-up dialog: up to three skill groups to pick from, the groups owned, and re-rolls.
class SelectSkillView : public UIWindow {
public:
    static constexpr int MAX_SELECT = 3;
    static constexpr int MAX_SKILL = 6;
    static constexpr float kChoiceDelay = 0.5f;
    static const UIChildren<SelectSkillView>& BoundChildren();
    static void DeclareBindings();

    struct TAData {
        std::vector<int> show;
        int select = 0;
        int level = 0;
        int time = 0;
        bool isRefresh = false;
        int monsterKills = 0;
    };

    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    void ShowInfo();
    void ReSelelct();
    // What a skill's description is formatted with: the coin it grants, where it grants coin.
    static std::vector<std::string> DescriptionArgs(const GameConfig::Internal::SkillCfg& skill,
                                                    const ISkillChoice& choice);

    std::array<SelectSkillWidget*, MAX_SELECT> groupWidgets{};
    std::array<SkillWidget*, MAX_SKILL> skilWidgets1{};
    std::array<SkillWidget*, MAX_SKILL> skilWidgets2{};
    engine::Button* m_btn_reselect = nullptr;
    TAData tA;

private:
    // Where the cards and the owned cells are made.
    std::array<engine::SceneObject*, MAX_SELECT> cardRoots{};
    std::array<engine::SceneObject*, MAX_SKILL> cellRoots1{};
    std::array<engine::SceneObject*, MAX_SKILL> cellRoots2{};

    void Choose(int index, int skillId);
    void Finish();
    void ShowOwned();

    engine::RoutineId choosing = 0;
    std::vector<ISkillChoice::Unit> offer;
};

} // namespace GameUI
