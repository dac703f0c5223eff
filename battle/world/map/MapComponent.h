#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/view/Camera.h"
#include "shell/math/AABB.h"

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>

namespace engine {
class SceneObject;
}

// The battle ground: re-tiles a small picture around the hero so it looks endless, or bounds it,
// and keeps the map's current bounds.
class MapComponent : public engine::ComponentOf<MapComponent> {
public:
    enum class MapType : int { SlicedFull = 0, SliceUpDown = 1, Fixed = 2 };
    using Tiles = std::array<std::array<engine::SceneObject*, 3>, 3>;

    // Settings: {"mapType", "sprite": [atlas, name], "pixelsPerUnit", "designSize", "mapPosition",
    // "boundOffset", "boxCollider": {"size", "offset"}}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    // Makes "MapComponent" known to object templates.
    static void Register();
    // The map of the running battle, or null.
    static MapComponent* Current() { return current; }

    MapComponent() = default;
    MapComponent(const MapComponent& other);
    ~MapComponent() override;

    void OnAwake() override;
    void OnDestroy() override;

    const BroadPhasePhysic2D::AABBStruct& Bounds() const { return bounds; }
    float DesignSizeMax() const { return designSizeMax; }
    float DesignSize() const { return designSize; }
    glm::vec2 MapSize() const { return mapSize; }
    glm::vec2 Position() const { return mapPosition; }
    glm::vec2 BoundSize() const { return boundSize; }
    glm::vec2 BoundOffset() const { return boundOffset; }
    MapType Type() const { return mapType; }
    const Tiles& VerticalTrans() const { return verticalTrans; }
    const std::array<engine::SceneObject*, 3>& UpDownTrans() const { return upDownTrans; }

    // Re-tiles around the hero, at most one shift per axis, and recomputes the bounds.
    void Locate(glm::vec2 position);
    // Outside the bounds on the map's bounded axes.
    bool OutOfBounds(glm::vec2 position) const;
    // Reflects a point back inside the bounds.
    void PositionFix(glm::vec2& position) const;

private:
    void InitTransform();
    void UpdateBounds();
    void Draw() const;

    Tiles verticalTrans{};
    Tiles horizontalTrans{};
    std::array<engine::SceneObject*, 3> upDownTrans{};
    glm::vec2 cellSize{0.0f};
    glm::vec2 mapSize{0.0f};
    glm::vec2 mapPosition{0.0f};
    float designSizeMax = 0.0f;
    glm::vec2 boundSize{0.0f};
    glm::vec2 boundOffset{0.0f};
    float designSize = 8.0f;
    std::shared_ptr<const engine::Sprite> baseSprite;
    float pixelsPerUnit = 100.0f;
    MapType mapType = MapType::SlicedFull;
    glm::vec2 colliderSize{0.0f};
    glm::vec2 colliderOffset{0.0f};
    BroadPhasePhysic2D::AABBStruct bounds;
    engine::Hook draw;
    static inline MapComponent* current = nullptr;
};
