#pragma once

#include "engine/render/Renderer.h"

#include <algorithm>
#include <memory>
#include <vector>

// The instances of one material instance for one frame, in slices of one draw call each. It starts
// with MAX_DEEP slices and grows by whole slices when a frame holds more, so no sprite is dropped.
class DrawMeshBuffer {
public:
    static constexpr int MAX_DEEP = 32;
    static constexpr int MAX_SLICE = 1023;

    explicit DrawMeshBuffer(int matIndex);

    void Add(const glm::mat4& matrix, const glm::vec4& uv) {
        if (index2 == MAX_SLICE - 1) {
            ++index1;
            index2 = 0;
            Reserve(index1 + 1);
        } else {
            ++index2;
        }
        engine::SpriteInstance& slot =
            instancedArray[static_cast<size_t>(index1)][static_cast<size_t>(index2)];
        slot.matrix = matrix;
        slot.uv = uv;
    }
    // Claims the next `count` slots at once, growing as needed, and gives the first; Put fills them.
    // Slots taken before workers Put into them: the slices do not move meanwhile.
    int Take(int count) {
        const int first = Count();
        const int total = first + std::max(count, 0);
        Reserve((total + MAX_SLICE - 1) / MAX_SLICE);
        index1 = total == 0 ? 0 : (total - 1) / MAX_SLICE;
        index2 = total == 0 ? -1 : (total - 1) % MAX_SLICE;
        return first;
    }
    void Put(int slot, const glm::mat4& matrix, const glm::vec4& uv) {
        engine::SpriteInstance& at =
            instancedArray[static_cast<size_t>(slot / MAX_SLICE)][static_cast<size_t>(slot % MAX_SLICE)];
        at.matrix = matrix;
        at.uv = uv;
    }
    // One draw per used slice, at the given draw order.
    void DrawMesh(const engine::CameraView& view, const std::shared_ptr<const engine::Texture>& texture,
                  int layer) const;
    void Clear() {
        index2 = -1;
        index1 = 0;
    }
    bool Enabeld() const { return index1 >= 0 && index2 >= 0; }
    int Count() const { return index2 < 0 ? 0 : index1 * MAX_SLICE + index2 + 1; }
    int SliceCount() const { return index2 < 0 ? 0 : index1 + 1; }
    // Slices held, used or not.
    int Capacity() const { return static_cast<int>(instancedArray.size()); }
    // The i-th instance added this frame.
    const engine::SpriteInstance& At(int i) const {
        return instancedArray[static_cast<size_t>(i / MAX_SLICE)][static_cast<size_t>(i % MAX_SLICE)];
    }
    int MatIndex = 0;

private:
    void Reserve(int slices);

    std::vector<std::unique_ptr<engine::SpriteInstance[]>> instancedArray;
    int index2 = -1;
    int index1 = 0;
};
