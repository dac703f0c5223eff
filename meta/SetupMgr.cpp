#include "meta/SetupMgr.h"

#include "meta/ModuleLinks.h"

#include "engine/storage/Preferences.h"
#include "shell/GameDefine.h"

namespace GameModule {

void SetupMgr::Init() {
    const auto& setChannel = Links().setAudioChannel;
    if (!setChannel)
        return;
    const bool music = Prefs().GetInt(GameDefine::SettingDefine::MusicEnable, 1) > 0;
    const bool sound = Prefs().GetInt(GameDefine::SettingDefine::SoundEnable, 1) > 0;
    setChannel(AudioChannel::Music, music);
    setChannel(AudioChannel::Voice, music);
    setChannel(AudioChannel::Sound, sound);
}

} // namespace GameModule
