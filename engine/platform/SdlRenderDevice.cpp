/*
 * Draws filled rectangles and textured triangles through an SDL_Renderer. The two factories decide
 * whether window_ or surface_ is set, and later calls branch on that: a window is presented and
 * read back for screenshots, while the off-screen surface is saved directly. Draw gets its SDL
 * textures from Upload, which makes them on first use and keeps them by texture id until
 * ForgetTexture or the destructor frees them.
 */
#include "engine/platform/SdlRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/platform/WindowShape.h"

#include <SDL_image.h>

#include <cstddef>

namespace engine {

// Draw hands Vertex arrays to SDL through a reinterpret_cast, so size and field offsets must
// agree. A change to Vertex that breaks this stops the build here instead of garbling the picture.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateWindowed(const char* title, int width, int height) {
    // The device owns each SDL object from the moment it is made, so on an early return its
    // destructor frees what exists and skips what is still null.
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    device->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (device->window_ == nullptr) {
        log::Error("window: cannot open a {}x{} window: {}", width, height, SDL_GetError());
        return nullptr;
    }
    device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_ACCELERATED);
    if (device->renderer_ == nullptr) {
        // Machines without an accelerated renderer still get a window, drawn in software.
        device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (device->renderer_ == nullptr) {
        log::Error("window: no renderer: {}", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(device->renderer_, &info) == 0) {
        log::Info("window: {}x{} on the {} renderer", width, height, info.name);
    }
    // FitToWindow reads aspect_, so it must be set first; otherwise the picture would take the
    // default 9:16.
    device->aspect_ = {width, height};
    device->FitToWindow();
    return device;
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateOffscreen(int width, int height) {
    std::unique_ptr<SdlRenderDevice> device(new SdlRenderDevice());
    device->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (device->surface_ == nullptr) {
        log::Error("off-screen: cannot make a {}x{} surface: {}", width, height, SDL_GetError());
        return nullptr;
    }
    // The renderer draws straight into surface_, which therefore has to outlive it.
    device->renderer_ = SDL_CreateSoftwareRenderer(device->surface_);
    if (device->renderer_ == nullptr) {
        log::Error("off-screen: no software renderer: {}", SDL_GetError());
        return nullptr;
    }
    return device;
}

SdlRenderDevice::~SdlRenderDevice() {
    // The order matters: textures belong to the renderer, and the renderer draws to the surface or
    // window, so each is freed before what it depends on.
    for (auto& [id, uploaded] : textures_) {
        if (uploaded.normal != nullptr) {
            SDL_DestroyTexture(uploaded.normal);
        }
        if (uploaded.silhouette != nullptr) {
            SDL_DestroyTexture(uploaded.silhouette);
        }
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

glm::ivec2 SdlRenderDevice::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    // No logical size is set off-screen, and SDL then reports 0x0, so the real output size is
    // used. For a window the logical size is the picture without its bars.
    if (w == 0 || h == 0) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return {w, h};
}

void SdlRenderDevice::FitToWindow() {
    if (window_ == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // A picture opened at 540x960 in an output of 1200x960 stays 540x960, with 330 pixels of bar
    // on each side.
    const glm::ivec2 fitted = FitAspect(aspect_, {w, h});
    SDL_RenderSetLogicalSize(renderer_, fitted.x, fitted.y);
}

void SdlRenderDevice::BeginFrame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The clear covers the whole target, not just the logical picture, so the bars turn black too.
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::FillRect(const glm::vec4& rect, const Color& color) {
    // Opaque colours overwrite what is there; below an alpha of 1 they are blended over it. The
    // rectangle's z and w are its width and height.
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    const SDL_FRect r{rect.x, rect.y, rect.z, rect.w};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderDevice::SetClip(const glm::vec4* rect) {
    if (rect == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // The casts cut off fractions, so an x of 10.7 clips from 10. A null rectangle lifts the clip.
    const SDL_Rect r{static_cast<int>(rect->x), static_cast<int>(rect->y), static_cast<int>(rect->z),
                     static_cast<int>(rect->w)};
    SDL_RenderSetClipRect(renderer_, &r);
}

SDL_Texture* SdlRenderDevice::Upload(const Texture& texture, TextureMode mode) {
    // The lookup adds an empty entry for a new id, and `slot` refers into it, so assigning to it
    // fills the cache. After a failure the slot stays null and the next draw tries again.
    Uploaded& uploaded = textures_[texture.Id()];
    SDL_Texture*& slot = mode == TextureMode::Normal ? uploaded.normal : uploaded.silhouette;
    if (slot != nullptr) {
        return slot;
    }
    const Image& image = texture.Pixels();
    if (image.Empty()) {
        return nullptr;
    }
    Image silhouette;
    const Image* source = &image;
    if (mode == TextureMode::Silhouette) {
        silhouette = image;
        for (size_t i = 0; i < silhouette.pixels.size(); i += 4) {
            // Colour becomes white and alpha is kept, so the vertex colour alone tints the shape:
            // (200, 30, 10, 128) becomes (255, 255, 255, 128).
            silhouette.pixels[i] = silhouette.pixels[i + 1] = silhouette.pixels[i + 2] = 255;
        }
        source = &silhouette;
    }
    slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                             image.height);
    if (slot == nullptr) {
        log::Error("texture {}: cannot upload {}x{}: {}", texture.Name(), image.width, image.height,
                   SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(slot, nullptr, source->pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    return slot;
}

void SdlRenderDevice::Draw(const Texture* texture, TextureMode mode, const Vertex* vertices, int vertexCount,
                           const int* indices, int indexCount) {
    SDL_Texture* sdlTexture = texture != nullptr ? Upload(*texture, mode) : nullptr;
    // A null `texture` asks for plain coloured triangles. One that could not be uploaded is
    // skipped instead, because passing SDL null would draw it as solid blocks.
    if (texture != nullptr && sdlTexture == nullptr) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, sdlTexture, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                           indices, indexCount) != 0) {
        log::Error("draw: {}", SDL_GetError());
    }
}

void SdlRenderDevice::EndFrame() {
    if (window_ != nullptr) {
        SDL_RenderPresent(renderer_);
    }
}

bool SdlRenderDevice::SaveScreenshot(const std::string& path) {
    int result = 0;
    if (surface_ != nullptr) {
        result = IMG_SavePNG(surface_, path.c_str());
    } else {
        const glm::ivec2 size = OutputSize();
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
        if (shot == nullptr) {
            log::Error("screenshot: {}", SDL_GetError());
            return false;
        }
        result = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch);
        if (result == 0) {
            result = IMG_SavePNG(shot, path.c_str());
        }
        SDL_FreeSurface(shot);
    }
    if (result != 0) {
        // SDL_image reports through SDL's own error text, so this covers a failed read as well as
        // a failed save.
        log::Error("screenshot {}: {}", path, SDL_GetError());
        return false;
    }
    return true;
}

// An id without an entry is ignored, since a texture that was not drawn has nothing uploaded.
// Drawing it again after this uploads it afresh.
void SdlRenderDevice::ForgetTexture(std::uint64_t id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) {
        return;
    }
    if (it->second.normal != nullptr) {
        SDL_DestroyTexture(it->second.normal);
    }
    if (it->second.silhouette != nullptr) {
        SDL_DestroyTexture(it->second.silhouette);
    }
    textures_.erase(it);
}

bool NullRenderDevice::SaveScreenshot(const std::string& path) {
    log::Warning("screenshot {}: the null backend draws nothing", path);
    // Returning false tells the caller that no file was written.
    return false;
}

} // namespace engine
