/*
 * Owns the tree of scene objects and builds, copies, searches and frees it. Roots live in roots_
 * and other objects in their parent's children_, so moving a unique_ptr in or out of these lists
 * attaches or detaches an object. Instantiate builds or copies a whole tree before waking it from
 * the root, so a waking component can find its relatives. Destroy only queues an object;
 * FlushDestroyed later notifies, detaches and frees it.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplate.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

Scene::~Scene() {
    Clear();
}

// Built on the first call and destroyed at program exit, when its destructor runs Clear.
Scene& Scene::Main() {
    static Scene scene;
    return scene;
}

// A null parent makes a root. The object is attached but not woken; Instantiate does that for the
// trees it makes.
SceneObject* Scene::Create(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    SceneObject* created = object.get();
    Attach(std::move(object), parent);
    return created;
}

void Scene::Wake(SceneObject& object) {
    object.Awake();
    // Read after Awake, so a change of active state made while waking counts.
    if (object.ActiveInHierarchy()) {
        object.NotifyActive(true);
    }
}

SceneObject* Scene::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
    // Only the outermost call wakes: an Instantiate made during the build, for example by a
    // component factory, returns its tree unwoken.
    const bool outer = !building_;
    building_ = true;
    SceneObject* root = Build(objectTemplate.root, parent, objectTemplate.path);
    if (outer) {
        // Cleared before waking, so an Instantiate made while waking is outermost again and wakes
        // its own tree.
        building_ = false;
        Wake(*root);
    }
    return root;
}

SceneObject* Scene::Build(const TemplateNode& node, SceneObject* parent, const std::string& path) {
    SceneObject* object = Create(node.name, parent);
    // Written straight to the field with no notification; Wake announces the active state once the
    // tree is complete.
    object->activeSelf_ = node.active;
    object->tag_ = node.tag;
    object->SetLocalPosition(node.position);
    object->SetLocalEulerAngles(node.eulerAngles);
    object->SetLocalScale(node.scale);
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    // The rect is added ahead of the listed components.
    if (node.rect) {
        if (auto rect = registry.Create("RectTransform", *node.rect)) {
            object->AddComponent(std::move(rect));
        } else {
            log::Error("template {}: the rect of {} left out", path, object->Path());
        }
    }
    for (const auto& entry : node.components) {
        auto component = registry.Create(entry.type, entry.settings);
        // A component that cannot be made is skipped; the object, its other components and its
        // children are still built.
        if (component == nullptr) {
            log::Error("template {}: component {} of {} left out", path, entry.type, object->Path());
            continue;
        }
        object->AddComponent(std::move(component));
    }
    for (const auto& child : node.children) {
        Build(child, object, path);
    }
    return object;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    const bool outer = !building_;
    building_ = true;
    SceneObject* copy = Copy(original, parent);
    if (outer) {
        building_ = false;
        Wake(*copy);
    }
    return copy;
}

SceneObject* Scene::Copy(const SceneObject& original, SceneObject* parent) {
    // Copy from a snapshot: `parent` may lie inside the original, which then gains the copy.
    std::vector<const SceneObject*> children;
    for (const auto& child : original.children_) {
        children.push_back(child.get());
    }
    SceneObject* object = Create(original.name_, parent);
    object->activeSelf_ = original.activeSelf_;
    object->tag_ = original.tag_;
    // Local values are copied, so under a different parent the copy can land elsewhere in the
    // world.
    object->SetLocalPosition(original.localPosition_);
    object->SetLocalRotation(original.localRotation_);
    object->SetLocalScale(original.localScale_);
    for (const auto& component : original.components_) {
        object->AddComponent(component->Clone());
    }
    for (const SceneObject* child : children) {
        Copy(*child, object);
    }
    return object;
}

namespace {

// Visits a parent before its children and stops once visit returns true. An inactive object hides
// its whole subtree, even children that are active themselves.
template <typename Visit> bool VisitActive(SceneObject& object, const Visit& visit) {
    if (!object.ActiveSelf()) {
        return false;
    }
    if (visit(object)) {
        return true;
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        if (VisitActive(*object.Child(i), visit)) {
            return true;
        }
    }
    return false;
}

template <typename Match>
SceneObject* FirstActive(const std::vector<std::unique_ptr<SceneObject>>& roots, const Match& match) {
    SceneObject* found = nullptr;
    for (const auto& root : roots) {
        // The lambda records the match and also ends the walk, so the earliest root with a match
        // wins.
        if (VisitActive(*root, [&](SceneObject& object) {
                if (match(object)) {
                    found = &object;
                }
                return found != nullptr;
            })) {
            break;
        }
    }
    return found;
}

} // namespace

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    // A slash selects lookup by path: "/A/B/C" and "A/B/C" both give root A and rest B/C, while
    // "/A" leaves the rest empty and means the root itself. A name without a slash may match at
    // any depth.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') {
            path.remove_prefix(1);
        }
        const size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (const auto& root : roots_) {
            if (root->Name() != rootName) {
                continue;
            }
            SceneObject* found = rest.empty() ? root.get() : root->Find(rest);
            // Roots may share a name, so a failed or inactive match moves on to the next one.
            if (found != nullptr && found->ActiveInHierarchy()) {
                return found;
            }
        }
        return nullptr;
    }
    return FirstActive(roots_, [&](const SceneObject& object) { return object.Name() == nameOrPath; });
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    return FirstActive(roots_, [&](const SceneObject& object) { return object.Tag() == tag; });
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& root : roots_) {
        VisitActive(*root, [&](SceneObject& object) {
            if (object.Tag() == tag) {
                found.push_back(&object);
            }
            // False keeps the walk going past a match, to collect the others.
            return false;
        });
    }
    return found;
}

void Scene::Destroy(SceneObject* object) {
    // The flag keeps an object from being queued twice.
    if (object == nullptr || object->destroying_) {
        return;
    }
    object->destroying_ = true;
    pending_.emplace_back(object);
}

void Scene::DestroyNonPersistent() {
    // Only the root's own flag counts; a persistent child goes with its root. Destroy merely
    // queues, so roots_ does not change during the loop.
    for (const auto& root : roots_) {
        if (!root->persistent_) {
            Destroy(root.get());
        }
    }
}

void Scene::FlushDestroyed() {
    // OnDestroy may mark more objects; a few passes take those too, the rest wait a frame.
    for (int pass = 0; pass < 8 && !pending_.empty(); ++pass) {
        std::vector<Handle<SceneObject>> batch;
        // Swapped out so that a Destroy called from OnDestroy appends to pending_ and not to the
        // vector being looped over.
        batch.swap(pending_);
        for (const auto& handle : batch) {
            SceneObject* object = handle.Get();
            if (object == nullptr) {
                continue; // freed with an ancestor earlier in this batch
            }
            // Notified while still attached, so its parent can be reached during the call.
            object->NotifyDestroy();
            Detach(*object).reset();
        }
    }
}

void Scene::Clear() {
    // OnDestroy may make new objects; those go in a further pass.
    for (int pass = 0; pass < 8 && !roots_.empty(); ++pass) {
        // Indexed because OnDestroy may add roots and reallocate the vector; roots added here are
        // notified in the same loop.
        for (size_t i = 0; i < roots_.size(); ++i) {
            roots_[i]->NotifyDestroy();
        }
        // Moved aside before freeing, so roots added by destructors land in roots_ for the next
        // pass.
        auto doomed = std::move(roots_);
        roots_.clear();
        doomed.clear();
    }
    // Roots still left after eight passes are freed without NotifyDestroy.
    roots_.clear();
    pending_.clear();
}

std::vector<std::unique_ptr<SceneObject>>& Scene::SiblingsOf(const SceneObject& object) {
    return object.parent_ == nullptr ? roots_ : object.parent_->children_;
}

// The object must be in its sibling list. Its parent_ is cleared only after that list has been
// found through it.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
    auto& siblings = SiblingsOf(object);
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &object; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    object.parent_ = nullptr;
    return owned;
}

void Scene::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    // Set first, because SiblingsOf picks the list from parent_.
    object->parent_ = parent;
    object->Moved();
    auto& siblings = SiblingsOf(*object);
    siblings.push_back(std::move(object));
}

} // namespace engine
