#include "meta/SetupMgr.h"

#include "meta/ModuleLinks.h"

#include "engine/audio/Audio.h"
#include "engine/storage/Preferences.h"
#include "shell/GameDefine.h"

namespace GameModule {

void SetupMgr::Init() {
    const bool music = Prefs().GetInt(GameDefine::SettingDefine::MusicEnable, 1) > 0;
    const bool sound = Prefs().GetInt(GameDefine::SettingDefine::SoundEnable, 1) > 0;
    engine::Audio& audio = engine::Audio::Instance();
    audio.SetEnabled(engine::AudioChannel::Music, music);
    audio.SetEnabled(engine::AudioChannel::Voice, music);
    audio.SetEnabled(engine::AudioChannel::Sound, sound);
}

} // namespace GameModule
