/*
 * Runs the settings dialog by joining the layout's parts to the saved settings. The part table
 * tells the binder which member each layout path fills; once the pointers are filled, the buttons
 * get their listeners and the texts and switches are painted. A switch click flips one value in
 * SetupMgr and then repaints every switch from what the managers report, so the screen follows the
 * settings and not a local copy. A part that is missing from the layout stays null, and the
 * helpers and methods skip it.
 */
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
#include "ui/core/UICommon.h"

#include <array>
#include <string>
#include <utility>

namespace GameUI {

namespace {
// {0} is the slot for the argument: the player id as text here, the application version in the
// next constant. The Chinese wording itself is what SetLocalTextFormat receives, together with the
// UI text sheet, so editing it also changes what is looked up.
constexpr const char* kPlayerIdText = "玩家ID：{0}";
constexpr const char* kVersionText = "游戏版本：{0}";

// The languages the texts come in, each named in itself, in the order the button steps through.
constexpr std::array<std::pair<DeviceLanguage, const char*>, 3> kLanguages{{
    {DeviceLanguage::ChineseSimplified, "简体中文"},
    {DeviceLanguage::ChineseTraditional, "繁體中文"},
    {DeviceLanguage::English, "English"},
}};

// A language that is not in kLanguages counts as entry 0, Simplified Chinese. The result is
// therefore a valid index into the table in every case, which PaintSwitches and OnLangBtnClick
// rely on, as neither checks it.
std::size_t LanguageIndex(DeviceLanguage language) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].first == language) {
            return i;
        }
    }
    return 0;
}

// The two pictures of a switch are opposites: isOn shows the first and hides the second, and false
// does the reverse. Each is tested for null by itself, so a layout with only one of them still
// works.
void Paint(engine::SceneObject* on, engine::SceneObject* off, bool isOn) {
    if (on != nullptr) {
        on->SetActive(isOn);
    }
    if (off != nullptr) {
        off->SetActive(!isOn);
    }
}

// Attaches a listener if the button was bound; with a null button the action is simply dropped.
// The actions below capture the view's this pointer, so the view's life token goes along with each
// one as its owner.
void OnClick(engine::Button* button, std::function<void()> action, engine::LifeToken owner) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action), owner);
    }
}
} // namespace

// Pairs each path below the window's root with the member that receives the part. The paths spell
// out the whole nesting, so renaming or moving a parent such as m_tf_CenterPanel in the layout
// means changing every row beneath it. Rows for SceneObject members carry BindKind::Rect, while
// the Text and Button rows need no kind.
const UIChildren<SetupView>& SetupView::BoundChildren() {
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // for the rest of the run.
    static const UIChildren<SetupView> children{
        {"Main/TopPanel/m_text_Title", &SetupView::m_text_Title},
        {"Main/TopPanel/m_btn_close", &SetupView::m_btn_close},
        {"Main/TopPanel/m_btn_GM", &SetupView::m_btn_GM},
        {"Main/m_tf_CenterPanel", &SetupView::m_tf_CenterPanel, BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_audio", &SetupView::m_tf_Buff_audio, BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/m_text_BuffDesc_audio",
         &SetupView::m_text_BuffDesc_audio},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/Switch/m_btn_switch_audio",
         &SetupView::m_btn_switch_audio},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/Switch/m_tf_audio_on", &SetupView::m_tf_audio_on,
         BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_audio/Switch/m_tf_audio_off", &SetupView::m_tf_audio_off,
         BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_mic", &SetupView::m_tf_Buff_mic, BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/m_text_BuffDesc_mic", &SetupView::m_text_BuffDesc_mic},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/Switch/m_btn_switch_mic", &SetupView::m_btn_switch_mic},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/Switch/m_tf_mic_on", &SetupView::m_tf_mic_on,
         BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_mic/Switch/m_tf_mic_off", &SetupView::m_tf_mic_off,
         BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_shake", &SetupView::m_tf_Buff_shake, BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/m_text_BuffDesc_shake",
         &SetupView::m_text_BuffDesc_shake},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/Switch/m_btn_switch_shake",
         &SetupView::m_btn_switch_shake},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/Switch/m_tf_shake_on", &SetupView::m_tf_shake_on,
         BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_shake/Switch/m_tf_shake_off", &SetupView::m_tf_shake_off,
         BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_lang", &SetupView::m_tf_Buff_lang, BindKind::Rect},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_lang/m_text_BuffDesc_lang", &SetupView::m_text_BuffDesc_lang},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_lang/m_btn_lang", &SetupView::m_btn_lang},
        {"Main/m_tf_CenterPanel/setup/m_tf_Buff_lang/m_btn_lang/m_text_lang", &SetupView::m_text_lang},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_UID", &SetupView::m_tf_UID, BindKind::Rect},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_UID/m_text_PlayerUID", &SetupView::m_text_PlayerUID},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_UID/m_btn_Copy", &SetupView::m_btn_Copy},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_UID/m_btn_Copy/m_text_btnCopy", &SetupView::m_text_btnCopy},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1", &SetupView::m_tf_BtnRow1, BindKind::Rect},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Feedback", &SetupView::m_btn_Feedback},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Feedback/m_text_btnFeedback",
         &SetupView::m_text_btnFeedback},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Exit", &SetupView::m_btn_Exit},
        {"Main/m_tf_CenterPanel/ItemPanel/m_tf_BtnRow1/m_btn_Exit/m_text_Exit", &SetupView::m_text_Exit},
        {"Main/m_tf_CenterPanel/Version/m_text_GameVersion", &SetupView::m_text_GameVersion},
    };
    return children;
}

void SetupView::DeclareBindings() {
    UIBindings::DeclareWindow<SetupView>();
}

// Fills the m_ pointers from the table above. It has to run before OnRegisterEvent and OnCreate,
// because those skip null parts without a word and would leave the dialog dead and blank.
void SetupView::OnScriptGenerator() {
    UIBindings::Bind(*this);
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

// Sets what does not change while the dialog is open, the id and the version, and gives the
// switches their first painting.
void SetupView::OnCreate() {
    PaintSwitches();
    // 0 is also the default when no id is stored, so it stands for "no id". In that case the whole
    // row is hidden, copy button included, since that button lies under m_tf_UID.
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
        // OnCreate may have hidden the id row and fills in texts, both of which can change sizes,
        // so the centre panel is laid out again when the dialog appears.
        engine::RebuildLayout(*m_tf_CenterPanel);
    }
}

// Repaints everything, whichever switch was clicked, so the handlers need not know which parts
// belong to them.
void SetupView::PaintSwitches() {
    const GameModule::SetupMgr& setup = GameModule::SetupMgr::Instance();
    Paint(m_tf_audio_on, m_tf_audio_off, setup.SoundOn());
    // The parts named mic show the music setting, and OnMicBtnClick flips that same setting.
    Paint(m_tf_mic_on, m_tf_mic_off, setup.MusicOn());
    Paint(m_tf_shake_on, m_tf_shake_off, setup.VibrationOn());
    if (m_text_lang != nullptr) {
        m_text_lang->SetText(kLanguages[LanguageIndex(LocalizationMgr::Instance().Language())].second);
    }
}

void SetupView::OnAudioBtnClick() {
    GameModule::SetupMgr& setup = GameModule::SetupMgr::Instance();
    // The new value is the opposite of the one held by SetupMgr, not of what the picture shows, so
    // the two cannot drift apart.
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
    // Steps to the next entry and wraps at the end: from English, index 2, (2 + 1) % 3 gives 0,
    // Simplified Chinese. A language outside the table counts as 0, so its first click leads to
    // index 1, Traditional Chinese.
    const std::size_t next = (LanguageIndex(LocalizationMgr::Instance().Language()) + 1) % kLanguages.size();
    GameModule::SetupMgr::Instance().SetLanguage(kLanguages[next].first);
    // The label is read back from LocalizationMgr although the change went through SetupMgr, so
    // SetLanguage must have updated the former by the time it returns.
    PaintSwitches();
}

// Copies the bare number without the label in front of it, reading it from the preferences again
// instead of parsing the text on screen.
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
