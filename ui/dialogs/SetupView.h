/*
 * Declares the settings dialog, a window whose parts are found by path in its layout and whose
 * buttons act on the shared settings. The window hooks prepare it in steps: the part pointers are
 * bound first, then listeners are attached, then texts and switches are painted. Each switch
 * handler changes a setting and ends in the one private repaint method.
 */
#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>

namespace engine {
// Forward declarations suffice because the header only holds pointers to these types; code that
// calls their methods includes the engine headers itself.
class Button;
class Text;
} // namespace engine

namespace GameUI {

// The settings dialog: sound, music, vibration and language switches, the player's id with a copy
// button, the support desk, quitting, and the version. It keeps no state: the switches are read
// from the settings each time.
class SetupView : public UIWindow {
public:
    // The table is public so that the generic binder can read it; a new part needs both a member
    // below and a row in it.
    static const UIChildren<SetupView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;

    void OnAudioBtnClick();
    void OnMicBtnClick();
    void OnShakeBtnClick();
    void OnLangBtnClick();
    void OnCopyBtnClick();
    void OnFeedbackClick();
    void OnExitClick();

    // These stay null until OnScriptGenerator has bound them, and a part that the layout lacks may
    // remain null, so test before use. The view points at objects of the layout and does not
    // delete them.
    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_close = nullptr;
    engine::Button* m_btn_GM = nullptr;
    engine::SceneObject* m_tf_CenterPanel = nullptr;
    engine::SceneObject* m_tf_Buff_audio = nullptr;
    engine::Text* m_text_BuffDesc_audio = nullptr;
    engine::Button* m_btn_switch_audio = nullptr;
    engine::SceneObject* m_tf_audio_on = nullptr;
    engine::SceneObject* m_tf_audio_off = nullptr;
    engine::SceneObject* m_tf_Buff_mic = nullptr;
    engine::Text* m_text_BuffDesc_mic = nullptr;
    engine::Button* m_btn_switch_mic = nullptr;
    engine::SceneObject* m_tf_mic_on = nullptr;
    engine::SceneObject* m_tf_mic_off = nullptr;
    engine::SceneObject* m_tf_Buff_shake = nullptr;
    engine::Text* m_text_BuffDesc_shake = nullptr;
    engine::Button* m_btn_switch_shake = nullptr;
    engine::SceneObject* m_tf_shake_on = nullptr;
    engine::SceneObject* m_tf_shake_off = nullptr;
    engine::SceneObject* m_tf_Buff_lang = nullptr;
    engine::Text* m_text_BuffDesc_lang = nullptr;
    engine::Button* m_btn_lang = nullptr;
    engine::Text* m_text_lang = nullptr;
    engine::SceneObject* m_tf_UID = nullptr;
    engine::Text* m_text_PlayerUID = nullptr;
    engine::Button* m_btn_Copy = nullptr;
    engine::Text* m_text_btnCopy = nullptr;
    engine::SceneObject* m_tf_BtnRow1 = nullptr;
    engine::Button* m_btn_Feedback = nullptr;
    engine::Text* m_text_btnFeedback = nullptr;
    engine::Button* m_btn_Exit = nullptr;
    engine::Text* m_text_Exit = nullptr;
    engine::Text* m_text_GameVersion = nullptr;

private:
    // Must be called after any change to a setting shown here, as nothing in this class listens
    // for changes made elsewhere.
    void PaintSwitches();
};

} // namespace GameUI
