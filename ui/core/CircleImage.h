#pragma once

#include "engine/ui/Graphic.h"

#include <array>
#include <memory>
#include <vector>

// An image drawn as a disc of segments; the first `showPercent` of the rim, counter-clockwise from
// the positive x axis, takes the image's colour and the rest is grey.
class CircleImage : public engine::ComponentOf<CircleImage, engine::UiImage> {
public:
    static constexpr engine::Color kGrey{60.0f / 255.0f, 60.0f / 255.0f, 60.0f / 255.0f, 1.0f};

    struct Mesh {
        std::vector<glm::vec2> positions;
        // In the atlas, inside the sprite's own rectangle; v runs downwards as in every texture here.
        std::vector<glm::vec2> uvs;
        std::vector<engine::Color> colors;
        std::vector<std::array<int, 3>> triangles;
    };

    // Settings: image settings plus {"showPercent" (1), "segments" (100)}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    // Vertex 0 is the centre, 1 .. segments + 1 the rim; triangles (i, 0, i + 1).
    Mesh BuildCircle() const;
    bool DrawsOutsideRect() const override { return false; }
    void Draw(const engine::CameraView& view, float alpha, int order) override;

    float showPercent = 1.0f;
    int segments = 100;
};
