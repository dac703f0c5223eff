#pragma once

#include "engine/ecs/World.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine::ecs {

class Systems;

// Every step is optional; a system overrides the ones it has.
class System {
public:
    virtual ~System() = default;
    virtual void PreInit(Systems&) {}
    virtual void Init(Systems&) {}
    virtual void Run(Systems&) {}
    virtual void Destroy(Systems&) {}
};

// An ordered list of systems over a default world, with named extra worlds and one shared object.
class Systems {
public:
    explicit Systems(World& world) : world_(&world), sharedType_(typeid(void)) {}
    template <typename S>
    Systems(World& world, S& shared) : world_(&world), shared_(&shared), sharedType_(typeid(S)) {}
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;
    ~Systems();

    World& GetWorld() const { return *world_; }
    // The world attached under that name, or null.
    World* GetWorld(std::string_view name) const;
    Systems& AddWorld(World& world, std::string name);
    Systems& Add(std::unique_ptr<System> system);
    template <typename S, typename... Args> S& Emplace(Args&&... args) {
        auto system = std::make_unique<S>(std::forward<Args>(args)...);
        S& added = *system;
        Add(std::move(system));
        return added;
    }
    const std::vector<std::unique_ptr<System>>& All() const { return systems_; }

    // The shared object when it is a T; otherwise logs an error and gives null.
    template <typename T> T* GetShared() const {
        if (shared_ == nullptr || sharedType_ != std::type_index(typeid(T))) {
            ReportWrongShared(typeid(T).name());
            return nullptr;
        }
        return static_cast<T*>(shared_);
    }

    // PreInit of every system in order, then Init of every system in order.
    void Init();
    void Run();
    // Destroy from the last system to the first, then drops them; later calls do nothing.
    void Destroy();

private:
    void ReportWrongShared(const char* wanted) const;

    World* world_;
    void* shared_ = nullptr;
    std::type_index sharedType_;
    std::vector<std::pair<std::string, World*>> worlds_;
    std::vector<std::unique_ptr<System>> systems_;
    bool destroyed_ = false;
};

} // namespace engine::ecs
