/*
 * Builds a disc as a fan of triangles around a centre vertex and draws it with the sprite
 * stretched over it, the rim split into a coloured part and a grey part. The mesh is rebuilt from
 * the current rectangle, sprite and public fields on each draw, so a changed field shows at the
 * next one with no refresh call.
 */
#include "ui/core/CircleImage.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::unique_ptr<engine::Component> CircleImage::FromSettings(const nlohmann::json& settings) {
    auto image = std::make_unique<CircleImage>();
    image->ReadImageSettings(settings);
    image->showPercent = engine::ui::ReadFloat(settings, "showPercent", 1.0f);
    // Three segments are the fewest that still enclose an area.
    image->segments = std::max(3, engine::ui::ReadInt(settings, "segments", 100));
    return image;
}

CircleImage::Mesh CircleImage::BuildCircle() const {
    Mesh mesh;
    const engine::RectTransform* rect = Rect();
    if (rect == nullptr || segments < 1) {
        return mesh;
    }
    const float w = rect->Width();
    const float h = rect->Height();
    const glm::vec2 pivot = rect->Pivot();
    // Local space has its origin at the pivot: with pivot (0, 0) and a 100 by 100 rectangle the
    // centre is (50, 50).
    const glm::vec2 centre{(0.5f - pivot.x) * w, (0.5f - pivot.y) * h};
    const float radius = w / 2.0f;
    const glm::vec4 uv = GetSprite() == nullptr ? glm::vec4(0.0f) : GetSprite()->UV();
    const auto uvOf = [&](glm::vec2 p) {
        const float u = w == 0.0f ? 0.0f : p.x * uv.x / w;
        const float v = h == 0.0f ? 0.0f : p.y * uv.y / h;
        return glm::vec2(uv.z + uv.x / 2.0f + u, uv.w + uv.y / 2.0f - v);
    };
    mesh.positions.push_back(centre);
    mesh.uvs.push_back(uvOf({0.0f, 0.0f}));
    mesh.colors.push_back(engine::Color::Clear());
    // Rounded down to whole segments: 0.25 of 100 colours rim vertices 0 to 24, hence the first 25
    // wedges.
    const int shown = static_cast<int>(std::floor(showPercent * static_cast<float>(segments)));
    // Runs one past the last segment: the closing vertex repeats the first one's place, so the
    // last wedge has an end.
    for (int k = 0; k <= segments; ++k) {
        const float angle =
            static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
        const glm::vec2 offset{radius * std::cos(angle), radius * std::sin(angle)};
        mesh.positions.push_back(centre + offset);
        mesh.uvs.push_back(uvOf(offset));
        mesh.colors.push_back(k < shown || shown == segments ? GetColor() : kGrey);
    }
    for (int i = 1; i <= segments; ++i) {
        mesh.triangles.push_back({i, 0, i + 1});
    }
    return mesh;
}

void CircleImage::Draw(const engine::CameraView& view, float alpha, int order) {
    if (Owner() == nullptr) {
        return;
    }
    const Mesh mesh = BuildCircle();
    const glm::mat4& world = Owner()->WorldMatrix();
    std::vector<engine::FreeQuad> quads;
    quads.reserve(mesh.triangles.size());
    for (const auto& [a, b, c] : mesh.triangles) {
        // One flat-coloured wedge per segment, in the colour of its first rim vertex.
        engine::FreeQuad quad;
        // A quad needs four corners, so the last is doubled and one side has no length.
        const int corners[4] = {a, b, c, c};
        for (int i = 0; i < 4; ++i) {
            quad.position[static_cast<std::size_t>(i)] = glm::vec2(
                world * glm::vec4(mesh.positions[static_cast<std::size_t>(corners[i])], 0.0f, 1.0f));
            quad.uv[static_cast<std::size_t>(i)] = mesh.uvs[static_cast<std::size_t>(corners[i])];
        }
        quad.color = Tinted(mesh.colors[static_cast<std::size_t>(a)]);
        quad.color.a *= alpha;
        quads.push_back(quad);
    }
    engine::Renderer::Instance().DrawFreeQuads(view, GetSprite() == nullptr ? nullptr : GetSprite()->texture,
                                               quads, order);
}
