#pragma once

#include "engine/core/Routine.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

class AdsButton;
class PropBtton;

namespace GameUI {

// The revive offer at the hero's death: a five-second countdown, an advert, a revive coin or
// diamonds, or giving up.
class HeroDieView : public UIWindow {
public:
    static constexpr float kCountdown = 5.0f;
    static const UIChildren<HeroDieView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Battle/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    void Revive();
    void GiveUp();

    engine::UiImage* m_img_progress = nullptr;
    engine::Text* m_text_time = nullptr;
    engine::Button* m_btn_exit = nullptr;
    engine::Button* m_btn_ad = nullptr;
    engine::Button* m_btn_reviveCoin = nullptr;
    engine::Button* m_btn_daimond = nullptr;

private:
    engine::Routine Countdown();
    void StopCountdown();
    // Which pay button shows, from what the player holds now.
    void ChooseButtons();

    engine::RoutineId countdown = 0;
};

} // namespace GameUI
