#pragma once

#include "ui/core/RedotWidget.h"

#include <memory>

namespace engine {
class SceneObject;
}

namespace GameUI {

// Puts a red-dot badge of tree node `redotId` under the child "RedotRoot" of `button`, owned by
// `owner`; null, logged, when the button has no such child or the node has no row.
RedotWidget* CreatRedPoint(UIWindowBase& owner, engine::SceneObject* button, int redotId);

} // namespace GameUI
