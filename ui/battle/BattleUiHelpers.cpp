#include "ui/battle/BattleUiHelpers.h"

#include "engine/audio/Audio.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace GameUI {

void SetActive(engine::SceneObject* go, bool active) {
    if (go != nullptr) {
        go->SetActive(active);
    }
}

void PlayBattleSound(std::string_view clip) {
    engine::Audio::Instance().PlaySound("Sound/Battle/" + std::string(clip) + ".ogg");
}

} // namespace GameUI
