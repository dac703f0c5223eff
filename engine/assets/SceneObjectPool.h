#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Scene.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reuses scene objects made from templates loaded through the asset cache. Idle objects wait, inactive, under
// one holder object.
class SceneObjectPool {
public:
    explicit SceneObjectPool(Scene& scene = Scene::Main());
    SceneObjectPool(const SceneObjectPool&) = delete;
    SceneObjectPool& operator=(const SceneObjectPool&) = delete;
    ~SceneObjectPool();

    // An idle object of that template, or a new one; active and under `parent`. Null, with a
    // logged error, when the template cannot be loaded.
    SceneObject* Get(std::string_view templatePath, SceneObject* parent = nullptr);
    // Deactivates the object and keeps it for the next Get; one the pool did not make is destroyed.
    void Return(SceneObject* object);
    // Destroys every idle object.
    void Clear();
    int IdleCount(std::string_view templatePath) const;

private:
    SceneObject* Holder();

    Scene* scene_;
    Handle<SceneObject> holder_;
    std::map<std::string, std::vector<Handle<SceneObject>>, std::less<>> idle_;
    // Template path of every object the pool handed out, by handle slot.
    std::map<std::uint32_t, std::pair<Handle<SceneObject>, std::string>> origin_;
};

} // namespace engine
