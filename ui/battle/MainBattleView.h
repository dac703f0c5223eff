#pragma once

#include "battle/world/GameProcedureDefine.h"
#include "config/battle/SkillTables.h"
#include "engine/events/EventBus.h"
#include "shell/BattleEventStruct.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Animator;
class Button;
class RectTransform;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// An arrow on the screen's edge towards an item out of sight, with the item's icon and distance.
class ItemTipsWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Battle/Widget/ItemTipsWidget";
    static const UIChildren<ItemTipsWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void SetID(int id);
    void SetDistance(float distance);
    void SetRotation(const glm::quat& rotation);

private:
    engine::SceneObject* m_rect_arow = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::Text* m_text_distance = nullptr;
};

// The battle's permanent screen: hit points, experience and level, the survival clock, coins and
// kills, the boss bar, the weapon's cooldown, the aim arrow and the pause button.
class MainBattleView : public UIWindow {
public:
    static const UIChildren<MainBattleView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Battle/"; }
    ModalType GetModalType() const override { return ModalType::NoneType; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnDestroy() override;

    void OnHeroHPChange(float progress);
    void OnHeroLevelUp(int level);
    void OnChangeProcedure(GameProcedure::GameProcedureDefine define);
    void OnHeroWeaponEnergy(int count);
    void OnJoystick(glm::vec2 direction);
    void OnHeroPositionChange(glm::vec2 position);
    void OnCameraSizeChange(float size);
    void OnHeroWeaponInit(const GameConfig::Internal::SkillCfg& skill);
    // Arrows for the first `count` tips; `toViewport` maps a world point to the camera's viewport.
    void ShowItemTips(const std::vector<GameEvents::BattleEventStruct::ItemTips>& tips, int count,
                      glm::vec2 cameraPosition, const std::function<glm::vec3(const glm::vec3&)>& toViewport);
    void OnPause();
    // Time, experience, coins, kills, level and hit points as the battle holds them now.
    void ApplyFirstValues();

    engine::RectTransform* m_rect_status = nullptr;
    engine::UiImage* m_img_hp = nullptr;
    engine::UiImage* m_img_hp1 = nullptr;
    engine::UiImage* m_img_hp2 = nullptr;
    engine::SceneObject* m_go_cd_bar = nullptr;
    engine::UiImage* m_img_cd = nullptr;
    engine::RectTransform* m_rect_dir = nullptr;
    engine::SceneObject* m_go_energy_bar = nullptr;
    engine::Button* m_btn_pause = nullptr;
    engine::Text* m_text_coin = nullptr;
    engine::Text* m_text_count = nullptr;
    engine::SceneObject* m_go_exp = nullptr;
    engine::UiImage* m_img_exp = nullptr;
    engine::Text* m_text_lv = nullptr;
    engine::SceneObject* m_go_boss = nullptr;
    engine::UiImage* m_img_boss_hp = nullptr;
    engine::Text* m_text_time = nullptr;
    engine::Animator* m_animator_warning = nullptr;
    engine::SceneObject* m_rect_guideTip = nullptr;
    engine::Animation* m_animation_flush = nullptr;
    engine::UiImage* m_img_aim = nullptr;
    // Copied once per energy slot of the weapon.
    engine::SceneObject* m_img_energy_tmp = nullptr;
    engine::RectTransform* m_rect_item_tips_root = nullptr;

    glm::vec2 size{0.0f};
    std::vector<engine::SceneObject*> weaponEnergySlots;
    std::vector<ItemTipsWidget*> itemTipsList;

private:
    void Subscribe();

    std::vector<engine::Subscription> subscriptions;
    std::uint64_t joystickKey = 0;
    // Pressed and not yet answered by a procedure change: further presses wait.
    bool pausePressed = false;
};

} // namespace GameUI
