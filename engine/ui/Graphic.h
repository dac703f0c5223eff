#pragma once

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct CameraView;

// How a graphic is tinted on top of its colour. The shared grey material washes a graphic out
// to show it is switched off.
struct Material {
    std::string name;
    Color lerp = Color::Clear(); // blended in by its alpha

    static const Material* Grey();
};

// One quad of a graphic in its rect's local space, with its part of the texture as
// (width, height, x, y) in texture-normalised units.
struct UiQuad {
    UiRect rect;
    glm::vec4 uv{1.0f, 1.0f, 0.0f, 0.0f};
    Color color = Color::White();
};

// Something a canvas draws and a raycast can hit.
class Graphic : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    // Null is the default look.
    const Material* GetMaterial() const { return material_; }
    void SetMaterial(const Material* material) { material_ = material; }

    RectTransform* Rect() const { return RectOf(Owner()); }
    virtual bool HitTest(glm::vec2 world) const;
    // Whether the graphic may draw beyond its rectangle, so it is never skipped for lying outside the view.
    virtual bool DrawsOutsideRect() const { return false; }
    // `alpha` is what the canvas groups above leave; `order` is the canvas's draw order.
    virtual void Draw(const CameraView& view, float alpha, int order) = 0;

protected:
    void ReadGraphicSettings(const nlohmann::json& settings);
    // A colour with the material's tint applied.
    Color Tinted(const Color& color) const;

private:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    const Material* material_ = nullptr;
};

// The interface image: a sprite, or a plain colour without one. Sliced images keep the sprite's
// borders at their size and stretch the middle; tiled ones repeat the sprite at its size; filled
// ones show a part of themselves, along an axis or around the centre.
class UiImage : public ComponentOf<UiImage, Graphic> {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Replaces the quads the image would draw, e.g. for a shape of its own.
    using MeshHook = std::function<void(std::vector<UiQuad>& quads)>;

    // Settings: {"atlas", "sprite", "color", "raycastTarget", "type": "simple"|"sliced"|"tiled"|"filled",
    // "fillMethod": "horizontal"|"vertical"|"radial360", "fillAmount", "fillOrigin" (axis: 0 start,
    // 1 end; radial: 0 top, 1 right, 2 bottom, 3 left), "fillClockwise", "fillCenter" (sliced),
    // "preserveAspect", "pixelsPerUnit" (sprite pixels per canvas unit, for borders and tiles)}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }
    // Sizes the rect to the sprite's pixels.
    void SetNativeSize();
    void SetMeshHook(MeshHook hook) { meshHook_ = std::move(hook); }

    // The rectangles the image draws, in its rect's space; a radial fill draws triangles instead.
    std::vector<UiQuad> BuildQuads() const;
    // Everything the image draws, in its rect's space.
    std::vector<FreeQuad> BuildMesh() const;
    bool DrawsOutsideRect() const override { return meshHook_ != nullptr; }
    void Draw(const CameraView& view, float alpha, int order) override;

protected:
    void ReadImageSettings(const nlohmann::json& settings);

private:
    // The rect, narrowed to the sprite's shape when the aspect is kept.
    UiRect DrawRect() const;
    void SlicedQuads(const UiRect& rect, std::vector<UiQuad>& out) const;
    void TiledQuads(const UiRect& rect, std::vector<UiQuad>& out) const;
    std::vector<FreeQuad> RadialMesh(const UiRect& rect) const;

    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float pixelsPerUnit_ = 1.0f;
    MeshHook meshHook_;
};

// A label in UTF-8, Chinese included, with colour tags, laid out inside its rectangle. The layout
// is kept until the text, its settings, its size or the pixels it covers change; glyphs are
// rendered at the size they cover on screen.
class Text : public ComponentOf<Text, Graphic> {
public:
    using Align = TextAlign;
    using VerticalAlign = TextVerticalAlign;
    using Overflow = TextOverflow;

    // Settings: {"text", "fontSize", "color", "alignment": "left"|"center"|"right",
    // "verticalAlignment": "top"|"middle"|"bottom", "overflow": "wrap"|"truncate"|"shrink"|"overflow",
    // "lineSpacing", "minFontSize", "raycastTarget", "richText"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    int FontSize() const { return static_cast<int>(settings_.fontSize); }
    void SetFontSize(int size);
    Align Alignment() const { return settings_.align; }
    void SetAlignment(Align align);
    VerticalAlign VerticalAlignment() const { return settings_.verticalAlign; }
    void SetVerticalAlignment(VerticalAlign align);
    Overflow GetOverflow() const { return settings_.overflow; }
    void SetOverflow(Overflow overflow);
    float LineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float spacing);
    void SetMinFontSize(int size);

    // Width of the widest line unwrapped, and the height wrapped at that width, in canvas units.
    glm::vec2 PreferredSize() const;
    // Height of the text wrapped at `width`.
    float PreferredHeight(float width) const;
    // The lines as laid out in the current rectangle.
    const TextBlock& Layout() const;
    // Wrapped text runs past its bottom edge, and unwrapped text past its sides.
    bool DrawsOutsideRect() const override {
        return settings_.overflow == Overflow::Overflow || settings_.overflow == Overflow::Wrap;
    }

    void Draw(const CameraView& view, float alpha, int order) override;

private:
    std::vector<std::vector<TextRun>> Paragraphs() const;
    TextBlock LayoutIn(glm::vec2 box, TextOverflow overflow) const;
    void Invalidate();

    std::string text_;
    bool richText_ = true;
    TextLayoutSettings settings_;
    // Screen pixels per canvas unit the layout was measured at.
    float pixelRatio_ = 1.0f;
    mutable bool laidOut_ = false;
    mutable glm::vec2 laidOutBox_{0.0f};
    mutable TextBlock block_;
    // Rendered runs, in line order, at the block's size in pixels.
    std::vector<std::shared_ptr<const Texture>> runTextures_;
    int rasterSize_ = 0;
};

} // namespace engine
