/*
 * Lays out, moves and draws the battle ground, and answers whether a point is inside it.
 * FromSettings refuses settings that later steps could not use, then OnAwake finds the tiles,
 * works out sizes and bounds, and publishes the map as the current one. Locate shifts tiles after
 * the given position and refreshes the bounds, which OutOfBounds and PositionFix read. Draw runs
 * from a render hook and takes the tiles wherever Locate left them.
 */
#include "battle/world/map/MapComponent.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using BroadPhasePhysic2D::AABBStruct;

// A missing key counts as success and leaves the default in place; only a malformed value returns
// false.
bool ReadVec2(const nlohmann::json& settings, const char* key, glm::vec2& out) {
    auto it = settings.find(key);
    if (it == settings.end())
        return true;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

glm::vec2 At(const engine::SceneObject* tile) {
    const glm::vec3 p = tile->Position();
    return {p.x, p.y};
}

// Shifts in world space and keeps the tile's depth.
void Move(engine::SceneObject* tile, glm::vec2 by) {
    tile->SetPosition(tile->Position() + glm::vec3(by, 0.0f));
}

// Drawn under every battle sprite.
constexpr int kMapOrder = -1;

} // namespace

std::unique_ptr<engine::Component> MapComponent::FromSettings(const nlohmann::json& settings) {
    auto map = std::make_unique<MapComponent>();
    if (!settings.is_object()) {
        engine::log::Error("map: settings are not an object");
        return nullptr;
    }
    const int type = settings.value("mapType", 0);
    // Checked before the cast, so the enum only ever holds one of its three named values.
    if (type < 0 || type > 2) {
        engine::log::Error("map: unknown map type {}", type);
        return nullptr;
    }
    map->mapType = static_cast<MapType>(type);
    map->designSize = settings.value("designSize", 8.0f);
    map->pixelsPerUnit = settings.value("pixelsPerUnit", 100.0f);
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(map->pixelsPerUnit > 0.0f) || !(map->designSize > 0.0f)) {
        engine::log::Error("map: pixelsPerUnit and designSize must be positive");
        return nullptr;
    }
    const nlohmann::json collider = settings.value("boxCollider", nlohmann::json::object());
    if (!ReadVec2(settings, "mapPosition", map->mapPosition) ||
        !ReadVec2(settings, "boundOffset", map->boundOffset) ||
        !ReadVec2(collider, "size", map->colliderSize) ||
        !ReadVec2(collider, "offset", map->colliderOffset)) {
        engine::log::Error("map: a vector setting is not two numbers");
        return nullptr;
    }
    const nlohmann::json sprite = settings.value("sprite", nlohmann::json::array());
    if (sprite.is_array() && sprite.size() == 2 && sprite[0].is_string() && sprite[1].is_string())
        map->baseSprite =
            engine::Assets::Instance().LoadSprite(sprite[0].get<std::string>(), sprite[1].get<std::string>());
    // InitTransform uses the sprite without a null check and takes the cell size from it, so a
    // missing or empty one must stop here.
    if (!map->baseSprite || map->baseSprite->width <= 0 || map->baseSprite->height <= 0) {
        engine::log::Error("map: the base sprite is missing");
        return nullptr;
    }
    return map;
}

void MapComponent::Register() {
    engine::ComponentRegistry::Instance().Register("MapComponent", FromSettings);
}

// Leaves out the tile pointers and the draw hook, which belong to the source's own object; the
// copy gets its own in OnAwake.
MapComponent::MapComponent(const MapComponent& other)
    : engine::ComponentOf<MapComponent>(other), cellSize(other.cellSize), mapSize(other.mapSize),
      mapPosition(other.mapPosition), designSizeMax(other.designSizeMax), boundSize(other.boundSize),
      boundOffset(other.boundOffset), designSize(other.designSize), baseSprite(other.baseSprite),
      pixelsPerUnit(other.pixelsPerUnit), mapType(other.mapType), colliderSize(other.colliderSize),
      colliderOffset(other.colliderOffset), bounds(other.bounds) {}

// The test matters when a newer map has already taken over: destroying the old one must not clear
// it.
MapComponent::~MapComponent() {
    if (current == this)
        current = nullptr;
}

// The order counts: bounds need the sizes from InitTransform, and the map is published and drawn
// only once its tiles are set.
void MapComponent::OnAwake() {
    InitTransform();
    UpdateBounds();
    current = this;
    draw = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Render, [this] { Draw(); });
}

void MapComponent::OnDestroy() {
    draw.Reset();
    if (current == this)
        current = nullptr;
}

void MapComponent::InitTransform() {
    // Pixels become world units: a picture 1024 pixels wide at 100 per unit is 10.24 wide.
    const glm::vec2 picture = glm::vec2(baseSprite->width, baseSprite->height) / pixelsPerUnit;
    cellSize = picture;
    switch (mapType) {
    case MapType::Fixed:
        mapSize = picture;
        designSizeMax = mapSize.x;
        // The fixed map is bounded by its collider, whose offset replaces the boundOffset read
        // from the settings.
        boundSize = colliderSize;
        boundOffset = colliderOffset;
        break;
    case MapType::SliceUpDown:
        for (int j = 0; j < 3; ++j) {
            upDownTrans[j] = Owner()->Find("node/" + std::to_string(j));
            if (upDownTrans[j] == nullptr) {
                engine::log::Error("map: strip node/{} is missing", j);
                // Locate and Draw use the strips without null checks, so a missing one is replaced
                // by the owner.
                upDownTrans[j] = Owner();
            }
        }
        // The size of one strip, three pictures high, and not of the whole map. A picture 10 high
        // gives strips of 30 and, with three strips, bounds of 90.
        mapSize = {picture.x, 3.0f * picture.y};
        designSizeMax = mapSize.x;
        boundSize = {colliderSize.x, 3.0f * mapSize.y};
        break;
    case MapType::SlicedFull:
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < 3; ++i) {
                engine::SceneObject* tile =
                    Owner()->Find("node/" + std::to_string(k) + "_" + std::to_string(i));
                if (tile == nullptr) {
                    engine::log::Error("map: tile node/{}_{} is missing", k, i);
                    tile = Owner();
                }
                // The same nine tiles are indexed twice: verticalTrans by column and
                // horizontalTrans by row. Locate expects column 0 to be leftmost and row 0 lowest,
                // so the template must place node/k_i that way.
                verticalTrans[k][i] = tile;
                horizontalTrans[i][k] = tile;
            }
        }
        designSizeMax = 1.5f * designSize;
        mapSize = 3.0f * picture;
        // Here mapSize is one tile of 3 by 3 pictures, and the bounds cover all nine tiles.
        boundSize = 3.0f * mapSize;
        break;
    }
}

// Must run after any change to mapPosition or the bound sizes, since the bounds are stored and not
// computed on reading.
void MapComponent::UpdateBounds() {
    bounds = AABBStruct(boundSize * 0.5f, mapPosition + boundOffset, 0.0f);
}

// The tile behind jumps ahead once the position is more than half a tile from the centre. With
// tiles 30 wide at -30, 0 and 30, x = 16 moves the left column by 90 to 60, so the centre column
// is now at 30. A leap over several tiles takes several calls to catch up.
void MapComponent::Locate(glm::vec2 position) {
    if (mapType == MapType::SlicedFull) {
        const float cx = At(verticalTrans[1][0]).x;
        const float cy = At(horizontalTrans[1][0]).y;
        if (position.x > cx + mapSize.x / 2.0f) {
            for (auto* tile : verticalTrans[0])
                Move(tile, {3.0f * mapSize.x, 0.0f});
            // Only the outer order is rotated. The columns within horizontalTrans may now be out
            // of order, which does no harm because a row is moved as a whole and only its shared y
            // is read.
            verticalTrans = {verticalTrans[1], verticalTrans[2], verticalTrans[0]};
        } else if (position.x < cx - mapSize.x / 2.0f) {
            for (auto* tile : verticalTrans[2])
                Move(tile, {-3.0f * mapSize.x, 0.0f});
            verticalTrans = {verticalTrans[2], verticalTrans[0], verticalTrans[1]};
        }
        // Still valid after the column shift, which changes x only.
        if (position.y > cy + mapSize.y / 2.0f) {
            for (auto* tile : horizontalTrans[0])
                Move(tile, {0.0f, 3.0f * mapSize.y});
            horizontalTrans = {horizontalTrans[1], horizontalTrans[2], horizontalTrans[0]};
        } else if (position.y < cy - mapSize.y / 2.0f) {
            for (auto* tile : horizontalTrans[2])
                Move(tile, {0.0f, -3.0f * mapSize.y});
            horizontalTrans = {horizontalTrans[2], horizontalTrans[0], horizontalTrans[1]};
        }
        mapPosition = {At(verticalTrans[1][0]).x, At(horizontalTrans[1][0]).y};
    } else if (mapType == MapType::SliceUpDown) {
        const float cy = At(upDownTrans[1]).y;
        // Strips are ordered from the top down, the reverse of the rows above. With strips at 30,
        // 0 and -30, y = 16 lifts the last one to 60 and makes it the first.
        if (position.y > cy + mapSize.y / 2.0f) {
            Move(upDownTrans[2], {0.0f, 3.0f * mapSize.y});
            upDownTrans = {upDownTrans[2], upDownTrans[0], upDownTrans[1]};
        } else if (position.y < cy - mapSize.y / 2.0f) {
            Move(upDownTrans[0], {0.0f, -3.0f * mapSize.y});
            upDownTrans = {upDownTrans[1], upDownTrans[2], upDownTrans[0]};
        }
        mapPosition = At(upDownTrans[1]);
    }
    // A fixed map skips both branches, so its bounds come out unchanged.
    UpdateBounds();
}

// A point exactly on an edge counts as inside.
bool MapComponent::OutOfBounds(glm::vec2 position) const {
    if (mapType == MapType::SlicedFull)
        return false;
    const bool outX = position.x < bounds.Min.x || position.x > bounds.Max.x;
    if (mapType == MapType::SliceUpDown)
        return outX;
    return outX || position.y < bounds.Min.y || position.y > bounds.Max.y;
}

void MapComponent::PositionFix(glm::vec2& position) const {
    // The count doubles as a choice of axes: 2 covers x and y, 1 covers x only, and 0 leaves the
    // point alone on the endless map.
    const int axes = mapType == MapType::Fixed ? 2 : mapType == MapType::SliceUpDown ? 1 : 0;
    for (int axis = 0; axis < axes; ++axis) {
        // Mirrors the overshoot at the edge: with a maximum of 10, a point at 12 comes back to 8.
        // An overshoot no larger than the bounds' width ends inside.
        if (position[axis] < bounds.Min[axis])
            position[axis] = 2.0f * bounds.Min[axis] - position[axis];
        else if (position[axis] > bounds.Max[axis])
            position[axis] = 2.0f * bounds.Max[axis] - position[axis];
    }
}

void MapComponent::Draw() const {
    engine::Renderer& renderer = engine::Renderer::Instance();
    const std::optional<engine::CameraView> view = renderer.SceneView();
    if (!view || !Owner()->ActiveInHierarchy())
        return;
    // A tile is 3 x 3 cells, a strip 1 x 3, the fixed picture one cell.
    std::vector<engine::SpriteInstance> quads;
    const auto addTile = [&](const engine::SceneObject* tile, int columns, int rows) {
        const glm::vec2 centre = At(tile);
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                // Centres the cells on the tile: three columns get offsets of -1, 0 and 1 cells, a
                // single column gets 0.
                const glm::vec2 at =
                    centre + cellSize * glm::vec2(c - (columns - 1) * 0.5f, r - (rows - 1) * 0.5f);
                glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f));
                // Applied after the translation in code, so the quad is scaled first and then
                // moved, and its position is not scaled.
                m = glm::scale(m, glm::vec3(cellSize, 1.0f));
                quads.push_back({m, baseSprite->UV(), engine::Color::White()});
            }
        }
    };
    if (mapType == MapType::SlicedFull) {
        for (const auto& column : verticalTrans)
            for (const auto* tile : column)
                addTile(tile, 3, 3);
    } else if (mapType == MapType::SliceUpDown) {
        for (const auto* strip : upDownTrans)
            addTile(strip, 1, 3);
    } else {
        // The fixed picture is drawn at the owner's position; mapPosition only places its bounds.
        addTile(Owner(), 1, 1);
    }
    // All quads share one texture, so a single batch carries them: 81 for the full map, 9 for the
    // strips, 1 for the fixed picture.
    renderer.DrawBatch(*view, baseSprite->texture, quads, kMapOrder);
}
