/*
 * Grows the slice storage of one material's sprites and sends the filled part to the renderer.
 */
#include "battle/world/render/DrawMeshBuffer.h"

DrawMeshBuffer::DrawMeshBuffer(int matIndex) : MatIndex(matIndex) {
    Reserve(MAX_DEEP);
}

void DrawMeshBuffer::Reserve(int slices) {
    // Only the list of pointers grows; slices already made stay where they are.
    while (Capacity() < slices) {
        instancedArray.push_back(std::make_unique<engine::SpriteInstance[]>(MAX_SLICE));
    }
}

void DrawMeshBuffer::DrawMesh(const engine::CameraView& view,
                              const std::shared_ptr<const engine::Texture>& texture, int layer) const {
    engine::Renderer& renderer = engine::Renderer::Instance();
    for (int s = 0; s < SliceCount(); ++s) {
        // The last slice may be partly filled: 1500 sprites give 1023 and 477.
        const size_t count = s == index1 ? static_cast<size_t>(index2 + 1) : MAX_SLICE;
        renderer.DrawBatch(view, texture, {instancedArray[static_cast<size_t>(s)].get(), count}, layer);
    }
}
