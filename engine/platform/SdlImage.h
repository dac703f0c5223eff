#pragma once

#include "engine/render/Image.h"

#include <SDL.h>

namespace engine {

// Copies any SDL surface into an RGBA image; empty when it cannot be converted.
Image ImageFromSurface(SDL_Surface* surface);

} // namespace engine
