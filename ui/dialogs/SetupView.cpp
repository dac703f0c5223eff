#include "ui/dialogs/SetupView.h"

#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "meta/ModuleLinks.h"
#include "meta/SetupMgr.h"
#include "shell/AppVersion.h"
#include "shell/LocalizationText.h"
#include "shell/LoginMgr.h"
#include "shell/PlatformManager.h"
#include "ui/core/UIBindings.h"

#include <array>
#include <string>
#include <utility>

namespace GameUI {

namespace {
constexpr const char* kTitle = "Main/TopPanel/m_text_Title";
constexpr const char* kClose = "Main/TopPanel/m_btn_close";
constexpr const char* kGM = "Main/TopPanel/m_btn_GM";
constexpr const char* kCenter = "Main/m_tf_CenterPanel";
constexpr const char* kAudio = "Main/m_tf_CenterPanel/setup/m_tf_Buff_audio";
constexpr const char* kAudioDesc = "Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/m_text_BuffDesc_audio";
constexpr const char* kAudioSwitch = "Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/Switch/m_btn_switch_audio";
constexpr const char* kAudioOn = "Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/Switch/m_tf_audio_on";
constexpr const char* kAudioOff = "Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/Switch/m_tf_audio_off";
constexpr const char* kMic = "Main/m_tf_CenterPanel/setup/m_tf_Buff_mic";
constexpr const char* kMicDesc = "Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/m_text_BuffDesc_mic";
constexpr const char* kMicSwitch = "Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/Switch/m_btn_switch_mic";
constexpr const char* kMicOn = "Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/Switch/m_tf_mic_on";
constexpr const char* kMicOff = "Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/Switch/m_tf_mic_off";
constexpr const char* kShake = "Main/m_tf_CenterPanel/setup/m_tf_Buff_shake";
constexpr const char* kShakeDesc = "Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/m_text_BuffDesc_shake";
constexpr const char* kShakeSwitch = "Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/Switch/m_btn_switch_shake";
constexpr const char* kShakeOn = "Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/Switch/m_tf_shake_on";
constexpr const char* kShakeOff = "Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/Switch/m_tf_shake_off";
constexpr const char* kLang = "Main/m_tf_CenterPanel/setup/m_tf_Buff_lang";
constexpr const char* kLangDesc = "Main/m_tf_CenterPanel/setup/m_tf_Buff_lang/m_text_BuffDesc_lang";
constexpr const char* kLangButton = "Main/m_tf_CenterPanel/setup/m_tf_Buff_lang/m_btn_lang";
constexpr const char* kLangName = "Main/m_tf_CenterPanel/setup/m_tf_Buff_lang/m_btn_lang/m_text_lang";
constexpr const char* kUID = "Main/m_tf_CenterPanel/ItemPanel/m_tf_UID";
constexpr const char* kPlayerUID = "Main/m_tf_CenterPanel/ItemPanel/m_tf_UID/m_text_PlayerUID";
constexpr const char* kCopy = "Main/m_tf_CenterPanel/ItemPanel/m_tf_UID/m_btn_Copy";
constexpr const char* kCopyLabel = "Main/m_tf_CenterPanel/ItemPanel/m_tf_UID/m_btn_Copy/m_text_btnCopy";
constexpr const char* kRow = "Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1";
constexpr const char* kFeedback = "Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Feedback";
constexpr const char* kFeedbackLabel =
    "Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Feedback/m_text_btnFeedback";
constexpr const char* kExit = "Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Exit";
constexpr const char* kExitLabel = "Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Exit/m_text_Exit";
constexpr const char* kVersion = "Main/m_tf_CenterPanel/Version/m_text_GameVersion";
constexpr const char* kPopupSound = "Sound/Lobby/ZW_popup_common.ogg";
constexpr const char* kPlayerIdText = "玩家ID：{0}";
constexpr const char* kVersionText = "游戏版本：{0}";

// The languages the texts come in, each named in itself, in the order the button steps through.
constexpr std::array<std::pair<DeviceLanguage, const char*>, 3> kLanguages{{
    {DeviceLanguage::ChineseSimplified, "简体中文"},
    {DeviceLanguage::ChineseTraditional, "繁體中文"},
    {DeviceLanguage::English, "English"},
}};

std::size_t LanguageIndex(DeviceLanguage language) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].first == language) {
            return i;
        }
    }
    return 0;
}

void Paint(engine::SceneObject* on, engine::SceneObject* off, bool isOn) {
    if (on != nullptr) {
        on->SetActive(isOn);
    }
    if (off != nullptr) {
        off->SetActive(!isOn);
    }
}

void OnClick(engine::Button* button, std::function<void()> action, engine::LifeToken owner) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action), owner);
    }
}
} // namespace

void SetupView::DeclareBindings() {
    UIBindings::DeclareWindow<SetupView>(
        {{kTitle, BindKind::Text},         {kClose, BindKind::Button},       {kGM, BindKind::Button},
         {kCenter, BindKind::Rect},        {kAudio, BindKind::Rect},         {kAudioDesc, BindKind::Text},
         {kAudioSwitch, BindKind::Button}, {kAudioOn, BindKind::Rect},       {kAudioOff, BindKind::Rect},
         {kMic, BindKind::Rect},           {kMicDesc, BindKind::Text},       {kMicSwitch, BindKind::Button},
         {kMicOn, BindKind::Rect},         {kMicOff, BindKind::Rect},        {kShake, BindKind::Rect},
         {kShakeDesc, BindKind::Text},     {kShakeSwitch, BindKind::Button}, {kShakeOn, BindKind::Rect},
         {kShakeOff, BindKind::Rect},      {kLang, BindKind::Rect},          {kLangDesc, BindKind::Text},
         {kLangButton, BindKind::Button},  {kLangName, BindKind::Text},      {kUID, BindKind::Rect},
         {kPlayerUID, BindKind::Text},     {kCopy, BindKind::Button},        {kCopyLabel, BindKind::Text},
         {kRow, BindKind::Rect},           {kFeedback, BindKind::Button},    {kFeedbackLabel, BindKind::Text},
         {kExit, BindKind::Button},        {kExitLabel, BindKind::Text},     {kVersion, BindKind::Text}});
}

void SetupView::OnScriptGenerator() {
    m_text_Title = FindChildComponent<engine::Text>(kTitle);
    m_btn_close = FindChildComponent<engine::Button>(kClose);
    m_btn_GM = FindChildComponent<engine::Button>(kGM);
    m_tf_CenterPanel = FindChild(kCenter);
    m_tf_Buff_audio = FindChild(kAudio);
    m_text_BuffDesc_audio = FindChildComponent<engine::Text>(kAudioDesc);
    m_btn_switch_audio = FindChildComponent<engine::Button>(kAudioSwitch);
    m_tf_audio_on = FindChild(kAudioOn);
    m_tf_audio_off = FindChild(kAudioOff);
    m_tf_Buff_mic = FindChild(kMic);
    m_text_BuffDesc_mic = FindChildComponent<engine::Text>(kMicDesc);
    m_btn_switch_mic = FindChildComponent<engine::Button>(kMicSwitch);
    m_tf_mic_on = FindChild(kMicOn);
    m_tf_mic_off = FindChild(kMicOff);
    m_tf_Buff_shake = FindChild(kShake);
    m_text_BuffDesc_shake = FindChildComponent<engine::Text>(kShakeDesc);
    m_btn_switch_shake = FindChildComponent<engine::Button>(kShakeSwitch);
    m_tf_shake_on = FindChild(kShakeOn);
    m_tf_shake_off = FindChild(kShakeOff);
    m_tf_Buff_lang = FindChild(kLang);
    m_text_BuffDesc_lang = FindChildComponent<engine::Text>(kLangDesc);
    m_btn_lang = FindChildComponent<engine::Button>(kLangButton);
    m_text_lang = FindChildComponent<engine::Text>(kLangName);
    m_tf_UID = FindChild(kUID);
    m_text_PlayerUID = FindChildComponent<engine::Text>(kPlayerUID);
    m_btn_Copy = FindChildComponent<engine::Button>(kCopy);
    m_text_btnCopy = FindChildComponent<engine::Text>(kCopyLabel);
    m_tf_BtnRow1 = FindChild(kRow);
    m_btn_Feedback = FindChildComponent<engine::Button>(kFeedback);
    m_text_btnFeedback = FindChildComponent<engine::Text>(kFeedbackLabel);
    m_btn_Exit = FindChildComponent<engine::Button>(kExit);
    m_text_Exit = FindChildComponent<engine::Text>(kExitLabel);
    m_text_GameVersion = FindChildComponent<engine::Text>(kVersion);
}

void SetupView::OnRegisterEvent() {
    OnClick(
        m_btn_switch_audio, [this] { OnAudioBtnClick(); }, Token());
    OnClick(
        m_btn_switch_mic, [this] { OnMicBtnClick(); }, Token());
    OnClick(
        m_btn_switch_shake, [this] { OnShakeBtnClick(); }, Token());
    OnClick(
        m_btn_lang, [this] { OnLangBtnClick(); }, Token());
    OnClick(
        m_btn_close, [this] { Close(); }, Token());
    OnClick(
        m_btn_Copy, [this] { OnCopyBtnClick(); }, Token());
    OnClick(
        m_btn_Feedback, [this] { OnFeedbackClick(); }, Token());
    OnClick(
        m_btn_Exit, [this] { OnExitClick(); }, Token());
}

void SetupView::OnCreate() {
    PaintSwitches();
    const int uid = GameModule::Prefs().GetInt(LoginMgr::UidKey, 0);
    if (m_tf_UID != nullptr) {
        m_tf_UID->SetActive(uid != 0);
    }
    if (uid != 0 && m_text_PlayerUID != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_PlayerUID, kPlayerIdText,
                                                  GameConfig::Enum::TextSheet::UI, {std::to_string(uid)});
    }
    if (m_text_GameVersion != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_GameVersion, kVersionText,
                                                  GameConfig::Enum::TextSheet::UI,
                                                  {std::string(GameDefine::AppVersion())});
    }
}

void SetupView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    if (m_tf_CenterPanel != nullptr) {
        engine::RebuildLayout(*m_tf_CenterPanel);
    }
}

void SetupView::PaintSwitches() {
    const GameModule::SetupMgr& setup = GameModule::SetupMgr::Instance();
    Paint(m_tf_audio_on, m_tf_audio_off, setup.SoundOn());
    Paint(m_tf_mic_on, m_tf_mic_off, setup.MusicOn());
    Paint(m_tf_shake_on, m_tf_shake_off, setup.VibrationOn());
    if (m_text_lang != nullptr) {
        m_text_lang->SetText(kLanguages[LanguageIndex(LocalizationMgr::Instance().Language())].second);
    }
}

void SetupView::OnAudioBtnClick() {
    GameModule::SetupMgr& setup = GameModule::SetupMgr::Instance();
    setup.SetSound(!setup.SoundOn());
    PaintSwitches();
}

void SetupView::OnMicBtnClick() {
    GameModule::SetupMgr& setup = GameModule::SetupMgr::Instance();
    setup.SetMusic(!setup.MusicOn());
    PaintSwitches();
}

void SetupView::OnShakeBtnClick() {
    GameModule::SetupMgr& setup = GameModule::SetupMgr::Instance();
    setup.SetVibration(!setup.VibrationOn());
    PaintSwitches();
}

void SetupView::OnLangBtnClick() {
    const std::size_t next = (LanguageIndex(LocalizationMgr::Instance().Language()) + 1) % kLanguages.size();
    GameModule::SetupMgr::Instance().SetLanguage(kLanguages[next].first);
    PaintSwitches();
}

void SetupView::OnCopyBtnClick() {
    Varnel::PlatformManager::Instance().CopyToClipboard(
        std::to_string(GameModule::Prefs().GetInt(LoginMgr::UidKey, 0)));
}

void SetupView::OnFeedbackClick() {
    Varnel::PlatformManager::Instance().Show("default");
}

// Quitting runs the loop's quit hooks, which save.
void SetupView::OnExitClick() {
    engine::FrameLoop::Instance().RequestQuit();
}

} // namespace GameUI
