#pragma once

namespace engine {
class Button;
}

namespace ButtonExtension {
// Greys out (or restores) every image and text of the button, its own included; only the look
// changes, the button stays clickable.
void SetButtonWithChildGray(engine::Button* button, bool enable);
} // namespace ButtonExtension
