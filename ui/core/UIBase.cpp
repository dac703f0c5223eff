/*
 * Runs the life cycle of UI objects bound to scene objects: creation, showing and hiding with
 * animations, updating, sorting and destruction. The objects form a tree through m_parent and
 * m_listChild, and ownership is kept apart in m_ownedChild. CreateBase must succeed before Show
 * has an effect. Visibility hooks travel down the tree, while changes to the tree or to visibility
 * travel up it as invalid update lists. Destroy tears down a whole subtree, and a widget removed
 * from a living parent is freed later in the frame.
 */
#include "ui/core/UIBase.h"

#include "engine/anim/Tween.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "ui/core/UIWindow.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

// Drops everything up to the last "::", so game::ui::Shop becomes "Shop". If demangling fails, the
// raw type name is used instead.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled != nullptr ? demangled : type.name();
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts null.
    std::free(demangled);
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Filled on first use and then kept. A first call from a base constructor would store the base's
// name, because typeid does not see the derived class yet.
const std::string& UIBase::name() {
    if (m_name.empty()) {
        m_name = TypeName();
    }
    return m_name;
}

::UIMgr* UIWindowBase::UIMgr() const {
    // Starts with this object itself, so a window that has its own manager wins over its
    // ancestors.
    for (const UIWindowBase* at = this; at != nullptr; at = at->m_parent) {
        if (at->m_ownUIManager != nullptr) {
            return at->m_ownUIManager;
        }
    }
    return nullptr;
}

engine::SceneObject* UIWindowBase::FindChild(std::string_view path) const {
    engine::SceneObject* root = gameObject();
    return root == nullptr ? nullptr : root->Find(path);
}

engine::Canvas* UIWindowBase::GetCanvas() const {
    return m_canvas.Get();
}

engine::CanvasGroup* UIWindowBase::GetCanvasGroup() const {
    return m_canvasGroup.Get();
}

engine::RoutineId UIWindowBase::StartCoroutine(engine::Routine routine) {
    return engine::Routines::Start(std::move(routine));
}

void UIWindowBase::StopCoroutine(engine::RoutineId id) {
    engine::Routines::Stop(id);
}

// m_destroyed starts out true, so it also means "not created yet". A second call on a live object
// is refused and leaves its handles untouched.
bool UIWindowBase::CreateBase(engine::SceneObject* root) {
    if (!m_destroyed) {
        engine::log::Error("UIBase has created: {}", root == nullptr ? std::string() : root->Name());
        return false;
    }
    if (root == nullptr) {
        return false;
    }
    m_go = engine::Handle<engine::SceneObject>(root);
    m_destroyed = false;
    m_transform = engine::Handle<engine::RectTransform>(engine::RectOf(root));
    engine::Canvas* canvas = root->GetComponent<engine::Canvas>();
    m_canvas = engine::Handle<engine::Canvas>(canvas);
    // An object with its own canvas gets a raycaster and a canvas group if it lacks them. Without
    // a canvas, m_canvasGroup stays empty and the animations change scale alone.
    if (canvas != nullptr) {
        auto* raycaster = root->GetComponent<engine::GraphicRaycaster>();
        m_raycaster = raycaster != nullptr ? raycaster : root->AddComponent<engine::GraphicRaycaster>();
        auto* group = root->GetComponent<engine::CanvasGroup>();
        group = group != nullptr ? group : root->AddComponent<engine::CanvasGroup>();
        m_canvasGroup = group;
        if (!DefualtTouchEnabled()) {
            group->blocksRaycasts = false;
        }
    }
    std::vector<engine::Canvas*> canvases;
    root->GetComponentsInChildren(canvases, true);
    for (engine::Canvas* each : canvases) {
        // Combined with the existing channels by OR, so those already requested stay on.
        each->SetAdditionalShaderChannels(each->AdditionalShaderChannels() | engine::Canvas::TexCoord1);
    }
    // This is logged but not fatal: creation still succeeds, with an empty m_transform.
    if (m_transform.Get() == nullptr) {
        engine::log::Error("{} ui base element need to be RectTransform", root->Name());
    }
    return true;
}

// m_visible changes at once, before any animation ends. A closing window therefore already counts
// as hidden and gets no updates while it shrinks.
void UIWindowBase::Show(bool visible) {
    engine::SceneObject* root = gameObject();
    if (m_destroyed || root == nullptr || visible == m_visible) {
        return;
    }
    m_visible = visible;
    if (visible) {
        // A close animation still running jumps to its end before the window shows again.
        engine::TweenManager::Instance().Complete(root);
        // Comes after Complete, because the close animation's completion callback ends in _Hide,
        // which deactivates the root. It comes before _OnVisible, because ActiveChildren skips
        // children under an inactive parent.
        root->SetActive(true);
        _OnVisible();
        if (HasFlag(DefualtUIAnimation(), UIAnimation::Open)) {
            OpenAnimFunction();
        }
    } else if (HasFlag(DefualtUIAnimation(), UIAnimation::Close)) {
        // An open animation still running would fight the close one over the scale.
        engine::TweenManager::Instance().Kill(root);
        CloseAnimFucntion();
    } else {
        _Hide();
    }
    // A hidden object returned false from Update and may have been dropped from its parent's list,
    // so the lists are rebuilt to pick it up again.
    SetUpdateDirty();
}

// Returns a new vector, so a hook that adds or removes children does not invalidate the caller's
// loop.
std::vector<UIWindowBase*> UIWindowBase::ActiveChildren() const {
    std::vector<UIWindowBase*> active;
    for (UIWindowBase* child : m_listChild) {
        if (child->gameObject() != nullptr && child->gameObject()->ActiveInHierarchy()) {
            active.push_back(child);
        }
    }
    return active;
}

// Children are told before their parent, and OnFirstVisible runs once, just before the first
// OnVisible.
void UIWindowBase::_OnVisible() {
    for (UIWindowBase* child : ActiveChildren()) {
        child->_OnVisible();
    }
    if (!m_firstVisible) {
        m_firstVisible = true;
        OnFirstVisible();
    }
    OnVisible();
}

void UIWindowBase::_OnHidden() {
    for (UIWindowBase* child : ActiveChildren()) {
        child->_OnHidden();
    }
    OnHidden();
}

void UIWindowBase::_Hide() {
    // The hooks run while the root is still active; after SetActive(false), ActiveChildren would
    // find no children to tell.
    _OnHidden();
    // Read after the hooks, since one of them may have destroyed the scene object.
    engine::SceneObject* root = gameObject();
    if (root == nullptr) {
        engine::log::Error("ui bug, hiden destory gameobject: {}", name());
        return;
    }
    root->SetActive(false);
}

namespace {
// Widgets destroyed during a frame, freed once the frame is over.
class WidgetGraveyard {
public:
    // The frame loop is made first, so it outlives the hook.
    WidgetGraveyard()
        : sweep_(engine::FrameLoop::Instance().AddHook(engine::FramePhase::Destroy, [this] {
              // Freeing one may bury others; they wait for the next frame.
              const auto dying = std::move(widgets_);
              widgets_.clear();
          })) {}
    void Keep(std::unique_ptr<UIWindowBase> widget) { widgets_.push_back(std::move(widget)); }

private:
    std::vector<std::unique_ptr<UIWindowBase>> widgets_;
    engine::Hook sweep_;
};

WidgetGraveyard& DestroyedWidgets() {
    static WidgetGraveyard graveyard;
    return graveyard;
}
} // namespace

namespace {
// The back easings overshoot, so the scale can pass 1; the clamp keeps alpha at 1 for a scale of
// 1.1.
void AlphaFollowsScale(const engine::Handle<engine::CanvasGroup>& group,
                       const engine::Handle<engine::SceneObject>& root) {
    if (group && root) {
        group->alpha = std::clamp(root->LocalScale().x, 0.0f, 1.0f);
    }
}
} // namespace

void UIWindowBase::OpenAnimFunction() {
    engine::SceneObject* root = gameObject();
    if (root == nullptr) {
        return;
    }
    engine::Handle<engine::CanvasGroup> group = m_canvasGroup;
    if (group) {
        group->blocksRaycasts = false;
        group->alpha = 0.0f;
    }
    m_openBlock = engine::EventSystem::Instance().BlockInput();
    root->SetLocalScale(glm::vec3(0.1f));
    engine::Handle<engine::SceneObject> rootHandle(root);
    engine::tween::Scale(*root, 1.0f, OpenAnimationDuration())
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(engine::UpdateType::Fixed)
        .OnUpdate([group, rootHandle] { AlphaFollowsScale(group, rootHandle); })
        .OnComplete([this, group] {
            if (group) {
                // Touch returns to the window's own setting, not simply to true, so a window that
                // refuses touches stays that way after opening.
                group->blocksRaycasts = DefualtTouchEnabled();
            }
            m_openBlock.Release();
            OnAnimationOpen();
        });
}

void UIWindowBase::CloseAnimFucntion() {
    engine::SceneObject* root = gameObject();
    if (root == nullptr) {
        return;
    }
    engine::Handle<engine::CanvasGroup> group = m_canvasGroup;
    if (group) {
        group->blocksRaycasts = false;
    }
    engine::Handle<engine::SceneObject> rootHandle(root);
    engine::tween::Scale(*root, 0.1f, CloseAnimationDuration())
        .SetEase(engine::Ease::InBack)
        .SetUpdate(engine::UpdateType::Fixed)
        .OnUpdate([group, rootHandle] { AlphaFollowsScale(group, rootHandle); })
        .OnComplete([this] {
            // Called before _Hide, so the hook still finds the root active.
            OnAnimationClose();
            _Hide();
        });
}

// Goes up to the top because an ancestor may have left this whole branch out of its own list.
void UIWindowBase::SetUpdateDirty() {
    for (UIWindowBase* at = this; at != nullptr; at = at->m_parent) {
        at->m_updateListValid = false;
    }
}

void UIWindowBase::AddChild(UIWindowBase* child) {
    m_listChild.push_back(child);
    SetUpdateDirty();
}

// A destroyed parent is in the middle of looping over m_listChild in Destroy, so the early return
// keeps that list unchanged under the loop. The owned widgets then stay allocated until the parent
// itself is freed.
void UIWindowBase::RemoveChild(UIWindowBase* child) {
    if (m_destroyed) {
        return;
    }
    std::erase(m_listChild, child);
    // Its own code may still be on the stack: it goes at the end of the frame.
    auto owned = std::find_if(m_ownedChild.begin(), m_ownedChild.end(),
                              [child](const auto& each) { return each.get() == child; });
    if (owned != m_ownedChild.end()) {
        DestroyedWidgets().Keep(std::move(*owned));
        m_ownedChild.erase(owned);
    }
    // The cached update list may still hold the removed child; marking it invalid forces a rebuild
    // before it is used again.
    SetUpdateDirty();
}

// A valid list visits just the children that wanted updates last time; an invalid one asks all
// children and records those that return true. One interested child keeps its parent updating,
// even if the parent has no OnUpdate of its own.
bool UIWindowBase::Update() {
    if (!m_visible || m_destroyed) {
        return false;
    }
    if (!m_listChild.empty()) {
        if (m_updateListValid) {
            // A copy is walked because a child's update may add or remove siblings.
            const std::vector<UIWindowBase*> current = m_listUpdateChild;
            for (UIWindowBase* child : current) {
                child->Update();
            }
        } else {
            m_listUpdateChild.clear();
            const std::vector<UIWindowBase*> children = m_listChild;
            for (UIWindowBase* child : children) {
                if (child->Update()) {
                    m_listUpdateChild.push_back(child);
                }
            }
            m_updateListValid = true;
        }
        if (!m_listUpdateChild.empty()) {
            OnUpdate();
            return true;
        }
    }
    // The base OnUpdate sets this flag to false, so it stays true when an override does not call
    // the base. That is how an object without update code drops out of its parent's list.
    m_hasOverrideUpdate = true;
    OnUpdate();
    return m_hasOverrideUpdate;
}

void UIWindowBase::Destroy() {
    if (m_destroyed) {
        return;
    }
    // Set first, so that a Destroy call from a hook returns at once and children leave m_listChild
    // alone while it is being walked.
    m_destroyed = true;
    // A window destroyed during its open animation must not leave input blocked.
    m_openBlock.Release();
    // Runs before the children and the scene object are torn down, so the hook can still use them.
    OnDestroy();
    for (UIWindowBase* child : m_listChild) {
        child->Destroy();
    }
    m_listChild.clear();
    m_listUpdateChild.clear();
    if (m_parent != nullptr) {
        m_parent->RemoveChild(this);
        m_parent = nullptr;
    }
    if (engine::SceneObject* root = gameObject()) {
        root->Destroy();
    }
    m_go.Reset();
    m_transform.Reset();
    m_lifetime.Reset();
}

// With the root canvas at 100 and a nested one at 105, an order of 300 adds 200 to both, giving
// 300 and 305, so the relative layering survives. Without a canvas, or with the order unchanged,
// nothing happens and no hook runs.
void UIWindowBase::ApplySortingOrder(UIWindowBase& base, int order) {
    engine::Canvas* canvas = base.m_canvas.Get();
    engine::SceneObject* root = base.gameObject();
    if (canvas == nullptr || root == nullptr || canvas->SortingOrder() == order) {
        return;
    }
    const int delta = order - canvas->SortingOrder();
    std::vector<engine::Canvas*> canvases;
    root->GetComponentsInChildren(canvases, true);
    for (engine::Canvas* each : canvases) {
        each->SetSortingOrder(each->SortingOrder() + delta);
    }
    canvas->SetSortingOrder(order);
    base._OnSortingOrderChg();
}

void UIWindowBase::_OnSortingOrderChg() {
    // Hidden children are skipped along with everything below them, and the children's hooks run
    // before this object's own.
    for (UIWindowBase* child : m_listChild) {
        if (child->m_visible) {
            child->_OnSortingOrderChg();
        }
    }
    OnSortingOrderChg();
}
