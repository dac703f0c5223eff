#pragma once

// What many windows share: their sounds, where an item's info bubble opens, the chapter pictures.

#include <glm/vec3.hpp>

namespace GameUI {

inline constexpr const char* kPopupSound = "Sound/Lobby/ZW_popup_common.ogg";
inline constexpr const char* kButtonSound = "Sound/Common/ZW_button.ogg";
// An item's info bubble opens this far above the item.
inline constexpr glm::vec3 kBubbleOffset{0.0f, 50.0f, 0.0f};
inline constexpr const char* kChapterAtlas = "SpriteAtlas/Icons/Chapter";
// The task group of the seven-day goals.
inline constexpr int kSevenDayGroup = 4;

} // namespace GameUI
