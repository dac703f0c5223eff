#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <array>
#include <string>

namespace engine {
class Button;
class UiImage;
} // namespace engine

namespace GameUI {

// One owned-skill cell: icon and stars, or the max mark.
class Skill1Widget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Battle/Widget/Skill1Widget";
    static constexpr int kStars = 5;
    static const UIChildren<Skill1Widget>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;

    void SetDisplay(bool display);
    void SetLevel(int level);
    void SetIcon(int icon);
    void SetMax(bool max);

    engine::SceneObject* m_go_root = nullptr;

private:
    engine::SceneObject* m_go_max = nullptr;
    engine::UiImage* m_img_icon = nullptr;
    engine::SceneObject* m_rect_star = nullptr;
    std::array<engine::SceneObject*, kStars> stars{};
    engine::SceneObject* m_rect_star1 = nullptr;
};

// The pause dialog: the skills owned so far, sound and vibration, statistics, continue and home.
class PauseView : public UIWindow {
public:
    static constexpr int MAX_SKILL = 6;
    static const UIChildren<PauseView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnVisible() override;

    void OnContinue();
    void OnHome();

    std::array<Skill1Widget*, MAX_SKILL> skilWidgets1{};
    std::array<Skill1Widget*, MAX_SKILL> skilWidgets2{};
    engine::Button* m_btn_statistics = nullptr;
    engine::Button* m_btn_home = nullptr;
    engine::Button* m_btn_continue = nullptr;
    engine::Button* m_btn_sound = nullptr;
    engine::Button* m_btn_shake = nullptr;

private:
    void ShowMarkers();

    // Where the owned skills' cells are made.
    engine::SceneObject* m_go_skill1 = nullptr;
    engine::SceneObject* m_go_skill2 = nullptr;
    // Shown while sound, or vibration, is off.
    engine::SceneObject* soundOff = nullptr;
    engine::SceneObject* shakeOff = nullptr;
};

} // namespace GameUI
