/*
 * Looks up a layer's draw order in a table and turns a draw order into z.
 */
#include "battle/world/render/RenderLayer.h"

#include <array>

namespace RenderLayer {

int GetLayerValue(RendererLayer layer) {
    // Indexed by enum value: Character (3) gives 5, so its depth is -2.5.
    static constexpr std::array<int, 13> orders = {0, 2, 1, 5, 6, 10, 8, 9, 11, 12, 4, 7, 3};
    const int value = static_cast<int>(layer);
    return value >= 1 && value <= 12 ? orders[static_cast<size_t>(value)] : 0;
}

} // namespace RenderLayer

namespace RendererUtils {

// Overwrites z only; x and y stay.
void CalculatePositionByLayer(int layer, glm::vec3& position) {
    position.z = LayerDepth(layer);
}

} // namespace RendererUtils
