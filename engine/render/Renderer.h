#pragma once

#include "engine/render/CameraView.h"
#include "engine/render/Color.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextCache.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One quad of a batch. The quad is 1 x 1 world units around the origin; `matrix` places and
// sizes it. `uv` is (width, height, x, y) of its texture rectangle in texture-normalised units
// from the top-left corner.
struct SpriteInstance {
    glm::mat4 matrix{1.0f};
    glm::vec4 uv{1.0f, 1.0f, 0.0f, 0.0f};
    Color color = Color::White();
};

// A quad with corners of its own: world positions and texture-normalised uvs (from the top-left),
// in the order top-left, top-right, bottom-right, bottom-left. A triangle repeats its last corner.
struct FreeQuad {
    std::array<glm::vec2, 4> position{};
    std::array<glm::vec2, 4> uv{};
    Color color = Color::White();
};

struct TextStyle {
    int pixelSize = 24;
    Color color = Color::White();
    glm::vec2 pivot{0.5f, 0.5f}; // point of the text's box placed at the position, 0..1 from bottom-left
    float pixelsPerUnit = 100.0f;
};

struct RenderStats {
    int cameras = 0;
    int batches = 0;
    int drawCalls = 0;
    int quads = 0;
};

// Collects what is drawn during a frame and hands it to the device at Render: views in order of depth,
// and within a view by draw order (equal orders keep their submission order).
class Renderer {
public:
    static Renderer& Instance();

    void Start(std::unique_ptr<RenderDevice> device);
    void Stop();
    bool Started() const { return device_ != nullptr; }
    RenderDevice* Device() const { return device_.get(); }

    // A view drawn every frame, asking `current` for it when it is needed, until RemoveView.
    void AddView(std::uint64_t id, std::function<CameraView()> current);
    // Also forgets what was drawn through the view this frame.
    void RemoveView(std::uint64_t id);
    // The shown view drawn first, the lowest in depth: the scene's, under any interface views.
    std::optional<CameraView> SceneView() const;

    // All quads of one texture in one draw call.
    void DrawBatch(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                   std::span<const SpriteInstance> instances, int order);
    // One sprite with its own colour; `lerp` blends the sprite towards lerp's colour by its alpha.
    void DrawSprite(const CameraView& view, const Sprite& sprite, const glm::mat4& matrix, const Color& color,
                    const Color& lerp, int order);
    void DrawRect(const CameraView& view, const glm::mat4& matrix, const Color& color, int order);
    // UTF-8 text in one line per "\n"; Chinese glyphs come from the fallback font.
    void DrawText(const CameraView& view, std::string_view utf8, const TextStyle& style,
                  const glm::vec3& position, int order);
    glm::ivec2 MeasureText(std::string_view utf8, int pixelSize);

    // What is submitted from now on is cut to these world bounds (min x, min y, max x, max y) of its
    // view, to the pixel; null draws unclipped.
    void SetWorldClip(const glm::vec4* bounds);
    // A text rendered at `pixelSize`, kept while it is drawn; null for empty text or without a font.
    std::shared_ptr<const Texture> TextTexture(std::string_view utf8, int pixelSize);
    // A quad of `texture` (null: a plain colour) at `matrix`, coloured.
    void DrawTexture(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                     const glm::mat4& matrix, const glm::vec4& uv, const Color& color, int order);

    // Quads of one texture (null: plain colour) in one draw call.
    void DrawFreeQuads(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                       std::span<const FreeQuad> quads, int order, TextureMode mode = TextureMode::Normal);

    // Draws and presents the frame, then forgets its submissions.
    void Render();
    // The next Render writes its picture to `path` as PNG, before presenting it.
    void RequestScreenshot(std::string path) { screenshot_ = std::move(path); }
    // With `only`, until Stop, a frame reaches the device only when its picture is asked for: a
    // headless run that takes pictures skips the rasterizing nobody sees, by far its slowest work.
    void DrawOnlyScreenshots(bool only) { drawOnlyScreenshots_ = only; }
    // Writes the picture last drawn (the off-screen surface); prefer RequestScreenshot on a window.
    bool SaveScreenshot(const std::string& path);
    // Whether the last requested screenshot was written.
    bool ScreenshotSaved() const { return screenshotSaved_; }
    const RenderStats& LastStats() const { return lastStats_; }

    void ForgetTexture(std::uint64_t id);

private:
    Renderer() = default;
    friend struct RendererStorage;

    struct Command {
        std::uint64_t view;
        std::shared_ptr<const Texture> texture;
        TextureMode mode;
        int order;
        std::uint32_t sequence;
        std::uint32_t firstVertex;
        std::uint32_t quadCount;
        glm::vec4 clip; // pixels (x, y, width, height); width below 0: none
    };
    // Pixel mapping of a view: px = x * scale.x + offset.x, py = y * scale.y + offset.y.
    struct Mapping {
        glm::vec2 scale;
        glm::vec2 offset;
    };
    Mapping MappingOf(const CameraView& view) const;
    glm::vec4 PixelRect(const CameraView& view) const;
    // Room for `quads` quads in a command, joining the last one where nothing would change; null when
    // the device builds no vertices.
    Vertex* Reserve(const CameraView& view, const std::shared_ptr<const Texture>& texture, TextureMode mode,
                    size_t quads, int order, Mapping& map);
    void AddQuads(const CameraView& view, const std::shared_ptr<const Texture>& texture, TextureMode mode,
                  std::span<const SpriteInstance> instances, int order);
    void DrawOverlay(const CameraView& view);
    void EnsureIndices(size_t quads);

    std::unique_ptr<RenderDevice> device_;
    struct ShownView {
        std::uint64_t id;
        std::function<CameraView()> current;
    };
    std::vector<ShownView> shown_;
    // The latest value of each view drawn through this frame.
    std::vector<CameraView> submitted_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vertex> overlayVertices_;
    std::uint32_t sequence_ = 0;
    std::optional<glm::vec4> worldClip_;
    RenderStats stats_;
    RenderStats lastStats_;
    TextCache textCache_;
    std::string screenshot_;
    bool screenshotSaved_ = false;
    bool drawOnlyScreenshots_ = false;
};

} // namespace engine
