#pragma once

#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include "engine/events/EventBus.h"

#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// The combat tab: the chosen chapter, its energy cost on the start button, and the buttons around
// it that open the chapter, chest, patrol, sign-in, task, mail and seven-day windows.
class CombatWidget : public ILobbyCenterWeightBase {
public:
    static constexpr const char* kLayoutPath = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/CombatWidget";
    static const UIChildren<CombatWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnter(const ActionParam& param, bool reEnter) override;

    void UpdateChapterInfo();
    void OnStartGameClick();
    void UpdateBtnState();
    // Developer buttons: the modules' clearing hooks, a batch of test gear, a random test result.
    static void OnTest1Click();
    static void OnTest2Click();
    void OnTestEnterGameClick();

    engine::Button* m_btn_Test1 = nullptr;
    engine::Button* m_btn_Test2 = nullptr;
    engine::Button* m_btn_Start = nullptr;
    engine::Text* m_text_EnegryCount = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::Button* m_btn_Chapter = nullptr;
    engine::UiImage* m_img_ChapterIcon = nullptr;
    engine::Button* m_btn_ChapterEffect = nullptr;
    engine::SceneObject* m_go_TestEnterGame = nullptr;
    engine::Button* m_btn_TestEnterGame = nullptr;
    engine::Text* m_text_TestEnterGameDesc = nullptr;
    engine::SceneObject* m_go_TestEnterGameHot = nullptr;
    engine::Text* m_text_TestEnterGameHot = nullptr;
    engine::Button* m_btn_Chest = nullptr;
    engine::SceneObject* m_tf_ChestHotRoot = nullptr;
    engine::Text* m_text_ChestDesc = nullptr;
    engine::Button* m_btn_Patrol = nullptr;
    engine::Text* m_text_PatrolDesc = nullptr;
    engine::SceneObject* m_go_PatrolHot = nullptr;
    engine::Text* m_text_PatrolHot = nullptr;
    engine::Button* m_btn_mail = nullptr;
    engine::Button* m_btn_Task = nullptr;
    engine::Button* m_btn_signIn = nullptr;
    engine::Button* m_btn_SevenTask = nullptr;

    const CurrencyTextWidget& EnergyWeight() const { return energyWeight; }

private:
    void OnSevenTaskState();
    void RegisterDevButtons();

    CurrencyTextWidget energyWeight;
    std::vector<engine::Subscription> subscriptions;
};

} // namespace GameUI
