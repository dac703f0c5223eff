#pragma once

namespace engine {
class Button;
struct Material;
} // namespace engine

namespace ButtonExtension {
// The grey look of a switched-off control.
const engine::Material* GetGrayMat();
// Greys out (or restores) every image and text of the button, its own included; only the look
// changes, the button stays clickable.
void SetButtonWithChildGray(engine::Button* button, bool enable);
// Switches the button on or off with the grey look; off, its press effect neither shrinks nor clicks.
void SetButtonInteractable(engine::Button* button, bool interactable);
} // namespace ButtonExtension
