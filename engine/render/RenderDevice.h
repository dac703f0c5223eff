#pragma once

#include "engine/render/Color.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {

// Laid out like the platform's vertex so batches go to the device without a copy.
struct Vertex {
    float x, y; // pixels from the top-left corner of the target
    std::uint8_t r, g, b, a;
    float u, v;
};

// How a texture is sampled: as it is, or as a white silhouette of its alpha (for flashes).
enum class TextureMode { Normal, Silhouette };

// One drawing backend. Rectangles are pixels from the top-left corner: (x, y, width, height).
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // False for the null device: the renderer then skips building vertices.
    virtual bool Draws() const { return true; }
    virtual glm::ivec2 OutputSize() const = 0;
    virtual void BeginFrame() = 0;
    virtual void FillRect(const glm::vec4& rect, const Color& color) = 0;
    virtual void SetClip(const glm::vec4* rect) = 0;
    // Triangles; a null texture draws vertex colours only.
    virtual void Draw(const Texture* texture, TextureMode mode, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) = 0;
    virtual void EndFrame() = 0;
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual void ForgetTexture(std::uint64_t id) = 0;
};

} // namespace engine
