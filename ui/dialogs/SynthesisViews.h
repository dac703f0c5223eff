#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/dialogs/SynthesisPreview.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Text;
} // namespace engine

class EquipmentItem;

namespace GameUI {

// Asks before a merge uses up a super-grade piece; runs what its opener gave it.
class SynthesisConfirmView : public UIWindow {
public:
    static const UIChildren<SynthesisConfirmView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnVisible() override;

    std::function<void()> OnConfirm;
    std::function<void()> OnCancel;

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Button* m_btn_Confirm = nullptr;
    engine::Text* m_text_btnConfirm = nullptr;
    engine::Button* m_btn_Cancel = nullptr;
    engine::Text* m_text_btnCancel = nullptr;
};

// The result of one merge: the piece before and after with what the new quality gives; it can be
// closed only once its quality animation had 3 seconds.
class EquipmentSyntheticResultView : public UIWindow {
public:
    static constexpr double kCloseDelay = 3.0;
    static const UIChildren<EquipmentSyntheticResultView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIAnimation DefualtUIAnimation() const override { return UIAnimation::None; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalNoClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;

    engine::Animator* m_animator_Main = nullptr;
    engine::Text* m_text_Tip = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::SceneObject* m_tf_BaseItem = nullptr;
    SynthesisPreview preview;
    engine::Button* m_btn_BottomClose = nullptr;
    engine::Text* m_text_btn = nullptr;

private:
    EquipmentItem* baseScript = nullptr;
    EquipmentItem* getScript = nullptr;
};

// The result of merge-all: the merged pieces (at most five) with a quality animation; after 1.5
// seconds it gives way to the rewards popup.
class SynthesisOneClickView : public UIWindow {
public:
    static constexpr double kShowTime = 1.5;
    static const UIChildren<SynthesisOneClickView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnVisible() override;
    // Closing early by the mask still shows the rewards.
    void Close() override;

    engine::Animator* m_animator_Main = nullptr;
    engine::Text* m_text_Tip = nullptr;
    engine::SceneObject* m_tf_CellGet = nullptr;

private:
    bool closing = false;
};

// Plays the quality state, named after the quality, from its start.
void PlayQualityState(engine::Animator* animator, GameModule::PropQuality quality);

} // namespace GameUI
