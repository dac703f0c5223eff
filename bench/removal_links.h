#pragma once

// 8,000 parent links in a battle world: 400 parents with one child each, the ones the removal
// requests ask about, and 380 parents with 20 children each that nobody asks about.
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "engine/ecs/World.h"

#include <vector>

class RemovalLinks {
public:
    static constexpr int Asked = 400;
    static constexpr int CrowdParents = 380;
    static constexpr int CrowdChildrenEach = 20;

    explicit RemovalLinks(engine::ecs::World& world) : world_(&world) {
        for (int p = 0; p < Asked; ++p) {
            parents_.push_back(Place());
            children_.push_back(Place());
            GameMgr::Instance().SetParent(parents_.back(), children_.back(), false);
        }
        for (int p = 0; p < CrowdParents; ++p) {
            const int parent = Place();
            for (int c = 0; c < CrowdChildrenEach; ++c) {
                GameMgr::Instance().SetParent(parent, Place(), false);
            }
        }
    }

    // Takes the marks of the last pass off, then asks again: each frame serves the same requests.
    void Ask() {
        auto& dirty = world_->GetPool<GameComponents::Common::DirtyComponent>();
        for (int child : children_) {
            dirty.Del(child);
        }
        for (int parent : parents_) {
            GameMgr::Instance().SetAllChildDirty(parent, false);
        }
    }

private:
    int Place() {
        const int e = world_->NewEntity();
        world_->GetPool<GameComponents::Common::TransformComponent>().Add(e);
        return e;
    }

    engine::ecs::World* world_;
    std::vector<int> parents_;
    std::vector<int> children_;
};
