/*
 * Routes text to the system clipboard or to a string in memory and remembers which of them took
 * the latest text, so a read after a failed write returns that text and not older system content.
 */
#include "engine/services/Clipboard.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

bool SdlClipboard::UseSystem() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (!toldFallback_) {
        toldFallback_ = true;
        log::Info("no video subsystem: the clipboard is kept in memory");
    }
    return false;
}

void SdlClipboard::SetText(std::string_view text) {
    if (UseSystem()) {
        // SDL takes a null-terminated string, which a string_view does not promise.
        std::string copy(text);
        if (SDL_SetClipboardText(copy.c_str()) == 0) {
            heldInMemory_ = false;
            return;
        }
        log::Warning("clipboard: {}; keeping the text in memory", SDL_GetError());
    }
    memory_ = text;
    heldInMemory_ = true;
}

std::string SdlClipboard::GetText() {
    if (!heldInMemory_ && UseSystem() && SDL_HasClipboardText() == SDL_TRUE) {
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        return result;
    }
    return memory_;
}

} // namespace engine
