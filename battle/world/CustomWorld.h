#pragma once

#include "engine/ecs/World.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One named entity world of the battle.
class CustomWorld {
public:
    CustomWorld(std::string worldName, const engine::ecs::WorldConfig& config)
        : name(std::move(worldName)), world(std::make_unique<engine::ecs::World>(config)) {}

    // Valid until Destroy.
    engine::ecs::World& Inner() const { return *world; }
    int NewEntity() { return world->NewEntity(); }
    void Delete(int e) { world->DelEntity(e); }
    // Deletes every entity (highest id first, running every reset) and drops the world.
    void Destroy() {
        if (world) {
            world->Destroy();
            world.reset();
        }
    }

    std::string name;

private:
    std::unique_ptr<engine::ecs::World> world;
};

// Every world of a battle, in the order they were made.
using CustomWorlds = std::vector<std::pair<std::string, std::unique_ptr<CustomWorld>>>;
