#pragma once

#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <memory>

// The instances of one material instance for one frame, in fixed slices of one draw call each.
class DrawMeshBuffer {
public:
    static constexpr int MAX_DEEP = 32;
    static constexpr int MAX_SLICE = 1023;

    explicit DrawMeshBuffer(int matIndex);

    // Past MAX_DEEP full slices an instance is dropped for the rest of the frame.
    void Add(const glm::mat4& matrix, const glm::vec4& uv) {
        if (index2 == MAX_SLICE - 1) {
            if (index1 == MAX_DEEP - 1) {
                return;
            }
            ++index1;
            index2 = 0;
        } else {
            ++index2;
        }
        engine::SpriteInstance& slot =
            instancedArray[static_cast<size_t>(index1)][static_cast<size_t>(index2)];
        slot.matrix = matrix;
        slot.uv = uv;
    }
    // Claims the next `count` slots at once, as many as fit, and gives the first; Put fills them,
    // and a slot past the last one is dropped as Add drops it.
    int Take(int count) {
        const int first = Count();
        const int total = std::min(first + count, MAX_DEEP * MAX_SLICE);
        index1 = total == 0 ? 0 : (total - 1) / MAX_SLICE;
        index2 = total == 0 ? -1 : (total - 1) % MAX_SLICE;
        return first;
    }
    void Put(int slot, const glm::mat4& matrix, const glm::vec4& uv) {
        if (slot < MAX_DEEP * MAX_SLICE) {
            engine::SpriteInstance& at =
                instancedArray[static_cast<size_t>(slot / MAX_SLICE)][static_cast<size_t>(slot % MAX_SLICE)];
            at.matrix = matrix;
            at.uv = uv;
        }
    }
    // One draw per used slice, at the given draw order.
    void DrawMesh(const engine::Camera& camera, const std::shared_ptr<const engine::Texture>& texture,
                  int layer) const;
    void Clear() {
        index2 = -1;
        index1 = 0;
    }
    bool Enabeld() const { return index1 >= 0 && index2 >= 0; }
    int Count() const { return index2 < 0 ? 0 : index1 * MAX_SLICE + index2 + 1; }
    int SliceCount() const { return index2 < 0 ? 0 : index1 + 1; }
    // The i-th instance added this frame.
    const engine::SpriteInstance& At(int i) const {
        return instancedArray[static_cast<size_t>(i / MAX_SLICE)][static_cast<size_t>(i % MAX_SLICE)];
    }
    int MatIndex = 0;

private:
    std::array<std::unique_ptr<engine::SpriteInstance[]>, MAX_DEEP> instancedArray;
    int index2 = -1;
    int index1 = 0;
};
