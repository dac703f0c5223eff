/*
 * Drives a list of systems through PreInit, Init, Run and Destroy in the order they were added,
 * with Destroy going backwards. The systems are owned here, while the worlds are kept as plain
 * pointers and must outlive their use.
 */
#include "engine/ecs/Systems.h"

#include "engine/core/Log.h"

namespace engine::ecs {

Systems::~Systems() {
    Destroy();
}

World* Systems::GetWorld(std::string_view name) const {
    // With a duplicate name the world added first wins.
    for (const auto& [worldName, world] : worlds_) {
        if (worldName == name) {
            return world;
        }
    }
    return nullptr;
}

Systems& Systems::AddWorld(World& world, std::string name) {
    worlds_.emplace_back(std::move(name), &world);
    return *this;
}

Systems& Systems::Add(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
    return *this;
}

void Systems::Init() {
    for (auto& system : systems_) {
        system->PreInit(*this);
    }
    for (auto& system : systems_) {
        system->Init(*this);
    }
}

void Systems::Run() {
    for (auto& system : systems_) {
        system->Run(*this);
    }
}

void Systems::Destroy() {
    if (destroyed_) {
        return;
    }
    // Set before the loop, so a system that calls Destroy again from its own step returns at once.
    destroyed_ = true;
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
        (*it)->Destroy(*this);
    }
    systems_.clear();
    worlds_.clear();
}

void Systems::ReportWrongShared(const char* wanted) const {
    log::Error("ecs: the shared object of the systems is not a {}", wanted);
}

} // namespace engine::ecs
