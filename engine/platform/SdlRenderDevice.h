#pragma once

#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <memory>
#include <unordered_map>

namespace engine {

// SDL_Renderer over a window or over a software surface; the surface one keeps its pixels
// for screenshots.
class SdlRenderDevice final : public RenderDevice {
public:
    static std::unique_ptr<SdlRenderDevice> CreateWindowed(const char* title, int width, int height);
    static std::unique_ptr<SdlRenderDevice> CreateOffscreen(int width, int height);
    ~SdlRenderDevice() override;

    glm::ivec2 OutputSize() const override;
    void BeginFrame() override;
    void FillRect(const glm::vec4& rect, const Color& color) override;
    void SetClip(const glm::vec4* rect) override;
    void Draw(const Texture* texture, TextureMode mode, const Vertex* vertices, int vertexCount,
              const int* indices, int indexCount) override;
    void EndFrame() override;
    bool SaveScreenshot(const std::string& path) override;
    void ForgetTexture(std::uint64_t id) override;

    SDL_Window* Window() const { return window_; }
    // A window keeps the proportions it was opened with: the picture is drawn at the largest size of
    // those proportions that fits and centred, with black bars beside or above it.
    void FitToWindow();

private:
    SdlRenderDevice() = default;
    SDL_Texture* Upload(const Texture& texture, TextureMode mode);

    SDL_Window* window_ = nullptr;
    glm::ivec2 aspect_{9, 16};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    struct Uploaded {
        SDL_Texture* normal = nullptr;
        SDL_Texture* silhouette = nullptr;
    };
    std::unordered_map<std::uint64_t, Uploaded> textures_;
};

// Draws nothing; keeps the frame's bookkeeping so headless runs behave like the others.
class NullRenderDevice final : public RenderDevice {
public:
    NullRenderDevice(int width, int height) : size_(width, height) {}
    bool Draws() const override { return false; }
    glm::ivec2 OutputSize() const override { return size_; }
    void BeginFrame() override {}
    void FillRect(const glm::vec4&, const Color&) override {}
    void SetClip(const glm::vec4*) override {}
    void Draw(const Texture*, TextureMode, const Vertex*, int, const int*, int) override {}
    void EndFrame() override {}
    bool SaveScreenshot(const std::string& path) override;
    void ForgetTexture(std::uint64_t) override {}

private:
    glm::ivec2 size_;
};

} // namespace engine
