#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ObjectTemplate;
struct TemplateNode;

// Owns every scene object: the root objects and, through them, their children.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // The scene the application runs on.
    static Scene& Main();

    SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Builds a template's tree under `parent`; the copy keeps the template's active states.
    SceneObject* Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);
    // Duplicates an object with its children and components under `parent`.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

    // A name finds the first active object of that name, depth first over the roots in order;
    // a path with "/" ("/Root/A/B" or "Root/A/B") walks from a root. Null when missing.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;

    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

    // Deferred: the object goes at the next FlushDestroyed. Asking twice is harmless.
    void Destroy(SceneObject* object);
    // Marks every root tree that is not persistent for destruction.
    void DestroyNonPersistent();
    // End of frame: frees everything marked, including what OnDestroy marks meanwhile.
    void FlushDestroyed();
    // Frees everything at once, persistent objects included.
    void Clear();

private:
    friend class SceneObject;
    std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(const SceneObject& object);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void Attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    SceneObject* Build(const TemplateNode& node, SceneObject* parent, const std::string& path);
    SceneObject* Copy(const SceneObject& original, SceneObject* parent);

    // Components added while a tree is being built wait for it to be whole before they wake.
    void Wake(SceneObject& object);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool building_ = false;
    std::vector<Handle<SceneObject>> pending_;
};

} // namespace engine
