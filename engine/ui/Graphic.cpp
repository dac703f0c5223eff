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

std::vector<std::vector<TextRun>> ParseRichText(const std::string& text, const Color& base) {
    std::vector<std::vector<TextRun>> lines(1);
    std::vector<Color> colors{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            lines.back().push_back({current, colors.back()});
            current.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                if (tag.rfind("color=", 0) == 0) {
                    if (auto color = ParseColor(std::string_view(tag).substr(6))) {
                        flush();
                        colors.push_back(*color);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color" && colors.size() > 1) {
                    flush();
                    colors.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(c);
        ++i;
    }
    flush();
    return lines;
}

std::unique_ptr<Component> Text::FromSettings(const nlohmann::json& settings) {
    auto text = std::make_unique<Text>();
    text->ReadGraphicSettings(settings);
    text->text_ = ui::ReadString(settings, "text");
    text->fontSize_ = std::clamp(ui::ReadInt(settings, "fontSize", 28), 1, 512);
    const std::string align = ui::ReadString(settings, "alignment", "center");
    text->align_ = align == "left" ? Align::Left : align == "right" ? Align::Right : Align::Center;
    text->richText_ = ui::ReadBool(settings, "richText", true);
    return text;
}

namespace {
std::vector<std::vector<TextRun>> RunsOf(const std::string& text, bool rich, const Color& color) {
    if (rich) {
        return ParseRichText(text, color);
    }
    std::vector<std::vector<TextRun>> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back({{text.substr(start, end - start), color}});
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

float LineWidth(const std::vector<TextRun>& line, int size) {
    float width = 0.0f;
    for (const TextRun& run : line) {
        width += static_cast<float>(Renderer::Instance().MeasureText(run.text, size).x);
    }
    return width;
}
} // namespace

glm::vec2 Text::PreferredSize() const {
    const auto lines = RunsOf(text_, richText_, GetColor());
    float width = 0.0f;
    for (const auto& line : lines) {
        width = std::max(width, LineWidth(line, fontSize_));
    }
    return {width, static_cast<float>(lines.size()) * static_cast<float>(fontSize_) * 1.2f};
}

void Text::Draw(const Camera& camera, float alpha, int order) {
    const RectTransform* rect = Rect();
    if (Owner() == nullptr || rect == nullptr || text_.empty()) {
        return;
    }
    const UiRect box = rect->Rect();
    const auto lines = RunsOf(text_, richText_, GetColor());
    const float lineHeight = static_cast<float>(fontSize_) * 1.2f;
    const float scale = glm::length(glm::vec3(Owner()->WorldMatrix()[0]));
    if (scale <= 1e-4f) {
        return;
    }
    float y = box.y + box.height * 0.5f + lineHeight * (static_cast<float>(lines.size()) - 1.0f) * 0.5f;
    for (const auto& line : lines) {
        const float width = LineWidth(line, fontSize_);
        float x = align_ == Align::Left    ? box.x
                  : align_ == Align::Right ? box.x + box.width - width
                                           : box.x + (box.width - width) * 0.5f;
        for (const TextRun& run : line) {
            TextStyle style;
            style.pixelSize = fontSize_;
            style.color = Tinted({run.color.r, run.color.g, run.color.b, run.color.a * alpha});
            style.pivot = {0.0f, 0.5f};
            // Canvas units are pixels of the reference resolution; the world scale carries the rest.
            style.pixelsPerUnit = 1.0f / scale;
            if (style.color.a > 0.0f) {
                Renderer::Instance().DrawText(camera, run.text, style, Owner()->TransformPoint({x, y, 0.0f}),
                                              order);
            }
            x += static_cast<float>(Renderer::Instance().MeasureText(run.text, fontSize_).x);
        }
        y -= lineHeight;
    }
}

} // namespace engine
