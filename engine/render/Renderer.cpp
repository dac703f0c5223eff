/*
 * Buffers a frame's quads as vertices in target pixels plus a list of commands, then plays them
 * back to the device. Quad submissions go through Reserve, which records the view's latest value,
 * starts or extends a command and hands out vertex room for the caller to fill. Render sorts views
 * by depth and commands by order, draws view by view, adds overlays, saves a requested screenshot
 * and empties the frame state. Without a device, draws are dropped, while views registered with
 * AddView survive Stop and Start.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/TextRaster.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace engine {

namespace {
// Pixel rectangles (x, y, width, height); an empty overlap has no width.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
} // namespace

struct RendererStorage {
    // Never destroyed: textures and cameras held by other statics report to it at exit.
    static Renderer& Get() {
        alignas(Renderer) static unsigned char storage[sizeof(Renderer)];
        // Only the pointer is a static with a lifetime; the object sits in raw storage, so no
        // destructor call is registered for it.
        static Renderer* renderer = new (storage) Renderer();
        return *renderer;
    }
};

Renderer& Renderer::Instance() {
    return RendererStorage::Get();
}

// `device` must not be null, since its size is read at once. Screen gets that size here so that
// views can compute their aspect before the first Render.
void Renderer::Start(std::unique_ptr<RenderDevice> device) {
    Stop();
    device_ = std::move(device);
    const glm::ivec2 size = device_->OutputSize();
    Screen::SetSize(size.x, size.y);
}

// Commands and cached texts let go of their textures before the device is reset, so a
// ForgetTexture call that follows from it still finds a device. The index list may stay, as it
// depends on nothing but the quad count.
void Renderer::Stop() {
    commands_.clear();
    submitted_.clear();
    vertices_.clear();
    textCache_.Clear();
    device_.reset();
    drawOnlyScreenshots_ = false;
}

void Renderer::AddView(std::uint64_t id, std::function<CameraView()> current) {
    const auto shown =
        std::find_if(shown_.begin(), shown_.end(), [id](const ShownView& v) { return v.id == id; });
    // An id that is already shown keeps its first callback; to replace it, call RemoveView first.
    if (shown == shown_.end()) {
        shown_.push_back({id, std::move(current)});
    }
}

std::optional<CameraView> Renderer::SceneView() const {
    std::optional<CameraView> lowest;
    for (const ShownView& shown : shown_) {
        CameraView view = shown.current();
        // The strict comparison lets the earliest added view win a tie, which matches the stable
        // sort in Render.
        if (!lowest || view.depth < lowest->depth) {
            lowest = std::move(view);
        }
    }
    return lowest;
}

void Renderer::RemoveView(std::uint64_t id) {
    std::erase_if(shown_, [id](const ShownView& shown) { return shown.id == id; });
    std::erase_if(submitted_, [id](const CameraView& view) { return view.id == id; });
    // The vertices of erased commands stay in the buffer until the frame ends. Removing them would
    // shift the firstVertex offsets of the remaining commands.
    std::erase_if(commands_, [id](const Command& command) { return command.view == id; });
}

void Renderer::ForgetTexture(std::uint64_t id) {
    if (device_) {
        device_->ForgetTexture(id);
    }
}

glm::vec4 Renderer::PixelRect(const CameraView& view) const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    const glm::vec4& vp = view.viewport;
    // Viewports count y from the bottom and pixels from the top, so the top edge is the height
    // minus the viewport's upper end. In an 800 x 600 target, viewport (0, 0, 1, 0.5) becomes (0,
    // 300, 800, 300).
    return {vp.x * w, h - (vp.y + vp.w) * h, vp.z * w, vp.w * h};
}

Renderer::Mapping Renderer::MappingOf(const CameraView& view) const {
    const glm::vec4 rect = PixelRect(view);
    const glm::vec2 half = view.HalfExtents();
    const glm::vec2 c = view.Center();
    Mapping m;
    // The y scale is negative because world y grows upwards. For a full 800 x 600 view of size 5
    // centred on the origin, the scale is (60, -60) and the offset (400, 300), so world y = 5
    // lands on pixel row 0.
    m.scale = {rect.z / (2.0f * half.x), -rect.w / (2.0f * half.y)};
    m.offset = {rect.x + rect.z * 0.5f - c.x * m.scale.x, rect.y + rect.w * 0.5f - c.y * m.scale.y};
    return m;
}

// One index list serves all commands, because Render passes each command's own first vertex as the
// base and indices therefore start at 0. It only grows: the second quad adds 4, 5, 6, 4, 6, 7.
void Renderer::EnsureIndices(size_t quads) {
    const size_t have = indices_.size() / 6;
    if (have >= quads) {
        return;
    }
    indices_.reserve(quads * 6);
    for (size_t q = have; q < quads; ++q) {
        const int base = static_cast<int>(q * 4);
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + i);
        }
    }
}

// `quads` must be above 0, which both callers check. `map` is filled only when the device draws,
// so it may not be used after a null result.
Vertex* Renderer::Reserve(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                          TextureMode mode, size_t quads, int order, Mapping& map) {
    ++stats_.batches;
    stats_.quads += static_cast<int>(quads);
    glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};
    const bool draws = device_->Draws();
    if (draws) {
        map = MappingOf(view);
        if (worldClip_) {
            // The y scale is negative: world max y is the pixel top.
            const glm::vec4& b = *worldClip_;
            const float left = std::round(b.x * map.scale.x + map.offset.x);
            const float right = std::round(b.z * map.scale.x + map.offset.x);
            const float top = std::round(b.w * map.scale.y + map.offset.y);
            const float bottom = std::round(b.y * map.scale.y + map.offset.y);
            // The sizes stop at 0, so inverted bounds become an empty clip that hides the quads. A
            // negative width would be read as no clip at all.
            clip = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
        }
    }
    const auto known = std::find_if(submitted_.begin(), submitted_.end(),
                                    [&view](const CameraView& v) { return v.id == view.id; });
    // The view's newest value replaces the older one, and Render uses it for views that are not
    // registered. Vertices written earlier keep the mapping they were built with.
    if (known == submitted_.end()) {
        submitted_.push_back(view);
    } else {
        *known = view;
    }
    // Quads that would draw right after the last command with the same state join it.
    Command* last = commands_.empty() ? nullptr : &commands_.back();
    // The vertices must also be contiguous: after RemoveView has erased the last command, the one
    // before it no longer ends where the buffer does. On a device that builds no vertices the
    // buffer stays empty, so this test fails and each submission gets its own command.
    if (last != nullptr && last->view == view.id && last->texture == texture && last->mode == mode &&
        last->order == order && last->clip == clip &&
        last->firstVertex + last->quadCount * 4 == static_cast<std::uint32_t>(vertices_.size())) {
        last->quadCount += static_cast<std::uint32_t>(quads);
    } else {
        commands_.push_back({view.id, texture, mode, order, sequence_++,
                             static_cast<std::uint32_t>(vertices_.size()), static_cast<std::uint32_t>(quads),
                             clip});
    }
    if (!draws) {
        return nullptr;
    }
    const size_t first = vertices_.size();
    // Growing the buffer may move it, so the returned pointer holds only until the next Reserve.
    vertices_.resize(first + quads * 4);
    return vertices_.data() + first;
}

void Renderer::AddQuads(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                        TextureMode mode, std::span<const SpriteInstance> instances, int order) {
    if (!device_ || instances.empty()) {
        return;
    }
    Mapping map{};
    Vertex* out = Reserve(view, texture, mode, instances.size(), order, map);
    if (out == nullptr) {
        return;
    }
    for (const SpriteInstance& instance : instances) {
        const glm::mat4& m = instance.matrix;
        // Only x and y matter to an orthographic view; the quad's corners are +-0.5.
        const float ax = m[0][0] * 0.5f * map.scale.x, ay = m[0][1] * 0.5f * map.scale.y;
        // a and b are half the quad's x and y edges in pixels and c is its centre, so the four
        // corners are sums and differences without a matrix product for each.
        const float bx = m[1][0] * 0.5f * map.scale.x, by = m[1][1] * 0.5f * map.scale.y;
        const float cx = m[3][0] * map.scale.x + map.offset.x, cy = m[3][1] * map.scale.y + map.offset.y;
        const std::uint8_t r = ToByte(instance.color.r), g = ToByte(instance.color.g),
                           b = ToByte(instance.color.b), a = ToByte(instance.color.a);
        const float u0 = instance.uv.z, v0 = instance.uv.w;
        // `uv` holds the size first: (0.25, 0.5, 0.5, 0) covers u from 0.5 to 0.75 and v from 0 to
        // 0.5.
        const float u1 = u0 + instance.uv.x, v1 = v0 + instance.uv.y;
        out[0] = {cx - ax + bx, cy - ay + by, r, g, b, a, u0, v0}; // top-left
        out[1] = {cx + ax + bx, cy + ay + by, r, g, b, a, u1, v0}; // top-right
        out[2] = {cx + ax - bx, cy + ay - by, r, g, b, a, u1, v1}; // bottom-right
        out[3] = {cx - ax - bx, cy - ay - by, r, g, b, a, u0, v1}; // bottom-left
        out += 4;
    }
}

void Renderer::DrawFreeQuads(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                             std::span<const FreeQuad> quads, int order, TextureMode mode) {
    if (!device_ || quads.empty()) {
        return;
    }
    Mapping map{};
    Vertex* out = Reserve(view, texture, mode, quads.size(), order, map);
    if (out == nullptr) {
        return;
    }
    for (const FreeQuad& quad : quads) {
        const std::uint8_t r = ToByte(quad.color.r), g = ToByte(quad.color.g), b = ToByte(quad.color.b),
                           a = ToByte(quad.color.a);
        // Corner order has to match the index pattern 0, 1, 2, 0, 2, 3. When the last corner
        // repeats the third, the second triangle has no area and a single triangle remains.
        for (int k = 0; k < 4; ++k) {
            // Whole pixels: quads that share an edge then meet without a seam.
            const glm::vec2 p = glm::round(quad.position[static_cast<size_t>(k)] * map.scale + map.offset);
            const glm::vec2 uv = quad.uv[static_cast<size_t>(k)];
            *out++ = {p.x, p.y, r, g, b, a, uv.x, uv.y};
        }
    }
}

// The bounds stay in world units until Reserve maps them, so one clip can apply to several views.
// Render resets it, so it has to be set again in each frame.
void Renderer::SetWorldClip(const glm::vec4* bounds) {
    if (bounds == nullptr) {
        worldClip_.reset();
    } else {
        worldClip_ = *bounds;
    }
}

std::shared_ptr<const Texture> Renderer::TextTexture(std::string_view utf8, int pixelSize) {
    if (!device_ || !device_->Draws()) {
        return nullptr;
    }
    return textCache_.Get(utf8, pixelSize);
}

void Renderer::DrawTexture(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                           const glm::mat4& matrix, const glm::vec4& uv, const Color& color, int order) {
    // A span over this local is enough, because AddQuads turns it into vertices before returning.
    SpriteInstance instance{matrix, uv, color};
    AddQuads(view, texture, TextureMode::Normal, {&instance, 1}, order);
}

void Renderer::DrawBatch(const CameraView& view, const std::shared_ptr<const Texture>& texture,
                         std::span<const SpriteInstance> instances, int order) {
    AddQuads(view, texture, TextureMode::Normal, instances, order);
}

void Renderer::DrawSprite(const CameraView& view, const Sprite& sprite, const glm::mat4& matrix,
                          const Color& color, const Color& lerp, int order) {
    SpriteInstance instance{matrix, sprite.UV(), color};
    AddQuads(view, sprite.texture, TextureMode::Normal, {&instance, 1}, order);
    if (lerp.a > 0.0f) {
        // The flash: the sprite's silhouette in the lerp colour over it, as opaque as lerp's alpha.
        SpriteInstance flash{matrix, sprite.UV(), {lerp.r, lerp.g, lerp.b, lerp.a * color.a}};
        // It has the same order but a later sequence number, so Render's sort keeps it above the
        // sprite. With a lerp alpha of 0.5 on a half transparent sprite, the flash is drawn at
        // 0.25.
        AddQuads(view, sprite.texture, TextureMode::Silhouette, {&flash, 1}, order);
    }
}

void Renderer::DrawRect(const CameraView& view, const glm::mat4& matrix, const Color& color, int order) {
    SpriteInstance instance{matrix, {1, 1, 0, 0}, color};
    AddQuads(view, nullptr, TextureMode::Normal, {&instance, 1}, order);
}

void Renderer::DrawText(const CameraView& view, std::string_view utf8, const TextStyle& style,
                        const glm::vec3& position, int order) {
    if (!device_ || !device_->Draws()) {
        return;
    }
    std::shared_ptr<const Texture> texture = textCache_.Get(utf8, style.pixelSize);
    // The negated test also stops NaN, and it keeps the divisions below away from zero.
    if (!texture || !(style.pixelsPerUnit > 0.0f)) {
        return;
    }
    const glm::vec2 size{texture->Width() / style.pixelsPerUnit, texture->Height() / style.pixelsPerUnit};
    // Moves from the pivot to the centre, which the unit quad is built around. A 200 x 50 pixel
    // text at 100 pixels per unit is 2 x 0.5 units, so pivot (0, 0) shifts it by (1, 0.25).
    const glm::vec3 center =
        position + glm::vec3((0.5f - style.pivot.x) * size.x, (0.5f - style.pivot.y) * size.y, 0);
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), center);
    matrix = glm::scale(matrix, glm::vec3(size, 1.0f));
    SpriteInstance instance{matrix, {1, 1, 0, 0}, style.color};
    AddQuads(view, texture, TextureMode::Normal, {&instance, 1}, order);
}

glm::ivec2 Renderer::MeasureText(std::string_view utf8, int pixelSize) {
    return MeasureTextPixels(utf8, pixelSize);
}

// Relies on Render having set the clip to the view's rectangle, since the mesh with a hole reaches
// well beyond it.
void Renderer::DrawOverlay(const CameraView& view) {
    const ScreenOverlay& overlay = view.overlay;
    const glm::vec4 rect = PixelRect(view);
    if (overlay.holeRadius <= 0.0f) {
        device_->FillRect(rect, overlay.color);
        ++stats_.drawCalls;
        return;
    }
    // A ring mesh: clear inside, fading over `softness`, then solid out past the view's corners.
    const glm::vec2 center{rect.x + overlay.holeCenter.x * rect.z,
                           rect.y + (1.0f - overlay.holeCenter.y) * rect.w};
    const float radius = overlay.holeRadius * rect.w;
    // The fade is at least one pixel wide and is centred on the radius. In a view 600 pixels high,
    // radius 0.25 and softness 0.1 give 150 and 60, so it runs from 120 to 180.
    const float soft = std::max(1.0f, overlay.softness * rect.w);
    const float inner = std::max(0.0f, radius - soft * 0.5f);
    const float outer = radius + soft * 0.5f;
    const float far = std::max(outer, std::hypot(rect.z, rect.w) * 2.0f + glm::length(center));
    const float radii[3] = {inner, outer, far};
    const std::uint8_t alphas[3] = {0, ToByte(overlay.color.a), ToByte(overlay.color.a)};
    constexpr int kSegments = 96;
    overlayVertices_.clear();
    std::vector<int> indices;
    // Runs one step past the last segment: the extra spoke repeats the first direction, so each
    // segment finds its neighbour at s + 1 without wrapping.
    for (int s = 0; s <= kSegments; ++s) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
        const glm::vec2 dir{std::cos(angle), std::sin(angle)};
        for (int ring = 0; ring < 3; ++ring) {
            const glm::vec2 p = center + dir * radii[ring];
            overlayVertices_.push_back({p.x, p.y, ToByte(overlay.color.r), ToByte(overlay.color.g),
                                        ToByte(overlay.color.b), alphas[ring], 0, 0});
        }
    }
    for (int s = 0; s < kSegments; ++s) {
        for (int ring = 0; ring < 2; ++ring) {
            // Each spoke has three vertices, so adding 3 reaches the same ring on the next spoke.
            // For s = 0 and ring = 1 the triangles are 1, 2, 5 and 1, 5, 4.
            const int a = s * 3 + ring, b = a + 1, c = a + 3, d = a + 4;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    }
    device_->Draw(nullptr, TextureMode::Normal, overlayVertices_.data(),
                  static_cast<int>(overlayVertices_.size()), indices.data(),
                  static_cast<int>(indices.size()));
    ++stats_.drawCalls;
}

void Renderer::Render() {
    if (!device_) {
        return;
    }
    const glm::ivec2 size = device_->OutputSize();
    // Comes before the view callbacks and PixelRect, which depend on the current screen size.
    Screen::SetSize(size.x, size.y);
    // The shown views as they are now, then those only drawn through as they were last drawn.
    std::vector<CameraView> order;
    order.reserve(shown_.size() + submitted_.size());
    for (const ShownView& shown : shown_) {
        order.push_back(shown.current());
    }
    const auto listed = [&order](std::uint64_t id) {
        return std::any_of(order.begin(), order.end(), [id](const CameraView& v) { return v.id == id; });
    };
    for (const CameraView& view : submitted_) {
        // A registered view's fresh value takes precedence over the one stored when it was drawn
        // through.
        if (!listed(view.id)) {
            order.push_back(view);
        }
    }
    // Stability keeps views of equal depth in the order they were listed, registered ones first.
    std::stable_sort(order.begin(), order.end(),
                     [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
    // Commands of all views are sorted together; the drawing loop then picks out those of its
    // view, which keeps their relative order.
    std::stable_sort(commands_.begin(), commands_.end(), [](const Command& a, const Command& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    stats_.cameras = static_cast<int>(order.size());
    const bool draws = device_->Draws() && (!drawOnlyScreenshots_ || !screenshot_.empty());
    if (draws) {
        size_t most = 0;
        for (const Command& command : commands_) {
            most = std::max<size_t>(most, command.quadCount);
        }
        // The shared index list has to cover the largest single command, not the sum of all.
        EnsureIndices(most);
        device_->BeginFrame();
        for (const CameraView& view : order) {
            const glm::vec4 rect = PixelRect(view);
            device_->SetClip(&rect);
            if (view.clears) {
                device_->FillRect(rect, view.clearColor);
            }
            // Tracks the clip the device has now, so that SetClip is called only when the next
            // command needs another one.
            glm::vec4 current = rect;
            for (const Command& command : commands_) {
                if (command.view != view.id) {
                    continue;
                }
                // A negative width marks a command without a clip. Other clips are cut to the
                // view's rectangle, so a wide clip cannot draw into a neighbouring view.
                const glm::vec4 wanted = command.clip.z < 0.0f ? rect : Intersect(rect, command.clip);
                if (wanted.z <= 0.0f || wanted.w <= 0.0f) {
                    continue;
                }
                if (wanted != current) {
                    device_->SetClip(&wanted);
                    current = wanted;
                }
                device_->Draw(command.texture.get(), command.mode, vertices_.data() + command.firstVertex,
                              static_cast<int>(command.quadCount * 4), indices_.data(),
                              static_cast<int>(command.quadCount * 6));
                ++stats_.drawCalls;
            }
            if (view.overlay.enabled) {
                // The last command may have left a narrower clip, which would cut the overlay.
                device_->SetClip(&rect);
                DrawOverlay(view);
            }
        }
        device_->SetClip(nullptr);
    } else {
        // Nothing was drawn, so the number of recorded commands stands in for the draw calls.
        stats_.drawCalls = static_cast<int>(commands_.size());
    }
    if (!screenshot_.empty()) {
        // Has to happen before EndFrame, which presents the picture.
        screenshotSaved_ = device_->SaveScreenshot(screenshot_);
        if (screenshotSaved_) {
            log::Info("screenshot written to {}", screenshot_);
        }
        // Cleared after a failure too, so one request means one attempt; ScreenshotSaved tells the
        // result.
        screenshot_.clear();
    }
    if (draws) {
        device_->EndFrame();
    }
    lastStats_ = stats_;
    stats_ = {};
    // Dropping the commands releases their hold on textures before the text cache ends its frame.
    // The vectors keep their capacity for the next frame.
    commands_.clear();
    submitted_.clear();
    vertices_.clear();
    sequence_ = 0;
    worldClip_.reset();
    textCache_.EndFrame();
}

bool Renderer::SaveScreenshot(const std::string& path) {
    return device_ && device_->SaveScreenshot(path);
}

} // namespace engine
