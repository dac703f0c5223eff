#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// A named node of the scene tree with its transform and components. Created and destroyed only
// through its Scene; destruction is deferred to the end of the frame.
class SceneObject : public Handled {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    Scene& OwnerScene() const { return *scene_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Whether Destroy was asked for; the object lives on until the end of the frame.
    bool Destroying() const { return destroying_; }
    void Destroy();
    // Keeps the object's whole root tree through DestroyNonPersistent.
    void SetPersistent(bool persistent);
    bool Persistent() const;

    // Tree.
    SceneObject* Parent() const { return parent_; }
    SceneObject* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    // Relative path of child names, "A/B/C"; null when any step is missing.
    SceneObject* Find(std::string_view path) const;
    // Absolute path from the root, "/Root/A/B".
    std::string Path() const;
    bool IsChildOf(const SceneObject& ancestor) const;
    // Null parent makes the object a root. With worldStays the world transform is kept.
    void SetParent(SceneObject* parent, bool worldStays = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Transform. Rotations are quaternions; Euler angles are degrees applied z, then x, then y.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 LocalEulerAngles() const;
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& scale);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::mat4 LocalMatrix() const;
    // Kept until this object or one above it moves.
    const glm::mat4& WorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    // The first component of type T; the answer is remembered per type until a component is added.
    template <typename T> T* GetComponent() const {
        const void* key = TypeKey<T>();
        for (const Lookup& lookup : lookups_) {
            if (lookup.type == key) {
                return static_cast<T*>(lookup.component);
            }
        }
        T* found = nullptr;
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                found = typed;
                break;
            }
        }
        lookups_.push_back({key, found});
        return found;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (const auto& component : components_) {
            if (auto* typed = dynamic_cast<T*>(component.get())) {
                out.push_back(typed);
            }
        }
        for (const auto& child : children_) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    SceneObject(Scene& scene, std::string name);

    template <typename T> static const void* TypeKey() {
        static const char key = 0;
        return &key;
    }
    struct Lookup {
        const void* type;
        void* component;
    };
    // The world matrices of this object and everything below it must be worked out again.
    void Moved();

    void NotifyActive(bool active);
    void NotifyDestroy();
    void Awake();

    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
    mutable glm::mat4 world_{1.0f};
    // Never clean below a dirty object: a dirty object's whole subtree is dirty.
    mutable bool worldDirty_ = true;
};

} // namespace engine
