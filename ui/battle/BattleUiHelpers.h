#pragma once

#include <string_view>

namespace engine {
class SceneObject;
}

namespace GameUI {

// Null-safe: a missing bound child is left alone.
void SetActive(engine::SceneObject* go, bool active);
// A battle sound by its clip name, on the sound channel.
void PlayBattleSound(std::string_view clip);
// Pops the battle procedure at the next frame: a pop from inside a procedure's own entry would
// leave the procedure system pointing at the wrong state.
void PopProcedureNextFrame();

} // namespace GameUI
