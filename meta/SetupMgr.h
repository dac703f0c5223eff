#pragma once

#include "engine/core/Singleton.h"
#include "shell/LocalizationMgr.h"

namespace GameModule {

// The player's settings: music, sound, vibration and language, kept as preferences and applied to
// the audio channels, the haptics and the texts when first reached and whenever a switch changes.
class SetupMgr final : public engine::Singleton<SetupMgr> {
public:
    // Preference holding the chosen language as a locale ("zh_CN", "zh_TW", "en"); unset: the device's.
    static constexpr const char* LanguageKey = "Language";

    void Init() override;

    bool SoundOn() const;
    bool MusicOn() const;
    bool VibrationOn() const;
    void SetSound(bool on);
    // Music and voices switch together.
    void SetMusic(bool on);
    void SetVibration(bool on);
    // The texts switch at once; the choice outlasts a restart unless the command line names another.
    void SetLanguage(DeviceLanguage language);

private:
    friend class engine::Singleton<SetupMgr>;
    SetupMgr() = default;
};

} // namespace GameModule
