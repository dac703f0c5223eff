#pragma once

#include "battle/world/physics/ContactInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GameDefine {

// The battle's collision layers, in layer order.
struct CollisionLayer {
    static constexpr const char* Hero = "Hero";
    static constexpr const char* Monster = "Monster";
    static constexpr const char* HeroBullet = "HeroBullet";
    static constexpr const char* MonsterBullet = "MonsterBullet";
    static constexpr const char* Neutral = "Neutral";
    static constexpr const char* Bounds = "Bounds";
};

} // namespace GameDefine

namespace BroadPhasePhysic2D {

// entity1 is on the listening layer, entity2 the other body, layerName the other body's layer.
using CollistionEvents =
    std::function<void(int entity1, int entity2, const std::string& layerName, const ContactInfo& info)>;
using CollistionExitEvents = std::function<void(int entity1, int entity2, const std::string& layerName)>;

struct EventRefrence {
    int entityA = -1;
    int entityB = -1;
    // The other body's layer's own name: layers are unique by name and outlive their contact sets,
    // so the address names the layer and a reference copies no text.
    const std::string* layerName = nullptr;

    // The hash only sorts references into buckets.
    bool operator==(const EventRefrence& other) const = default;
    std::size_t Hash() const;
};

// A set of contacts that remembers the order they were added in, so exits replay deterministically.
class EventRefrenceSet {
public:
    bool Contains(const EventRefrence& ref) const;
    // False when it was already there.
    bool Add(const EventRefrence& ref);
    // Removes every reference naming the entity (0 or more) on either side. A frame's deaths are
    // taken out together, in one pass, before the set is next read or changed.
    void RemoveEntity(int entity) {
        if (entity >= 0) {
            removed_.push_back(entity);
        }
    }
    void Clear();
    int Count() const {
        TakeOutRemoved();
        return static_cast<int>(items_.size());
    }
    const std::vector<EventRefrence>& Items() const {
        TakeOutRemoved();
        return items_;
    }

private:
    int Find(const EventRefrence& ref, std::size_t hash) const;
    void Reindex() const;
    // Applies the removals asked for since the last read; const, as it leaves the set as it reads.
    void TakeOutRemoved() const;
    mutable std::vector<EventRefrence> items_;
    // Open addressing over positions in items_; -1 marks an empty slot.
    mutable std::vector<int> slots_;
    mutable std::vector<std::size_t> used_;
    // Entities whose references are still to be taken out, and the same as bits by id while they go.
    mutable std::vector<int> removed_;
    mutable std::vector<std::uint64_t> removedBits_;
};

class GameCollision {
public:
    class CollisionLayer {
    public:
        CollisionLayer(GameCollision& owner, std::string name, int index);

        int LayerIndex() const { return layerIndex; }
        const std::string& LayerName() const { return layerName; }
        int LayerMask() const { return layerMask; }
        int Triggers() const { return triggers; }
        int Collitions() const { return collitions; }
        int Events() const { return events; }

        CollisionLayer& SetTrigger(std::string_view name);
        CollisionLayer& SetCollistion(std::string_view name);
        CollisionLayer& AddEventLayer(std::string_view name);
        CollisionLayer& RemoveEventLayer(std::string_view name);
        CollisionLayer& RemoveAllEvent();
        CollisionLayer& AddEnterEventListener(CollistionEvents listener);
        CollisionLayer& AddStayEventListener(CollistionEvents listener);
        CollisionLayer& AddExitEventListener(CollistionExitEvents listener);

        void InvokeEvent(int entity1, int entity2, const CollisionLayer& other, const ContactInfo& info);
        void DecreEvent();
        void HandleExitEvent();
        void RemoveEntity(int e);

        const EventRefrenceSet& Refrences() const { return refrences; }
        const EventRefrenceSet& Cached() const { return cached; }

    private:
        GameCollision* owner_;
        int layerIndex;
        std::string layerName;
        int layerMask;
        int triggers = 0;
        int collitions = 0;
        int events = 0;
        std::vector<CollistionEvents> collistionStayEvents;
        std::vector<CollistionEvents> collistionEnterEvents;
        std::vector<CollistionExitEvents> collistionExitEvents;
        EventRefrenceSet refrences;
        EventRefrenceSet cached;
    };

    // Becomes the instance, replacing the previous battle's.
    explicit GameCollision(const std::vector<std::string>& layerNames);
    ~GameCollision();
    GameCollision(const GameCollision&) = delete;
    GameCollision& operator=(const GameCollision&) = delete;

    static GameCollision* Instance() { return instance_; }

    // A name not known yet is appended as a new layer.
    CollisionLayer& GetCollisionLayerByName(std::string_view name);
    int GetLayerIndexByName(std::string_view name);
    // Null for an index that is not a layer.
    CollisionLayer* GetLayerByIndex(int index);
    int LayerCount() const { return static_cast<int>(_layers.size()); }

    static CollisionLayer* GetCollisionLayer(std::string_view name);
    static bool CheckTrigger(int index1, int index2);
    static bool CheckCollistion(int index1, int index2);
    static void HandleEvent(int entity1, int entity2, int index1, int index2, const ContactInfo& info);
    static void DecreEvent();
    static void HandleExitEvent();
    static void RemoveEntity(int e);

private:
    using ResultTable = std::vector<std::optional<bool>>;
    bool Check(ResultTable& table, int index1, int index2, int (CollisionLayer::*masks)() const);

    static inline GameCollision* instance_ = nullptr;
    std::vector<std::unique_ptr<CollisionLayer>> _layers;
    std::unordered_map<std::string, CollisionLayer*> _layersDic;
    int _layerCount;
    ResultTable triggerResults_;
    ResultTable collistionResults_;
};

// The battle's six layers with their collide, trigger and event masks; listeners are left to the caller.
std::unique_ptr<GameCollision> MakeBattleLayers();

} // namespace BroadPhasePhysic2D
