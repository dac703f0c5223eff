/*
 * Implements a node of the scene tree: its activity, its place in the tree, its transform and its
 * components. World matrices are computed on demand from the parent's and cached until Moved marks
 * the subtree dirty, so every change to a local transform has to end in Moved. Activity is found
 * by walking up the parents, and NotifyActive carries a change down to the components. Siblings
 * are stored in lists reached through the Scene, which also detaches and attaches nodes for
 * SetParent.
 */
#include "engine/scene/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent_) {
        if (!object->activeSelf_) {
            return false;
        }
    }
    return true;
}

// Under an inactive parent only the flag is stored, because nothing in this subtree changes its
// effective state. The components hear of it later, when NotifyActive comes down from above.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    const bool parentActive = parent_ == nullptr || parent_->ActiveInHierarchy();
    activeSelf_ = active;
    if (parentActive) {
        NotifyActive(active);
    }
}

// Tells the components of this subtree whose active-in-hierarchy just became `active`.
void SceneObject::NotifyActive(bool active) {
    for (const auto& component : components_) {
        if (active) {
            component->OnEnable();
        } else {
            component->OnDisable();
        }
    }
    for (const auto& child : children_) {
        // A child that is switched off itself was inactive before and remains so, hence its whole
        // branch is skipped.
        if (child->activeSelf_) {
            child->NotifyActive(active);
        }
    }
}

// Children are notified before this object's own components, the reverse of Awake. OnDisable
// precedes OnDestroy only where the object is still active in the hierarchy.
void SceneObject::NotifyDestroy() {
    for (const auto& child : children_) {
        child->NotifyDestroy();
    }
    const bool active = ActiveInHierarchy();
    for (const auto& component : components_) {
        if (active) {
            component->OnDisable();
        }
        component->OnDestroy();
    }
}

void SceneObject::Awake() {
    for (const auto& component : components_) {
        component->OnAwake();
    }
    for (const auto& child : children_) {
        child->Awake();
    }
}

void SceneObject::Destroy() {
    scene_->Destroy(this);
}

// The flag is stored on the root alone, so an object moved under another root follows that root's
// flag from then on.
void SceneObject::SetPersistent(bool persistent) {
    Root()->persistent_ = persistent;
}

bool SceneObject::Persistent() const {
    const SceneObject* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return root->persistent_;
}

SceneObject* SceneObject::Root() {
    SceneObject* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return root;
}

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)].get();
}

// Empty steps are skipped, so "/A//B" finds the same object as "A/B". The first child with a
// matching name is taken without backtracking: with two children named A, where only the second
// holds B, "A/B" gives null. A path without any real step also gives null.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) {
            continue;
        }
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == step) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
    if (parent_ == nullptr) {
        return "/" + name_;
    }
    return parent_->Path() + "/" + name_;
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* object = parent_; object != nullptr; object = object->parent_) {
        if (object == &ancestor) {
            return true;
        }
    }
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldStays) {
    if (parent == parent_) {
        return;
    }
    // A cycle would make the loops that follow parent_ run forever.
    if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
        log::Error("scene: cannot parent {} under its own subtree", name_);
        return;
    }
    if (parent != nullptr && parent->scene_ != scene_) {
        log::Error("scene: cannot parent {} under an object of another scene", name_);
        return;
    }
    // Activity and world matrix are read before the move, since afterwards both would follow the
    // new parent chain.
    const bool wasActive = ActiveInHierarchy();
    const glm::mat4 world = WorldMatrix();
    scene_->Attach(scene_->Detach(*this), parent);
    if (worldStays) {
        // Solves parentWorld * local = world for local. With an unrotated, unscaled parent at x =
        // 10, an object at world x = 12 gets local x = 2.
        const glm::mat4 local = parent == nullptr ? world : glm::inverse(parent->WorldMatrix()) * world;
        localPosition_ = glm::vec3(local[3]);
        const glm::vec3 axisX{local[0]};
        const glm::vec3 axisY{local[1]};
        const glm::vec3 axisZ{local[2]};
        // The first three columns are the rotated axes stretched by the scale, so their lengths
        // give the scale back.
        const glm::vec3 scale{glm::length(axisX), glm::length(axisY), glm::length(axisZ)};
        localScale_ = scale;
        // Dividing by a zero scale would spoil the rotation, so a flattened object keeps the local
        // rotation it had.
        if (scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f) {
            localRotation_ = glm::quat_cast(glm::mat3{axisX / scale.x, axisY / scale.y, axisZ / scale.z});
        }
        Moved();
    }
    const bool nowActive = ActiveInHierarchy();
    // Moving between two active parents, or two inactive ones, sends no notification.
    if (wasActive != nowActive) {
        NotifyActive(nowActive);
    }
}

int SceneObject::SiblingIndex() const {
    const auto& siblings = scene_->SiblingsOf(*this);
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index is the final position, clamped to the list. In A, B, C, D, moving A to 2 first leaves
// B, C, D and then gives B, C, A, D.
void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = scene_->SiblingsOf(*this);
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == to) {
        return;
    }
    // Ownership is taken out first, so that erase drops an empty pointer instead of deleting the
    // object.
    auto owned = std::move(siblings[static_cast<size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(owned));
}

void SceneObject::SetAsLastSibling() {
    // One past the end on purpose; the clamp in SetSiblingIndex brings it back to the last place.
    SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(*this).size()));
}

void SceneObject::SetLocalEulerAngles(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat x = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat y = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat z = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first on a vector, which gives the order z, x, y.
    SetLocalRotation(y * x * z);
}

glm::vec3 SceneObject::LocalEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation_));
}

// Points are scaled, then rotated, then translated: with scale 2, no rotation and position x = 5,
// local x = 1 lands at 7.
glm::mat4 SceneObject::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

// The recursion refreshes dirty parents first, so a clean object has only clean ancestors. The
// reference points at the cache, and its contents change at the next recomputation after a move.
const glm::mat4& SceneObject::WorldMatrix() const {
    if (worldDirty_) {
        world_ = parent_ == nullptr ? LocalMatrix() : parent_->WorldMatrix() * LocalMatrix();
        worldDirty_ = false;
    }
    return world_;
}

void SceneObject::Moved() {
    // Stopping here is valid because everything below a dirty object is already dirty. Repeated
    // moves between two reads therefore cost one walk of the subtree.
    if (worldDirty_) {
        return;
    }
    worldDirty_ = true;
    for (const auto& child : children_) {
        child->Moved();
    }
}

void SceneObject::SetLocalPosition(const glm::vec3& position) {
    if (position != localPosition_) {
        localPosition_ = position;
        Moved();
    }
}

void SceneObject::SetLocalRotation(const glm::quat& rotation) {
    if (rotation != localRotation_) {
        localRotation_ = rotation;
        Moved();
    }
}

void SceneObject::SetLocalScale(const glm::vec3& scale) {
    if (scale != localScale_) {
        localScale_ = scale;
        Moved();
    }
}

// Needs only the parent's matrix, so moving this object does not force its own to be recomputed.
glm::vec3 SceneObject::Position() const {
    return parent_ == nullptr ? localPosition_ : parent_->TransformPoint(localPosition_);
}

void SceneObject::SetPosition(const glm::vec3& position) {
    SetLocalPosition(parent_ == nullptr ? position : parent_->InverseTransformPoint(position));
}

glm::quat SceneObject::Rotation() const {
    return parent_ == nullptr ? localRotation_ : parent_->Rotation() * localRotation_;
}

void SceneObject::SetRotation(const glm::quat& rotation) {
    // Undoes the parent's rotation, so that Rotation, which multiplies it back in, returns the
    // requested value.
    SetLocalRotation(parent_ == nullptr ? rotation : glm::inverse(parent_->Rotation()) * rotation);
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    // A fourth component of 1 makes the translation count, as befits a point rather than a
    // direction.
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (component == nullptr) {
        return nullptr;
    }
    component->owner_ = this;
    components_.push_back(std::move(component));
    // A remembered null for some type may no longer hold once this component is present.
    lookups_.clear();
    // The raw pointer stays valid even if OnAwake adds more components and the vector reallocates.
    Component* added = components_.back().get();
    if (!scene_->building_) {
        added->OnAwake();
        // Activity is tested after OnAwake, so a component that switches its object off there is
        // not enabled.
        if (ActiveInHierarchy()) {
            added->OnEnable();
        }
    }
    return added;
}

} // namespace engine
