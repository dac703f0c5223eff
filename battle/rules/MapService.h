#pragma once

#include "battle/world/ServiceBase.h"
#include "config/battle/MapTables.h"
#include "config/battle/UnitTables.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/timeline/TimelineDirector.h"
#include "shell/math/AABB.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MapComponent;
class XorShiftRandom;

// The centre of a wave.
enum class PositionType : int { HERO_X_Y = 0, MAP_X_HERO_Y = 1, MAP_X_Y = 2 };
enum class FenceShape : int { Circle = 0, Rect = 1 };

// The battle's map: its row, scene object and timeline, the two random seeds, the drops of dying
// monsters, the timed spawns, the boss fence and the resume record {"time", "seed"}.
class MapService final : public ServiceBase {
public:
    static constexpr int EXP_ITEM_ID = 1005001;
    static constexpr int BOX_MONSTER_ID = 1002;
    static constexpr int BOX_ITEM_ID = 1004002;
    static constexpr int kPoolSize = 32;

    struct Drop {
        int id = 0;
        int count = 0;
    };
    using Roll = std::vector<Drop>;
    // What one class of monster drops.
    struct DropUnit {
        std::vector<const GameConfig::Struct::DropInfo*> must;
        std::vector<std::vector<const GameConfig::Struct::DropInfo*>> randoms;
        std::vector<const GameConfig::Struct::DropInfo*> talent;
        std::optional<std::vector<Roll>> dropPool;
        int poolIndex = 0;

        // Every must entry, one weighted pick per random list, then one of the talent list.
        Roll Get(XorShiftRandom& random) const;
        // The next of the precomputed rolls, in a cycle; a fresh roll without a pool.
        Roll GetPool(XorShiftRandom& random);
        void Clear();
    };
    struct UserData {
        double time = 0.0;
        int seed = 0;
        std::string ToJson() const;
        // Null for a text that is no record, a time that is no clock reading or a seed out of range.
        static std::optional<UserData> FromJson(const std::string& text);
    };

    // The first of the weights' running sums that reaches r in [0, total); the first entry when none.
    static const GameConfig::Struct::DropInfo*
    WeightedPick(const std::vector<const GameConfig::Struct::DropInfo*>& entries, XorShiftRandom& random);
    // A seed of 0 would leave the battle generator drawing 0 for ever.
    static int NonZeroSeed(int seed);

    void OnInit() override;
    void OnNew() override;
    bool OnLoad(const std::string& text) override;
    void OnStart() override;
    std::string OnSave() override;
    void OnDestroy() override;
    std::string_view ClassName() const override { return "MapService"; }

    MapComponent* Component() const { return component; }
    engine::TimelineDirector& Director() { return director; }
    const GameConfig::Internal::MapCfg* Config() const { return config; }
    const BroadPhasePhysic2D::AABBStruct& MapBounds() const { return mapBounds; }
    void SetMapBounds(const BroadPhasePhysic2D::AABBStruct& value) { mapBounds = value; }
    // The saved clock at load, in whole seconds.
    int Time() const { return static_cast<int>(userData.time); }
    float RealTime() const { return static_cast<float>(director.Time()); }
    const UserData& Data() const { return userData; }
    bool IsNew() const { return isNew; }

    // The id of the map row's first monster group of that name; logged and empty when none.
    std::optional<int> MonsterId(std::string_view name) const;
    // The names of the groups that may be drawn as extra bosses, in row order.
    std::vector<std::string> ExtraBossNames() const;

    void MonsterDrop(glm::vec2 position, GameConfig::Enum::MonsterType type);
    void AutoGen();
    int GetChapterCoin(int rank) const;
    void PositionFix(glm::vec2& position, glm::vec2 size) const;
    void PositionFix(glm::vec2& position, glm::vec2 size, glm::vec2 offset,
                     const BroadPhasePhysic2D::AABBStruct& bounds) const;
    bool OutOfBounds(glm::vec2 position) const;
    glm::vec2 GetCenterPosition(PositionType type) const;

    void SetAirBounds(FenceShape shape, glm::vec2 size, glm::vec2 position);
    void RemoveAirBounds() { hasAirBounds = false; }
    bool HasAirBounds() const { return hasAirBounds; }
    void FixAirBoundsPosition(glm::vec2& position) const;

    const DropUnit& NormalDrop() const { return normalDrop; }

private:
    void LoadMap();
    void GenInitItems();
    DropUnit MakeUnit(const std::vector<std::int32_t>& dropIds, bool pooled) const;
    DropUnit* UnitOf(GameConfig::Enum::MonsterType type);
    glm::vec2 RandomMapPosition(float share) const;

    MapComponent* component = nullptr;
    engine::Handle<engine::SceneObject> mapObject;
    engine::TimelineDirector director;
    const GameConfig::Internal::MapCfg* config = nullptr;
    BroadPhasePhysic2D::AABBStruct mapBounds;
    DropUnit normalDrop, seniorDrop, eliteDrop, boss1Drop, boss2Drop, boss3Drop, itemsDrop;
    UserData userData;
    bool isNew = false;
    float genInterval = 0.0f;
    int exp_item_count = 0;
    int box_monster_count = 0;
    int box_item_count = 0;
    bool hasAirBounds = false;
    FenceShape airShape = FenceShape::Circle;
    glm::vec2 airSize{0.0f};
    glm::vec2 airPosition{0.0f};
};
