#include "engine/ui/Graphic.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

const Material* Material::Grey() {
    static const Material grey{"UI/Grey", Color{0.5f, 0.5f, 0.5f, 0.75f}};
    return &grey;
}

bool Graphic::HitTest(glm::vec2 world) const {
    const RectTransform* rect = Rect();
    return rect != nullptr && rect->ContainsWorld(world);
}

void Graphic::ReadGraphicSettings(const nlohmann::json& settings) {
    color_ = ui::ReadColor(settings, "color", Color::White());
    raycastTarget_ = ui::ReadBool(settings, "raycastTarget", true);
}

Color Graphic::Tinted(const Color& color) const {
    if (material_ == nullptr) {
        return color;
    }
    const Color& lerp = material_->lerp;
    return Lerp(color, Color{lerp.r, lerp.g, lerp.b, color.a}, lerp.a);
}

namespace {
glm::mat4 QuadMatrix(const SceneObject& owner, const UiRect& rect) {
    const glm::vec3 center{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f};
    return glm::scale(glm::translate(owner.WorldMatrix(), center), glm::vec3(rect.width, rect.height, 1.0f));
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
    if (!atlas.empty() && !sprite.empty()) {
        sprite_ = Assets::Instance().LoadSprite(atlas, sprite);
        if (sprite_ == nullptr) {
            log::Error("image: sprite {}/{} not found", atlas, sprite);
        }
    }
    type_ = ui::ReadString(settings, "type", "simple") == "filled" ? Type::Filled : Type::Simple;
    fillMethod_ = ui::ReadString(settings, "fillMethod", "horizontal") == "vertical" ? FillMethod::Vertical
                                                                                     : FillMethod::Horizontal;
    SetFillAmount(ui::ReadFloat(settings, "fillAmount", 1.0f));
    fillOrigin_ = ui::ReadInt(settings, "fillOrigin", 0) == 1 ? 1 : 0;
}

void UiImage::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void UiImage::SetNativeSize() {
    RectTransform* rect = Rect();
    if (rect == nullptr || sprite_ == nullptr) {
        return;
    }
    rect->SetSizeWithCurrentAnchors(0, static_cast<float>(sprite_->width));
    rect->SetSizeWithCurrentAnchors(1, static_cast<float>(sprite_->height));
}

std::vector<UiQuad> UiImage::BuildQuads() const {
    std::vector<UiQuad> quads;
    const RectTransform* rect = Rect();
    if (rect == nullptr) {
        return quads;
    }
    UiQuad quad{rect->Rect(), sprite_ == nullptr ? glm::vec4(1.0f, 1.0f, 0.0f, 0.0f) : sprite_->UV(),
                GetColor()};
    if (type_ == Type::Filled) {
        // uv is (width, height, x, y) with y down the texture; the rect has y up.
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        const float full = axis == 0 ? quad.rect.width : quad.rect.height;
        const float uvFull = quad.uv[axis];
        const bool fromEnd = fillOrigin_ == 1;
        if (axis == 0) {
            quad.rect.width = full * fillAmount_;
            quad.uv.x = uvFull * fillAmount_;
            if (fromEnd) {
                quad.rect.x += full - quad.rect.width;
                quad.uv.z += uvFull - quad.uv.x;
            }
        } else {
            quad.rect.height = full * fillAmount_;
            quad.uv.y = uvFull * fillAmount_;
            if (fromEnd) {
                quad.rect.y += full - quad.rect.height;
            } else {
                quad.uv.w += uvFull - quad.uv.y;
            }
        }
    }
    if (quad.rect.width > 0.0f && quad.rect.height > 0.0f) {
        quads.push_back(quad);
    }
    if (meshHook_) {
        meshHook_(quads);
    }
    return quads;
}

void UiImage::Draw(const Camera& camera, float alpha, int order) {
    if (Owner() == nullptr) {
        return;
    }
    const Color lerp = GetMaterial() == nullptr ? Color::Clear() : GetMaterial()->lerp;
    for (const UiQuad& quad : BuildQuads()) {
        const Color color{quad.color.r, quad.color.g, quad.color.b, quad.color.a * alpha};
        if (color.a <= 0.0f) {
            continue;
        }
        const glm::mat4 matrix = QuadMatrix(*Owner(), quad.rect);
        if (sprite_ == nullptr) {
            Renderer::Instance().DrawRect(camera, matrix, Tinted(color), order);
            continue;
        }
        Sprite part = *sprite_;
        const glm::vec4 whole = sprite_->UV();
        if (quad.uv != whole && sprite_->texture != nullptr) {
            const float tw = static_cast<float>(sprite_->texture->Width());
            const float th = static_cast<float>(sprite_->texture->Height());
            part.x = static_cast<int>(quad.uv.z * tw);
            part.y = static_cast<int>(quad.uv.w * th);
            part.width = static_cast<int>(quad.uv.x * tw);
            part.height = static_cast<int>(quad.uv.y * th);
        }
        Renderer::Instance().DrawSprite(camera, part, matrix, color, lerp, order);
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

int RasterSize(float fontSize, float ratio) {
    return std::clamp(static_cast<int>(std::lround(fontSize * ratio)), 1, 512);
}
} // namespace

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

void Text::Invalidate() {
    laidOut_ = false;
}

void Text::SetText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        Invalidate();
    }
}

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

std::vector<std::vector<TextRun>> Text::Paragraphs() const {
    return richText_ ? ParseRichText(text_, kInherit) : PlainTextLines(text_, kInherit);
}

TextBlock Text::LayoutIn(glm::vec2 box, TextOverflow overflow) const {
    TextLayoutSettings settings = settings_;
    settings.box = box;
    settings.overflow = overflow;
    const float ratio = pixelRatio_;
    // Measured at the pixel size the glyphs are rendered at, so what is laid out is what is drawn.
    const TextMeasure measure = [ratio](std::string_view text, float size) {
        return static_cast<float>(Renderer::Instance().MeasureText(text, RasterSize(size, ratio)).x) / ratio;
    };
    return LayoutText(Paragraphs(), settings, measure);
}

glm::vec2 Text::PreferredSize() const {
    const float width = LayoutIn({0.0f, 0.0f}, TextOverflow::Overflow).size.x;
    return {width, PreferredHeight(width)};
}

float Text::PreferredHeight(float width) const {
    const TextOverflow overflow =
        settings_.overflow == TextOverflow::Overflow ? TextOverflow::Overflow : TextOverflow::Wrap;
    return LayoutIn({width, 0.0f}, overflow).size.y;
}

const TextBlock& Text::Layout() const {
    const RectTransform* rect = Rect();
    const glm::vec2 box = rect == nullptr ? glm::vec2(0.0f) : rect->Size();
    if (!laidOut_ || box != laidOutBox_) {
        block_ = LayoutIn(box, settings_.overflow);
        laidOutBox_ = box;
        laidOut_ = true;
    }
    return block_;
}

void Text::Draw(const Camera& camera, float alpha, int order) {
    const RectTransform* rect = Rect();
    if (Owner() == nullptr || rect == nullptr || text_.empty() || camera.Size() <= 0.0f) {
        return;
    }
    const glm::mat4& world = Owner()->WorldMatrix();
    const float scale = glm::length(glm::vec3(world[0]));
    const float ratio = scale * camera.PixelHeight() / (2.0f * camera.Size());
    if (!(ratio > 1e-3f)) {
        return;
    }
    if (std::abs(ratio - pixelRatio_) > 1e-4f * pixelRatio_) {
        pixelRatio_ = ratio;
        Invalidate();
    }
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
            if (index == runTextures_.size()) {
                runTextures_.push_back(renderer.TextTexture(run.text, rasterSize));
            }
            const std::shared_ptr<const Texture>& texture = runTextures_[index++];
            Color color = run.color == kInherit
                              ? own
                              : Color{run.color.r, run.color.g, run.color.b, run.color.a * own.a};
            color.a *= alpha;
            if (texture == nullptr || color.a <= 0.0f) {
                continue;
            }
            const glm::vec2 size{static_cast<float>(texture->Width()) / ratio,
                                 static_cast<float>(texture->Height()) / ratio};
            const glm::vec3 center{box.x + run.x + size.x * 0.5f, top - line.centerY, 0.0f};
            const glm::mat4 matrix = glm::scale(glm::translate(world, center), glm::vec3(size, 1.0f));
            renderer.DrawTexture(camera, texture, matrix, {1.0f, 1.0f, 0.0f, 0.0f}, Tinted(color), order);
        }
    }
}

} // namespace engine
