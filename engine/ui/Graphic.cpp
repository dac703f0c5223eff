/*
 * Turns image and text components into coloured, textured quads and hands them to the renderer. An
 * image goes from its settings to rectangles in its rect's local space, then to free quads, and
 * its draw tints them and carries them to world space; a radial fill skips the rectangles and
 * builds triangles directly. Text keeps two caches that depend on each other: the line layout,
 * measured at the pixel ratio of the last draw, and one texture per run of that layout. A change
 * to the text or its layout settings has to drop both, while a new colour, alpha or material needs
 * neither rebuilt.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// A single static instance lasts until the program ends, so graphics can hold the raw pointer
// without owning it. With a blend of 0.75, a white channel becomes 1 + (0.5 - 1) * 0.75 = 0.625.
const Material* Material::Grey() {
    static const Material grey{"UI/Grey", Color{0.5f, 0.5f, 0.5f, 0.75f}};
    return &grey;
}

// Looks at the rectangle alone: raycastTarget_, alpha and the sprite's shape play no part. Without
// a rect nothing can be hit.
bool Graphic::HitTest(glm::vec2 world) const {
    const RectTransform* rect = Rect();
    return rect != nullptr && rect->ContainsWorld(world);
}

void Graphic::ReadGraphicSettings(const nlohmann::json& settings) {
    color_ = ui::ReadColor(settings, "color", Color::White());
    raycastTarget_ = ui::ReadBool(settings, "raycastTarget", true);
}

// The blend target borrows the incoming alpha, so the tint shifts red, green and blue but leaves
// opacity as it was. White at alpha 0.4 under the grey material gives 0.625 per channel, still at
// alpha 0.4.
Color Graphic::Tinted(const Color& color) const {
    if (material_ == nullptr) {
        return color;
    }
    const Color& lerp = material_->lerp;
    return Lerp(color, Color{lerp.r, lerp.g, lerp.b, color.a}, lerp.a);
}

namespace {
// Bounds the tiles of one image, whatever its size.
constexpr int kMaxTiles = 1024;

// An unknown name falls back to Simple without a message.
UiImage::Type ReadType(const nlohmann::json& settings) {
    const std::string type = ui::ReadString(settings, "type", "simple");
    return type == "filled"   ? UiImage::Type::Filled
           : type == "sliced" ? UiImage::Type::Sliced
           : type == "tiled"  ? UiImage::Type::Tiled
                              : UiImage::Type::Simple;
}

UiImage::FillMethod ReadFillMethod(const nlohmann::json& settings) {
    const std::string method = ui::ReadString(settings, "fillMethod", "horizontal");
    return method == "vertical"    ? UiImage::FillMethod::Vertical
           : method == "radial360" ? UiImage::FillMethod::Radial360
                                   : UiImage::FillMethod::Horizontal;
}

// The part of a sprite's uv (width, height, x, y; y down) between fractions of it (y up).
glm::vec4 SubUV(const glm::vec4& uv, glm::vec2 from, glm::vec2 to) {
    // Fractions count up from the bottom while v counts down from the top, so the part starts at 1
    // - to.y. For uv (1, 1, 0, 0), the bottom quarter, from (0, 0) to (1, 0.25), becomes height
    // 0.25 at v 0.75.
    return {(to.x - from.x) * uv.x, (to.y - from.y) * uv.y, uv.z + from.x * uv.x,
            uv.w + (1.0f - to.y) * uv.y};
}

// Corners run top-left, top-right, bottom-right, bottom-left. Positions and uvs must keep the same
// order, and the rect's upper edge pairs with v0 because v grows downwards.
FreeQuad ToFree(const UiQuad& quad) {
    const UiRect& r = quad.rect;
    const float u0 = quad.uv.z, v0 = quad.uv.w, u1 = u0 + quad.uv.x, v1 = v0 + quad.uv.y;
    return {{glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y + r.height),
             glm::vec2(r.x + r.width, r.y), glm::vec2(r.x, r.y)},
            {glm::vec2(u0, v0), glm::vec2(u1, v0), glm::vec2(u1, v1), glm::vec2(u0, v1)},
            quad.color};
}
} // namespace

std::unique_ptr<Component> UiImage::FromSettings(const nlohmann::json& settings) {
    auto image = std::make_unique<UiImage>();
    image->ReadImageSettings(settings);
    return image;
}

void UiImage::ReadImageSettings(const nlohmann::json& settings) {
    ReadGraphicSettings(settings);
    const std::string atlas = ui::ReadString(settings, "atlas");
    const std::string sprite = ui::ReadString(settings, "sprite");
    // Both names are needed to load a sprite; with either missing the image stays a plain colour,
    // silently. A failed lookup is logged and leaves sprite_ null, which draws the same way.
    if (!atlas.empty() && !sprite.empty()) {
        sprite_ = Assets::Instance().LoadSprite(atlas, sprite);
        if (sprite_ == nullptr) {
            log::Error("image: sprite {}/{} not found", atlas, sprite);
        }
    }
    type_ = ReadType(settings);
    fillMethod_ = ReadFillMethod(settings);
    SetFillAmount(ui::ReadFloat(settings, "fillAmount", 1.0f));
    // A radial fill uses all four values as quarter turns. Axis fills compare with 1 alone, so 2
    // and 3 act like 0 there.
    fillOrigin_ = std::clamp(ui::ReadInt(settings, "fillOrigin", 0), 0, 3);
    fillClockwise_ = ui::ReadBool(settings, "fillClockwise", true);
    fillCenter_ = ui::ReadBool(settings, "fillCenter", true);
    preserveAspect_ = ui::ReadBool(settings, "preserveAspect", false);
    // The lower bound keeps the divisions in slicing and tiling away from zero. At 2 pixels per
    // unit, a 32 pixel border covers 16 units.
    pixelsPerUnit_ = std::clamp(ui::ReadFloat(settings, "pixelsPerUnit", 1.0f), 0.01f, 100.0f);
}

// BuildQuads and RadialMesh multiply by this without checking it, so the 0 to 1 range has to be
// kept here.
void UiImage::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

// Gives one canvas unit per sprite pixel, without regard to pixelsPerUnit_. Axis 0 is the width
// and axis 1 the height; with no rect or sprite the size stays as it is.
void UiImage::SetNativeSize() {
    RectTransform* rect = Rect();
    if (rect == nullptr || sprite_ == nullptr) {
        return;
    }
    rect->SetSizeWithCurrentAnchors(0, static_cast<float>(sprite_->width));
    rect->SetSizeWithCurrentAnchors(1, static_cast<float>(sprite_->height));
}

// Dereferences Rect() unchecked, so callers must have tested it for null first, as BuildQuads and
// BuildMesh do.
UiRect UiImage::DrawRect() const {
    UiRect rect = Rect()->Rect();
    // Sliced and tiled images cover the whole rect whatever its shape, so preserveAspect_ has no
    // effect on them.
    const bool keepsShape = type_ == Type::Simple || type_ == Type::Filled;
    if (!preserveAspect_ || !keepsShape || sprite_ == nullptr || sprite_->width <= 0 ||
        sprite_->height <= 0 || rect.width <= 0.0f || rect.height <= 0.0f) {
        return rect;
    }
    const float aspect = static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    // A rect wider than the sprite is trimmed at the sides, otherwise at top and bottom, and the
    // result stays centred. A square sprite in a 200 by 100 rect gets width 100 and moves right by
    // 50.
    if (rect.width / rect.height > aspect) {
        const float width = rect.height * aspect;
        rect.x += (rect.width - width) * 0.5f;
        rect.width = width;
    } else {
        const float height = rect.width / aspect;
        rect.y += (rect.height - height) * 0.5f;
        rect.height = height;
    }
    return rect;
}

// Cuts the rect and the sprite along matching grid lines and pairs up the nine parts. Needs a
// sprite with positive width and height, which BuildQuads checks, because the border fractions
// divide by them.
void UiImage::SlicedQuads(const UiRect& rect, std::vector<UiQuad>& out) const {
    const glm::vec4& border = sprite_->border; // left, bottom, right, top in sprite pixels
    const glm::vec2 size{static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)};
    // Borders wider than the rect shrink together so they still meet.
    glm::vec2 low = glm::vec2(border.x, border.y) / pixelsPerUnit_;
    glm::vec2 high = glm::vec2(border.z, border.w) / pixelsPerUnit_;
    for (int axis = 0; axis < 2; ++axis) {
        const float room = axis == 0 ? rect.width : rect.height;
        const float need = low[axis] + high[axis];
        // Borders of 30 and 30 in a 40 wide rect scale by 40/60 to 20 each, leaving a middle of no
        // width. Testing need against zero avoids dividing by it when the rect's size is negative.
        if (need > room && need > 0.0f) {
            low[axis] *= room / need;
            high[axis] *= room / need;
        }
    }
    const float xs[4] = {rect.x, rect.x + low.x, rect.x + rect.width - high.x, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + low.y, rect.y + rect.height - high.y, rect.y + rect.height};
    // Texture cuts stay at the sprite's own border pixels even when the drawn borders were shrunk,
    // so a squeezed corner shows its whole artwork, only smaller. Both ys and fy run from the
    // bottom up; SubUV does the flip.
    const float fx[4] = {0.0f, border.x / size.x, 1.0f - border.z / size.x, 1.0f};
    const float fy[4] = {0.0f, border.y / size.y, 1.0f - border.w / size.y, 1.0f};
    const glm::vec4 uv = sprite_->UV();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter_) {
                continue;
            }
            const UiRect part{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            // Drops parts without area, such as the left column of a sprite whose left border is
            // 0.
            if (part.width > 0.0f && part.height > 0.0f) {
                out.push_back(
                    {part, SubUV(uv, {fx[column], fy[row]}, {fx[column + 1], fy[row + 1]}), GetColor()});
            }
        }
    }
}

void UiImage::TiledQuads(const UiRect& rect, std::vector<UiQuad>& out) const {
    const glm::vec2 tile =
        glm::vec2(static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)) / pixelsPerUnit_;
    const glm::vec4 uv = sprite_->UV();
    // Rounding up counts the tile that fits only partly: a width of 100 with 32 wide tiles gives
    // 3.125, so 4 columns, the last showing 4 units.
    const int columns = static_cast<int>(std::ceil(rect.width / tile.x));
    const int rows = static_cast<int>(std::ceil(rect.height / tile.y));
    if (columns * rows > kMaxTiles) {
        log::Warning("image on {}: {} tiles are too many, stretching instead", Owner()->Name(),
                     columns * rows);
        out.push_back({rect, uv, GetColor()});
        return;
    }
    // Whole tiles from the bottom-left; the last row and column show what fits.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = rect.x + tile.x * static_cast<float>(column);
            const float y = rect.y + tile.y * static_cast<float>(row);
            const glm::vec2 part{std::min(tile.x, rect.x + rect.width - x),
                                 std::min(tile.y, rect.y + rect.height - y)};
            // The uv is cropped by the same fraction as the tile, so the artwork is cut off rather
            // than squashed. A tile 4 units wide out of 32 takes the left 0.125 of the sprite.
            out.push_back({{x, y, part.x, part.y}, SubUV(uv, {0.0f, 0.0f}, part / tile), GetColor()});
        }
    }
}

// Gathers the rectangles for the current type. It returns empty for a radial fill, and then the
// mesh hook is not called either.
std::vector<UiQuad> UiImage::BuildQuads() const {
    std::vector<UiQuad> quads;
    if (Rect() == nullptr || (type_ == Type::Filled && fillMethod_ == FillMethod::Radial360)) {
        return quads;
    }
    const UiRect rect = DrawRect();
    // A sprite with no pixels counts as none here, so sliced and tiled images fall through to the
    // single quad below instead of dividing by zero.
    const bool hasSprite = sprite_ != nullptr && sprite_->width > 0 && sprite_->height > 0;
    if (type_ == Type::Sliced && hasSprite) {
        SlicedQuads(rect, quads);
    } else if (type_ == Type::Tiled && hasSprite && rect.width > 0.0f && rect.height > 0.0f) {
        TiledQuads(rect, quads);
    } else {
        UiQuad quad{rect, sprite_ == nullptr ? glm::vec4(1.0f, 1.0f, 0.0f, 0.0f) : sprite_->UV(), GetColor()};
        if (type_ == Type::Filled) {
            // uv is (width, height, x, y) with y down the texture; the rect has y up.
            const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
            // The uv's first two members are its width and height, so the same axis index picks
            // the matching extent in both.
            const float full = axis == 0 ? quad.rect.width : quad.rect.height;
            const float uvFull = quad.uv[axis];
            const bool fromEnd = fillOrigin_ == 1;
            if (axis == 0) {
                quad.rect.width = full * fillAmount_;
                quad.uv.x = uvFull * fillAmount_;
                // Filling from the right moves the start of both rect and uv past the hidden part.
                // At a fill of 0.25, a 100 wide rect keeps 25 units, starts 75 further right and
                // skips three quarters of the uv width.
                if (fromEnd) {
                    quad.rect.x += full - quad.rect.width;
                    quad.uv.z += uvFull - quad.uv.x;
                }
            } else {
                quad.rect.height = full * fillAmount_;
                quad.uv.y = uvFull * fillAmount_;
                // Since v runs down, one side moves in each case. Filling from the top raises the
                // rect and keeps the uv start; filling from the bottom keeps the rect in place and
                // skips the upper part of the texture.
                if (fromEnd) {
                    quad.rect.y += full - quad.rect.height;
                } else {
                    quad.uv.w += uvFull - quad.uv.y;
                }
            }
        }
        // A fill of 0 or a rect without area ends up here and adds nothing.
        if (quad.rect.width > 0.0f && quad.rect.height > 0.0f) {
            quads.push_back(quad);
        }
    }
    // Runs last, so the hook sees the finished list, which may be empty, and can change, add or
    // remove quads. It runs again on each build, and so on each draw.
    if (meshHook_) {
        meshHook_(quads);
    }
    return quads;
}

// Fans triangles out from the rect's centre, up to eight for a full turn. Angles are worked out on
// a square of -1 to 1 and then stretched to the rect, so the eighths meet its corners even when it
// isn't square.
std::vector<FreeQuad> UiImage::RadialMesh(const UiRect& rect) const {
    std::vector<FreeQuad> mesh;
    const glm::vec4 uv = sprite_ == nullptr ? glm::vec4(1.0f, 1.0f, 0.0f, 0.0f) : sprite_->UV();
    const glm::vec2 center{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const glm::vec2 half{rect.width * 0.5f, rect.height * 0.5f};
    const float start = 90.0f * static_cast<float>(fillOrigin_);
    const float sweep = 360.0f * fillAmount_;
    // A point of the rect's edge, in -1..1 across it, at an angle from the origin edge's middle.
    auto edge = [&](float degrees) {
        // Sine for x and cosine for y put 0 degrees at the top and make angles grow clockwise; a
        // negative step turns the other way.
        const float angle = glm::radians(start + (fillClockwise_ ? degrees : -degrees));
        const glm::vec2 direction{std::sin(angle), std::cos(angle)};
        // Dividing by the larger component pushes the direction out to the square's edge: 45
        // degrees gives (0.707, 0.707), which becomes (1, 1). That component is at least about
        // 0.707, so the divisor can't be zero.
        return direction / std::max(std::abs(direction.x), std::abs(direction.y));
    };
    auto place = [&](glm::vec2 unit) { return center + unit * half; };
    auto texel = [&](glm::vec2 unit) {
        // Maps -1..1 to a fraction of the sprite, then flips it because v runs down.
        const glm::vec2 f = (unit + 1.0f) * 0.5f;
        return glm::vec2(uv.z + f.x * uv.x, uv.w + (1.0f - f.y) * uv.y);
    };
    // Eighths of the turn each end on a corner or an edge's middle, so each is one triangle.
    for (int k = 0; k < 8; ++k) {
        const float from = 45.0f * static_cast<float>(k);
        // The last triangle is cut at the sweep. A fill of 0.3 sweeps 108 degrees: triangles span
        // 0 to 45, 45 to 90 and 90 to 108, and the next would start at 135, past the end, so the
        // loop stops. A fill of 0 stops at once.
        const float to = std::min(45.0f * static_cast<float>(k + 1), sweep);
        if (to <= from) {
            break;
        }
        const glm::vec2 a = edge(from);
        const glm::vec2 b = edge(to);
        // Repeating the last corner folds the quad into a triangle; its uv is repeated to match.
        mesh.push_back({{center, place(a), place(b), place(b)},
                        {texel({0.0f, 0.0f}), texel(a), texel(b), texel(b)},
                        GetColor()});
    }
    return mesh;
}

// Radial fills go straight to triangles and bypass the mesh hook; the rest are converted from
// BuildQuads. An image without a rect yields an empty mesh.
std::vector<FreeQuad> UiImage::BuildMesh() const {
    if (Rect() != nullptr && type_ == Type::Filled && fillMethod_ == FillMethod::Radial360) {
        return RadialMesh(DrawRect());
    }
    std::vector<FreeQuad> mesh;
    for (const UiQuad& quad : BuildQuads()) {
        mesh.push_back(ToFree(quad));
    }
    return mesh;
}

void UiImage::Draw(const CameraView& view, float alpha, int order) {
    if (Owner() == nullptr) {
        return;
    }
    std::vector<FreeQuad> mesh = BuildMesh();
    const glm::mat4& world = Owner()->WorldMatrix();
    const bool plain = sprite_ == nullptr;
    std::erase_if(mesh, [&](FreeQuad& quad) {
        quad.color.a *= alpha;
        // A plain image takes the tint directly in its colour. A sprite keeps its colour here and
        // gets the tint from the second pass below.
        if (plain) {
            quad.color = Tinted(quad.color);
        }
        for (glm::vec2& corner : quad.position) {
            // Corners lie in the rect's z = 0 plane, and the world z is discarded.
            corner = glm::vec2(world * glm::vec4(corner, 0.0f, 1.0f));
        }
        return quad.color.a <= 0.0f;
    });
    Renderer& renderer = Renderer::Instance();
    renderer.DrawFreeQuads(view, plain ? nullptr : sprite_->texture, mesh, order);
    const Color lerp = GetMaterial() == nullptr ? Color::Clear() : GetMaterial()->lerp;
    if (!plain && lerp.a > 0.0f) {
        // The grey wash: the sprite's silhouette in the material's colour over it.
        for (FreeQuad& quad : mesh) {
            // Overwrites the colours of the mesh, so it must follow the first draw. The alpha
            // already includes the canvas fade, so the wash fades along: 0.75 over a quad at 0.5
            // gives 0.375.
            quad.color = {lerp.r, lerp.g, lerp.b, lerp.a * quad.color.a};
        }
        renderer.DrawFreeQuads(view, sprite_->texture, mesh, order, TextureMode::Silhouette);
    }
}

namespace {
// Runs without a colour tag take the text's colour when drawn, so recolouring needs no new layout.
constexpr Color kInherit{-1.0f, -1.0f, -1.0f, -1.0f};

TextAlign ReadAlign(const nlohmann::json& settings) {
    const std::string align = ui::ReadString(settings, "alignment", "center");
    return align == "left" ? TextAlign::Left : align == "right" ? TextAlign::Right : TextAlign::Center;
}

TextVerticalAlign ReadVerticalAlign(const nlohmann::json& settings) {
    const std::string align = ui::ReadString(settings, "verticalAlignment", "middle");
    return align == "top"      ? TextVerticalAlign::Top
           : align == "bottom" ? TextVerticalAlign::Bottom
                               : TextVerticalAlign::Middle;
}

// Unlike the alignment readers, this one logs an unknown name before falling back.
TextOverflow ReadOverflow(const nlohmann::json& settings) {
    const std::string overflow = ui::ReadString(settings, "overflow", "wrap");
    if (overflow == "overflow") {
        return TextOverflow::Overflow;
    }
    if (overflow == "truncate") {
        return TextOverflow::Truncate;
    }
    if (overflow == "shrink") {
        return TextOverflow::Shrink;
    }
    if (overflow != "wrap") {
        log::Warning("text: unknown overflow \"{}\", wrapping", overflow);
    }
    return TextOverflow::Wrap;
}

// Measuring and drawing both take their pixel size from here, so widths match the glyphs. A size
// of 28 at ratio 1.5 gives 42; the result stays within 1 to 512.
int RasterSize(float fontSize, float ratio) {
    return std::clamp(static_cast<int>(std::lround(fontSize * ratio)), 1, 512);
}
} // namespace

// Writes the fields directly rather than through the setters, since a new object has no caches to
// drop.
std::unique_ptr<Component> Text::FromSettings(const nlohmann::json& settings) {
    auto text = std::make_unique<Text>();
    text->ReadGraphicSettings(settings);
    text->text_ = ui::ReadString(settings, "text");
    text->settings_.fontSize = static_cast<float>(std::clamp(ui::ReadInt(settings, "fontSize", 28), 1, 512));
    text->settings_.minFontSize =
        static_cast<float>(std::clamp(ui::ReadInt(settings, "minFontSize", 10), 1, 512));
    text->settings_.align = ReadAlign(settings);
    text->settings_.verticalAlign = ReadVerticalAlign(settings);
    text->settings_.overflow = ReadOverflow(settings);
    text->settings_.lineSpacing = std::clamp(ui::ReadFloat(settings, "lineSpacing", 1.0f), 0.1f, 10.0f);
    text->richText_ = ui::ReadBool(settings, "richText", true);
    return text;
}

// Marks the layout stale but leaves block_ in place until Layout() replaces it.
void Text::Invalidate() {
    laidOut_ = false;
    // A measurement may lay the new text out before the next draw, which must not keep the old runs.
    runTextures_.clear();
}

// Setting the same text again costs one comparison and keeps the layout and textures.
void Text::SetText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        Invalidate();
    }
}

// Clamps to the same range as FromSettings. The other setters below also invalidate even when the
// value is unchanged.
void Text::SetFontSize(int size) {
    settings_.fontSize = static_cast<float>(std::clamp(size, 1, 512));
    Invalidate();
}

void Text::SetAlignment(Align align) {
    settings_.align = align;
    Invalidate();
}

void Text::SetVerticalAlignment(VerticalAlign align) {
    settings_.verticalAlign = align;
    Invalidate();
}

void Text::SetOverflow(Overflow overflow) {
    settings_.overflow = overflow;
    Invalidate();
}

void Text::SetLineSpacing(float spacing) {
    settings_.lineSpacing = std::clamp(spacing, 0.1f, 10.0f);
    Invalidate();
}

void Text::SetMinFontSize(int size) {
    settings_.minFontSize = static_cast<float>(std::clamp(size, 1, 512));
    Invalidate();
}

// Runs without their own colour carry kInherit, which Draw swaps for the current colour.
std::vector<std::vector<TextRun>> Text::Paragraphs() const {
    return richText_ ? ParseRichText(text_, kInherit) : PlainTextLines(text_, kInherit);
}

// Works on a copy of the settings, so trial measurements disturb neither settings_ nor the cached
// block.
TextBlock Text::LayoutIn(glm::vec2 box, TextOverflow overflow) const {
    TextLayoutSettings settings = settings_;
    settings.box = box;
    settings.overflow = overflow;
    const float ratio = pixelRatio_;
    // Measured at the pixel size the glyphs are rendered at, so what is laid out is what is drawn.
    const TextMeasure measure = [ratio](std::string_view text, float size) {
        // Measures in pixels and converts back to canvas units: 63 pixels at ratio 1.5 are 42
        // units. pixelRatio_ starts at 1 and Draw stores only values above 0.001, so the division
        // holds.
        return static_cast<float>(Renderer::Instance().MeasureText(text, RasterSize(size, ratio)).x) / ratio;
    };
    return LayoutText(Paragraphs(), settings, measure);
}

// Lays the text out twice, first for the width and then for the height at that width. Before the
// first draw it measures at a ratio of 1, so the result can shift slightly once the real ratio is
// known.
glm::vec2 Text::PreferredSize() const {
    const float width = LayoutIn({0.0f, 0.0f}, TextOverflow::Overflow).size.x;
    return {width, PreferredHeight(width)};
}

float Text::PreferredHeight(float width) const {
    // Truncate and shrink are measured as wrapping, because the question is how much height the
    // text needs, and the box passed below has a height of 0.
    const TextOverflow overflow =
        settings_.overflow == TextOverflow::Overflow ? TextOverflow::Overflow : TextOverflow::Wrap;
    return LayoutIn({width, 0.0f}, overflow).size.y;
}

const TextBlock& Text::Layout() const {
    const RectTransform* rect = Rect();
    const glm::vec2 box = rect == nullptr ? glm::vec2(0.0f) : rect->Size();
    // Comparing the box catches a resized rect, which nothing reports through Invalidate. The
    // returned reference points at block_, so the next fresh layout overwrites what it shows.
    if (!laidOut_ || box != laidOutBox_) {
        block_ = LayoutIn(box, settings_.overflow);
        laidOutBox_ = box;
        laidOut_ = true;
    }
    return block_;
}

void Text::Draw(const CameraView& view, float alpha, int order) {
    const RectTransform* rect = Rect();
    if (Owner() == nullptr || rect == nullptr || text_.empty() || view.size <= 0.0f) {
        return;
    }
    const glm::mat4& world = Owner()->WorldMatrix();
    const float scale = glm::length(glm::vec3(world[0]));
    // Pixels per canvas unit, with view.size as half the view's height. A view 1080 pixels high
    // with size 540 gives 1 at scale 1 and 2 at scale 2.
    const float ratio = scale * view.PixelHeight() / (2.0f * view.size);
    // Written as a negated comparison so that a NaN ratio also returns here.
    if (!(ratio > 1e-3f)) {
        return;
    }
    // The tolerance is relative, so rounding noise in the world matrix doesn't cause a new layout
    // on each draw. At a ratio of 2, changes up to 0.0002 are ignored.
    if (std::abs(ratio - pixelRatio_) > 1e-4f * pixelRatio_) {
        pixelRatio_ = ratio;
        Invalidate();
    }
    // Has to be read before Layout(), which updates laidOut_ and laidOutBox_ and would hide that
    // the runs changed.
    const bool fresh = !laidOut_ || rect->Size() != laidOutBox_;
    const TextBlock& block = Layout();
    const int rasterSize = RasterSize(block.fontSize, ratio);
    if (fresh || rasterSize != rasterSize_) {
        runTextures_.clear();
        rasterSize_ = rasterSize;
    }
    const UiRect box = rect->Rect();
    const float top = box.y + box.height;
    const Color& own = GetColor();
    Renderer& renderer = Renderer::Instance();
    size_t index = 0;
    for (const PlacedLine& line : block.lines) {
        for (const PlacedRun& run : line.runs) {
            // Textures are made on first use and matched to runs by position alone. The index
            // therefore advances for skipped runs too, and a null texture keeps its slot and isn't
            // requested again until the list is cleared.
            if (index == runTextures_.size()) {
                runTextures_.push_back(renderer.TextTexture(run.text, rasterSize));
            }
            const std::shared_ptr<const Texture>& texture = runTextures_[index++];
            // A tagged run keeps its own colour but still fades with the text: tag alpha 1 with
            // text alpha 0.5 gives 0.5, before the canvas alpha is applied.
            Color color = run.color == kInherit
                              ? own
                              : Color{run.color.r, run.color.g, run.color.b, run.color.a * own.a};
            color.a *= alpha;
            if (texture == nullptr || color.a <= 0.0f) {
                continue;
            }
            // Dividing by the ratio used for rasterising makes the texture cover about as many
            // screen pixels as it has.
            const glm::vec2 size{static_cast<float>(texture->Width()) / ratio,
                                 static_cast<float>(texture->Height()) / ratio};
            // run.x counts from the box's left edge and centerY downwards from its top, while the
            // rect's y points up.
            const glm::vec3 center{box.x + run.x + size.x * 0.5f, top - line.centerY, 0.0f};
            const glm::mat4 matrix = glm::scale(glm::translate(world, center), glm::vec3(size, 1.0f));
            renderer.DrawTexture(view, texture, matrix, {1.0f, 1.0f, 0.0f, 0.0f}, Tinted(color), order);
        }
    }
}

} // namespace engine
