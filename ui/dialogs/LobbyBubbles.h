#pragma once

#include <glm/glm.hpp>

#include <utility>
#include <vector>

namespace GameUI {

// The lobby's info bubbles, opened from dialogs; nothing shows while the lobby window is closed.
void ShowItemBubble(glm::vec3 position, int propId, glm::vec3 offset);
// What a box or node holds (prop id and count, in order).
void ShowPropsBubble(glm::vec3 position, const std::vector<std::pair<int, int>>& props, glm::vec3 offset);

} // namespace GameUI
