#pragma once

#include "battle/rules/SkillGroupService.h"
#include "engine/core/Routine.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// One slot of the wheel: a skill group's icon that lights up as the wheel passes and flares when won.
class Skill3Widget : public UIWindowWidget {
public:
    static const UIChildren<Skill3Widget>& BoundChildren();
    void OnScriptGenerator() override;

    void SetIcon(int icon);
    void Light(bool on);
    void Reset();
    void Trigger();
    bool Lit() const { return lit; }
    bool Triggered() const { return triggered; }

    GameConfig::Enum::SkillGroupType Type{};

private:
    engine::SceneObject* m_animator_rect = nullptr;
    engine::SceneObject* m_go_glow = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    // The frames under the icon: a plain, a passive and a top skill's.
    engine::SceneObject* m_go_defualt = nullptr;
    engine::SceneObject* m_go_passive = nullptr;
    engine::SceneObject* m_go_max = nullptr;
    bool lit = false;
    bool triggered = false;
};

// One won skill with the level it reaches.
class Skill2Widget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Battle/Widget/Skill2Widget";
    static constexpr int kStars = 5;
    static const UIChildren<Skill2Widget>& BoundChildren();
    static void DeclareBindings();
    UIAnimation DefualtUIAnimation() const override { return UIAnimation::None; }
    void OnScriptGenerator() override;

    void SetLevel(int level);
    void SetMaxLevel(int maxLevel);
    void SetIcon(int icon);
    void SetMax(bool max);
    void SetName(const std::string& name);
    void SetDesc(const std::string& desc, std::vector<std::string> args);
    void SetIsPassive(bool passive);
    // Icon, kind marks, name and description of one level of a group; `skill` may be missing.
    void ShowSkill(const GameConfig::Internal::SkillGroupCfg& group,
                   const GameConfig::Internal::SkillCfg* skill, std::vector<std::string> descArgs);
    // Row `index` of `rows`, created hidden under `parent` when it does not exist yet; null when
    // it cannot be made.
    static Skill2Widget* RowAt(UIWindowBase& owner, std::vector<Skill2Widget*>& rows, std::size_t index,
                               engine::SceneObject* parent);

private:
    engine::Text* m_text_desc = nullptr;
    engine::SceneObject* m_go_max = nullptr;
    engine::SceneObject* m_go_passive = nullptr;
    engine::Text* m_text_name = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::SceneObject* m_rect_star = nullptr;
    engine::SceneObject* m_rect_star1 = nullptr;
    // The level stars, first to last: the slots the group has, and the lit ones.
    std::array<engine::SceneObject*, kStars> starBgs{};
    std::array<engine::SceneObject*, kStars> stars{};
};

// The lucky wheel of the lucky box and the coin box: sixteen slots, a light that slows down onto
// each won slot (or a band that stops on all of them), a coin count-up, and the list of wins.
class SkillTrainView : public UIWindow {
public:
    using Unit = SkillGroupService::Unit;
    using Units = SkillGroupService::Units;
    static constexpr int MAX_SIZE = 16;
    // More wins than this run as one band of lit slots.
    static constexpr int kBandAbove = 4;
    // Every spin runs eight full turns past its start before it stops.
    static constexpr int kTurns = 8 * MAX_SIZE;
    static constexpr double kQuickAfter = 1.5;
    static constexpr double kCoinSeconds = 3.0;
    static constexpr double kTickGap = 0.1;
    static const UIChildren<SkillTrainView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnDestroy() override;

    // The first `rewardCount` units of `select` are won (a unit twice is two levels); `pool` fills
    // the other slots.
    void Display(Units select, int rewardCount, int coin, const Units& pool);
    // Slots per second at share `a` of the way to the stop: fast start, slow stop.
    static float Speed(float a);
    bool ResultsShown() const { return resultsShown; }

    std::array<Skill3Widget*, MAX_SIZE> skill3Widgets{};
    std::vector<Skill2Widget*> skill2Widgets;
    // A won level: the group and the level index its unit stood at when the wheel was filled.
    struct Won {
        int groupId = 0;
        int next = 0;
    };
    std::vector<Won> reward;
    std::vector<int> result;
    int coin = 0;
    bool startDisplay = false;
    bool isPlayWheelSound = false;
    engine::Button* m_btn_continue = nullptr;
    engine::Button* m_btn_quick = nullptr;
    engine::Text* m_text_coin = nullptr;
    engine::SceneObject* m_go_effet1 = nullptr;
    engine::SceneObject* m_go_effet2 = nullptr;
    engine::SceneObject* m_go_coin = nullptr;
    engine::SceneObject* m_go_reward_parent = nullptr;
    engine::SceneObject* m_go_reward_root = nullptr;
    engine::Text* m_text_continue = nullptr;

private:
    void OnContinue();
    void Begin();
    void Quick();
    void ShowResults();
    void Fill(int slot, const Unit& unit);
    void Tick();
    void SetCoinText(int value);
    void SetContinueLabel(const char* label);
    void LightOffLater(int slot, double seconds);
    bool InBand(int slot) const;
    engine::Routine Spin(std::vector<int> slots);
    engine::Routine Band(int start, int count);
    engine::Routine CountCoin();
    engine::Routine ShowQuickLater();
    engine::Routine LightOff(int slot, double seconds);
    engine::Routine ResultsLater();
    engine::Routine TickReset();

    // Only this window's routines: skipping to the end stops them and nothing else.
    engine::RoutineScope routines;
    // Where each slot's widget is made.
    std::array<engine::SceneObject*, MAX_SIZE> slotRoots{};
    std::vector<int> lights;
    int bandHead = -1;
    int bandSize = 0;
    bool resultsShown = false;
};

} // namespace GameUI
