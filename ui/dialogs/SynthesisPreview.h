#pragma once

#include "meta/LobbyConfig.h"

namespace engine {
class Text;
}

namespace GameUI {

// The texts that tell what a merge gives: level cap, main attribute and the bonus the new quality
// unlocks. The merge screen and the merge result show the same three blocks.
struct SynthesisPreview {
    engine::Text* levelDesc = nullptr;
    engine::Text* levelBase = nullptr;
    engine::Text* levelGet = nullptr;
    engine::Text* attrDesc = nullptr;
    engine::Text* attrBase = nullptr;
    engine::Text* attrGet = nullptr;
    engine::Text* entry = nullptr;

    // Piece `id` at `level` going from quality `from` to `to`; the new values in the colour of Green.
    void Show(int id, int level, GameModule::PropQuality from, GameModule::PropQuality to) const;
};

} // namespace GameUI
