#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UIMgr;

// Short class name without namespaces, as window layouts and the manager's maps use it.
std::string ShortTypeName(const std::type_info& type);
template <typename T> std::string TypeNameOf() {
    return ShortTypeName(typeid(T));
}

enum class UIWindowBaseType { None = 0, Window = 1, Widget = 2 };

// Flags: which of the open and close animations play.
enum class UIAnimation { None = 0, Open = 1, Close = 2 };
constexpr UIAnimation operator|(UIAnimation a, UIAnimation b) {
    return static_cast<UIAnimation>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(UIAnimation value, UIAnimation flag) {
    return (static_cast<int>(value) & static_cast<int>(flag)) != 0;
}

// A class instance bound to a layout object.
class UIBase {
public:
    UIBase() = default;
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;
    virtual ~UIBase() = default;

    engine::SceneObject* gameObject() const { return m_go.Get(); }
    engine::RectTransform* transform() const { return m_transform.Get(); }
    const std::string& name();
    bool IsDestroyed() const { return m_destroyed; }
    bool IsCreated() const { return !m_destroyed; }
    std::string TypeName() const { return ShortTypeName(typeid(*this)); }

protected:
    engine::Handle<engine::SceneObject> m_go;
    engine::Handle<engine::RectTransform> m_transform;
    std::string m_name;
    bool m_destroyed = true;
};

class UIWindowBase : public UIBase {
public:
    static constexpr float kDefaultAnimationDuration = 0.4f;

    void Show(bool visible);
    bool Visible() const { return m_visible; }
    UIWindowBase* Parent() const { return m_parent; }
    // The manager that created this window or its nearest ancestor window; null when none did.
    ::UIMgr* UIMgr() const;

    engine::SceneObject* FindChild(std::string_view path) const;
    template <typename T> T* FindChildComponent(std::string_view path) const {
        engine::SceneObject* child = FindChild(path);
        return child == nullptr ? nullptr : child->GetComponent<T>();
    }

    template <typename T> T* CreateWidget(engine::SceneObject* root, bool visible = true);
    template <typename T>
    T* CreateWidgetByResPath(const std::string& resPath, engine::SceneObject* parent, bool visible = true);

    // Routines on the shared runner: not tied to this object, they outlive it unless stopped.
    engine::RoutineId StartCoroutine(engine::Routine routine);
    void StopCoroutine(engine::RoutineId id);

    // Runs the update tree; true while this object wants further updates.
    bool Update();
    void Destroy();

    // Dies when this object is destroyed: for listeners that call back into it.
    engine::LifeToken Token() const { return m_lifetime.Token(); }
    const std::vector<UIWindowBase*>& Children() const { return m_listChild; }
    engine::Canvas* GetCanvas() const;
    engine::CanvasGroup* GetCanvasGroup() const;

    // Overridable properties and hooks.
    virtual bool DefualtTouchEnabled() const { return true; }
    virtual UIAnimation DefualtUIAnimation() const { return UIAnimation::Open | UIAnimation::Close; }
    virtual UIWindowBaseType BaseType() const { return UIWindowBaseType::None; }
    virtual void OnScriptGenerator() {}
    virtual void OnBindMemberProperty() {}
    virtual void OnRegisterEvent() {}
    virtual void OnUpdate() { m_hasOverrideUpdate = false; }
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnFirstVisible() {}
    virtual void OnVisible() {}
    virtual void OnHidden() {}
    virtual void OnAnimationOpen() {}
    virtual void OnAnimationClose() {}
    virtual void OnSortingOrderChg() {}
    virtual float OpenAnimationDuration() const { return kDefaultAnimationDuration; }
    virtual float CloseAnimationDuration() const { return kDefaultAnimationDuration; }
    virtual void OpenAnimFunction();
    virtual void CloseAnimFucntion();

protected:
    bool CreateBase(engine::SceneObject* root);
    void AddChild(UIWindowBase* child);
    void RemoveChild(UIWindowBase* child);
    void SetUpdateDirty();
    // Children whose roots are active in the hierarchy: the ones visibility hooks reach.
    std::vector<UIWindowBase*> ActiveChildren() const;
    void _OnVisible();
    void _OnHidden();
    void _Hide();
    void _OnSortingOrderChg();
    // Moves every canvas of the subtree by the change, then pins the root canvas at `order`.
    static void ApplySortingOrder(UIWindowBase& base, int order);

    UIWindowBase* m_parent = nullptr;
    engine::Handle<engine::Canvas> m_canvas;
    engine::Handle<engine::CanvasGroup> m_canvasGroup;
    engine::Handle<engine::GraphicRaycaster> m_raycaster;
    // Owned here; widgets live as long as their parent.
    std::vector<std::unique_ptr<UIWindowBase>> m_ownedChild;
    std::vector<UIWindowBase*> m_listChild;
    std::vector<UIWindowBase*> m_listUpdateChild;
    bool m_updateListValid = false;
    bool m_firstVisible = false;
    bool m_visible = false;
    ::UIMgr* m_ownUIManager = nullptr;
    // Held while the open animation plays, so taps reach neither this window nor the one below.
    engine::EventSystem::InputBlock m_openBlock;
    bool m_hasOverrideUpdate = true;

private:
    friend class UIWindowWidget;
    engine::Lifetime m_lifetime;
};
