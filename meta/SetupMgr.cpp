/*
 * Init applies the stored preferences to the audio channels, the haptics and the texts; each
 * setter stores its preference and applies it at once. SoundOn and MusicOn ask the audio channels,
 * while VibrationOn reads the preference, which lets Init use it to set the haptics.
 */
#include "meta/SetupMgr.h"

#include "meta/ModuleLinks.h"

#include "engine/audio/Audio.h"
#include "engine/services/Services.h"
#include "engine/storage/Preferences.h"
#include "shell/GameDefine.h"

#include <string_view>

namespace GameModule {

namespace {

std::string_view LocaleOf(DeviceLanguage language) {
    switch (language) {
    case DeviceLanguage::ChineseTraditional:
        return "zh_TW";
    case DeviceLanguage::English:
        return "en";
    // Any other language is saved as "zh_CN", although SetLanguage still hands the texts the
    // language it was given.
    default:
        return "zh_CN";
    }
}

} // namespace

void SetupMgr::Init() {
    // An unset preference reads as 1, so music and sound start switched on.
    const bool music = Prefs().GetInt(GameDefine::SettingDefine::MusicEnable, 1) > 0;
    const bool sound = Prefs().GetInt(GameDefine::SettingDefine::SoundEnable, 1) > 0;
    engine::Audio& audio = engine::Audio::Instance();
    audio.SetEnabled(engine::AudioChannel::Music, music);
    audio.SetEnabled(engine::AudioChannel::Voice, music);
    audio.SetEnabled(engine::AudioChannel::Sound, sound);
    engine::Services::Haptics().SetEnabled(VibrationOn());
    LocalizationMgr& texts = LocalizationMgr::Instance();
    const std::string saved = Prefs().GetString(LanguageKey);
    // A language already chosen for this run wins over the saved one, and with nothing saved the
    // texts stay as they are.
    if (!saved.empty() && !texts.DeviceLanguageChosen()) {
        texts.SetLanguage(LanguageFromLocale(saved));
    }
}

bool SetupMgr::SoundOn() const {
    return engine::Audio::Instance().Enabled(engine::AudioChannel::Sound);
}

bool SetupMgr::MusicOn() const {
    return engine::Audio::Instance().Enabled(engine::AudioChannel::Music);
}

bool SetupMgr::VibrationOn() const {
    // Stored the other way round from music and sound: 0 is on, so an unset preference means on.
    // SetVibration writes 0 for on to match, and the two must change together.
    return Prefs().GetInt(GameDefine::SettingDefine::VibrationEnable, 0) == 0;
}

void SetupMgr::SetSound(bool on) {
    Prefs().SetInt(GameDefine::SettingDefine::SoundEnable, on ? 1 : 0);
    engine::Audio::Instance().SetEnabled(engine::AudioChannel::Sound, on);
}

void SetupMgr::SetMusic(bool on) {
    Prefs().SetInt(GameDefine::SettingDefine::MusicEnable, on ? 1 : 0);
    engine::Audio::Instance().SetEnabled(engine::AudioChannel::Music, on);
    engine::Audio::Instance().SetEnabled(engine::AudioChannel::Voice, on);
}

void SetupMgr::SetVibration(bool on) {
    Prefs().SetInt(GameDefine::SettingDefine::VibrationEnable, on ? 0 : 1);
    engine::Services::Haptics().SetEnabled(on);
}

void SetupMgr::SetLanguage(DeviceLanguage language) {
    Prefs().SetString(LanguageKey, LocaleOf(language));
    LocalizationMgr::Instance().SetLanguage(language);
}

} // namespace GameModule
