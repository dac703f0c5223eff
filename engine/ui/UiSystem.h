#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

class SceneObject;

// Lays out a subtree at once, as the layout pass would: content fitting, then rectangles and groups.
void RebuildLayout(SceneObject& root);

// Runs the interface in the frame: the layout pass (screen size, layout groups, rectangles) in the
// Layout phase, and the drawing of every canvas in order just before the picture is rendered.
class UiSystem {
public:
    static UiSystem& Instance();

    void LayoutPass();
    void Draw();

    // The part of the screen free of notches, in pixels from the bottom-left. Desktops have no
    // notch, so by default it is the whole screen; tests set one.
    static UiRect SafeArea();
    static void SetSafeArea(const UiRect& area);
    static void ClearSafeArea();

private:
    UiSystem();
    Hook layout_;
    Hook draw_;
};

} // namespace engine
