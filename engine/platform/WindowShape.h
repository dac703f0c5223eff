#pragma once

#include <glm/vec2.hpp>

namespace engine {

// The largest size with the proportions of `aspect` that fits in `room`; at least one pixel a side.
glm::ivec2 FitAspect(glm::ivec2 aspect, glm::ivec2 room);

// The first window's size: `wanted`, made smaller at the same proportions when the screen's usable
// room (less the window's title bar) is smaller.
glm::ivec2 FirstWindowSize(glm::ivec2 wanted, glm::ivec2 usable);

// Whether a point, in pixels from a corner of a picture of `size`, lies on the picture.
bool OnPicture(glm::vec2 point, glm::ivec2 size);

// The picture's pixel nearest to a point, at its centre: a point off the picture comes back to
// its edge.
glm::vec2 ClampToPicture(glm::vec2 point, glm::ivec2 size);

} // namespace engine
