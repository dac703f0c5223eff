#pragma once

#include <glm/vec3.hpp>

// Visual layers as stored in frame assets and templates; the draw order is not the value.
enum class RendererLayer : int {
    BackGroud = 0,
    BackGroudEffect = 1,
    Item = 2,
    Character = 3,
    Weapon = 4,
    Follower = 5,
    Boss = 6,
    Bullet = 7,
    Effect = 8,
    Text = 9,
    SpecialItem = 10,
    Buff = 11,
    MoveBackGroudEffect = 12,
};

namespace RenderLayer {
// Draw order of a layer; anything outside the table gives 0.
int GetLayerValue(RendererLayer layer);
} // namespace RenderLayer

namespace RendererUtils {
// A higher draw order sits nearer the camera.
void CalculatePositionByLayer(int layer, glm::vec3& position);
inline float LayerDepth(int layer) {
    return -0.5f * static_cast<float>(layer);
}
} // namespace RendererUtils
