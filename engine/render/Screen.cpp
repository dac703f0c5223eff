/*
 * Keeps one process-wide size, 540 by 960 until SetSize replaces it, and never lets a side fall
 * below 1.
 */
#include "engine/render/Screen.h"

namespace engine {

namespace {
int screenWidth = 540;
int screenHeight = 960;
} // namespace

int Screen::Width() {
    return screenWidth;
}
int Screen::Height() {
    return screenHeight;
}

void Screen::SetSize(int width, int height) {
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
}

} // namespace engine
