#pragma once

namespace engine {

// Size in pixels of what the renderer draws into; set by the backend when it starts or the
// window changes size.
struct Screen {
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

} // namespace engine
