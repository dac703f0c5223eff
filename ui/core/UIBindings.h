#pragma once

#include "ui/core/UIBase.h"

#include "engine/scene/Handle.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
class Animation;
class Animator;
class Button;
class CanvasGroup;
class InputField;
class ListView;
class ScrollRect;
class SkeletonAnimation;
class Text;
class Toggle;
class UiImage;
} // namespace engine

// What a bound child must carry.
enum class BindKind {
    Object,
    Rect,
    Text,
    Image,
    Button,
    Toggle,
    InputField,
    ScrollRect,
    ListView,
    CanvasGroup,
    Animator,
    Animation,
    Skeleton,
};

// One bound child of a layout: its path from the layout's root ("Main/TopPanel/m_btn_Close").
struct UIBinding {
    std::string path;
    BindKind kind = BindKind::Object;
};

// The kind a bound member's component names; a plain object for a scene object.
template <typename C> constexpr BindKind KindOf() {
    if constexpr (std::is_same_v<C, engine::SceneObject>)
        return BindKind::Object;
    else if constexpr (std::is_same_v<C, engine::RectTransform>)
        return BindKind::Rect;
    else if constexpr (std::is_same_v<C, engine::Text>)
        return BindKind::Text;
    else if constexpr (std::is_same_v<C, engine::UiImage>)
        return BindKind::Image;
    else if constexpr (std::is_same_v<C, engine::Button>)
        return BindKind::Button;
    else if constexpr (std::is_same_v<C, engine::Toggle>)
        return BindKind::Toggle;
    else if constexpr (std::is_same_v<C, engine::InputField>)
        return BindKind::InputField;
    else if constexpr (std::is_same_v<C, engine::ScrollRect>)
        return BindKind::ScrollRect;
    else if constexpr (std::is_same_v<C, engine::ListView>)
        return BindKind::ListView;
    else if constexpr (std::is_same_v<C, engine::CanvasGroup>)
        return BindKind::CanvasGroup;
    else if constexpr (std::is_same_v<C, engine::Animator>)
        return BindKind::Animator;
    else if constexpr (std::is_same_v<C, engine::SkeletonAnimation>)
        return BindKind::Skeleton;
    else {
        static_assert(std::is_same_v<C, engine::Animation>, "no bind kind for this component");
        return BindKind::Animation;
    }
}

template <typename H> class UIChild;

// A child repeated by number: `pattern` holds "{}" wherever the number goes ("Rank{}" names "Rank0",
// "Rank1", ...), counting from `first`.
struct UIIndexed {
    std::string pattern;
    int first = 0;

    std::string At(int index) const {
        const std::string number = std::to_string(first + index);
        std::string path = pattern;
        for (std::size_t hole = path.find("{}"); hole != std::string::npos; hole = path.find("{}", hole))
            path.replace(hole, 2, number);
        return path;
    }
    std::vector<UIBinding> Bindings(int count, BindKind kind) const {
        std::vector<UIBinding> bindings;
        for (int i = 0; i < count; ++i)
            bindings.push_back({At(i), kind});
        return bindings;
    }
    template <typename R>
    std::vector<UIBinding> Bindings(int count, const std::vector<UIChild<R>>& parts) const;
};

namespace uibind {

// How a member binds the child it names: a pointer or a handle to a component, or to the child.
template <typename M> struct Part : std::false_type {};
template <typename C> struct Part<C*> : std::true_type {
    using Component = C;
    static void Bind(C*& member, engine::SceneObject* at) { member = Find(at); }
    static C* Find(engine::SceneObject* at) {
        if constexpr (std::is_same_v<C, engine::SceneObject>)
            return at;
        else
            return at == nullptr ? nullptr : at->GetComponent<C>();
    }
};
template <typename C> struct Part<engine::Handle<C>> : std::true_type {
    using Component = C;
    static void Bind(engine::Handle<C>& member, engine::SceneObject* at) { member = Part<C*>::Find(at); }
};
template <typename M>
concept BoundPart = Part<M>::value;
// A class with a table of its own parts.
template <typename R>
concept PartTable = requires {
    R::BoundChildren();
};

// The child at `path` below `root`; the root itself for an empty path.
inline engine::SceneObject* At(engine::SceneObject* root, const std::string& path) {
    return root == nullptr || path.empty() ? root : root->Find(path);
}

inline std::string Join(const std::string& base, const std::string& path) {
    if (base.empty())
        return path;
    return path.empty() ? base : base + "/" + path;
}

// The parts' paths, below `base`.
template <typename R>
std::vector<UIBinding> Under(const std::string& base, const std::vector<UIChild<R>>& parts) {
    std::vector<UIBinding> bindings;
    for (const UIChild<R>& part : parts)
        for (const UIBinding& binding : part.Bindings())
            bindings.push_back({Join(base, binding.path), binding.kind});
    return bindings;
}

template <typename R> void BindParts(R& holder, engine::SceneObject* root) {
    for (const UIChild<R>& part : R::BoundChildren())
        part.Bind(holder, root);
}

} // namespace uibind

template <typename R>
std::vector<UIBinding> UIIndexed::Bindings(int count, const std::vector<UIChild<R>>& parts) const {
    std::vector<UIBinding> bindings;
    for (int i = 0; i < count; ++i) {
        std::vector<UIBinding> row = uibind::Under(At(i), parts);
        bindings.insert(bindings.end(), row.begin(), row.end());
    }
    return bindings;
}

// One bound child of the class H (a window, a widget, or the parts of a row): its path below H's root
// and the member that holds it. The class lists them in one table, its BoundChildren(), which both
// binds them (UIBindings::Bind) and declares them for the layout check (UIBindings::Paths).
template <typename H> class UIChild {
public:
    // The member (a pointer or a handle) gets the child's component, or the child itself for a scene
    // object; a scene object may still be checked for `kind`.
    template <typename M, typename B>
    requires std::is_base_of_v<B, H> && uibind::BoundPart<M>
    UIChild(std::string path, M B::*member, BindKind kind = KindOf<typename uibind::Part<M>::Component>())
        : bindings_{{path, kind}}, bind_([member, path](H& holder, engine::SceneObject* root) {
              uibind::Part<M>::Bind(holder.*member, uibind::At(root, path));
          }) {}
    // A member with parts of its own (its BoundChildren()), bound below the child at `path`.
    template <typename R, typename B>
    requires std::is_base_of_v<B, H> && uibind::PartTable<R> UIChild(std::string path, R B::*member)
        : bindings_(uibind::Under(path, R::BoundChildren())),
          bind_([member, path](H& holder, engine::SceneObject* root) {
              uibind::BindParts(holder.*member, uibind::At(root, path));
          }) {}
    // A field of a member struct that several windows share, each with its own paths.
    template <typename M, typename R, typename B>
    requires std::is_base_of_v<B, H> && uibind::BoundPart<M>
    UIChild(std::string path, R B::*member, M R::*field,
            BindKind kind = KindOf<typename uibind::Part<M>::Component>())
        : bindings_{{path, kind}}, bind_([member, field, path](H& holder, engine::SceneObject* root) {
              uibind::Part<M>::Bind(holder.*member.*field, uibind::At(root, path));
          }) {}
    // One field of each element of a member array, from children repeated by number.
    template <typename M, typename R, std::size_t N, typename B>
    requires std::is_base_of_v<B, H> && uibind::BoundPart<M>
    UIChild(UIIndexed at, std::array<R, N> B::*member, M R::*field,
            BindKind kind = KindOf<typename uibind::Part<M>::Component>())
        : bindings_(at.Bindings(static_cast<int>(N), kind)),
          bind_([member, field, at](H& holder, engine::SceneObject* root) {
              for (std::size_t i = 0; i < N; ++i)
                  uibind::Part<M>::Bind((holder.*member)[i].*field,
                                        uibind::At(root, at.At(static_cast<int>(i))));
          }) {}
    // Children listed by name, one to each element of the member, in order.
    template <typename M, std::size_t N, typename B>
    requires std::is_base_of_v<B, H> && uibind::BoundPart<M>
    UIChild(std::array<std::string, N> paths, std::array<M, N> B::*member,
            BindKind kind = KindOf<typename uibind::Part<M>::Component>())
        : bind_([member, paths](H& holder, engine::SceneObject* root) {
              for (std::size_t i = 0; i < N; ++i)
                  uibind::Part<M>::Bind((holder.*member)[i], uibind::At(root, paths[i]));
          }) {
        for (const std::string& path : paths)
            bindings_.push_back({path, kind});
    }
    // Children repeated by number, one to each element of the member.
    template <typename M, std::size_t N, typename B>
    requires std::is_base_of_v<B, H> && uibind::BoundPart<M>
    UIChild(UIIndexed at, std::array<M, N> B::*member,
            BindKind kind = KindOf<typename uibind::Part<M>::Component>())
        : bindings_(at.Bindings(static_cast<int>(N), kind)),
          bind_([member, at](H& holder, engine::SceneObject* root) {
              for (std::size_t i = 0; i < N; ++i)
                  uibind::Part<M>::Bind((holder.*member)[i], uibind::At(root, at.At(static_cast<int>(i))));
          }) {}
    template <typename R, std::size_t N, typename B>
    requires std::is_base_of_v<B, H> && uibind::PartTable<R> UIChild(UIIndexed at,
                                                                     std::array<R, N> B::*member)
        : bindings_(at.Bindings(static_cast<int>(N), R::BoundChildren())),
          bind_([member, at](H& holder, engine::SceneObject* root) {
              for (std::size_t i = 0; i < N; ++i)
                  uibind::BindParts((holder.*member)[i], uibind::At(root, at.At(static_cast<int>(i))));
          }) {}
    // A child the layout must hold that the class reaches another way.
    UIChild(std::string path, BindKind kind) : bindings_{{std::move(path), kind}} {}
    UIChild(UIIndexed at, int count, BindKind kind) : bindings_(at.Bindings(count, kind)) {}
    // A row template: the parts its rows bind when they are made from it (the row class's table).
    template <typename R>
    UIChild(std::string path, const std::vector<UIChild<R>>& parts) : bindings_(uibind::Under(path, parts)) {}
    template <typename R>
    UIChild(UIIndexed at, int count, const std::vector<UIChild<R>>& parts)
        : bindings_(at.Bindings(count, parts)) {}

    const std::vector<UIBinding>& Bindings() const { return bindings_; }
    void Bind(H& holder, engine::SceneObject* root) const {
        if (bind_)
            bind_(holder, root);
    }

private:
    std::vector<UIBinding> bindings_;
    std::function<void(H&, engine::SceneObject*)> bind_;
};

template <typename H> using UIChildren = std::vector<UIChild<H>>;

struct UIBindingTable {
    std::string owner;  // the class that binds
    std::string layout; // the layout it binds, as the loader names it
    std::vector<UIBinding> bindings;
};

// A component that binds its own parts below the object it sits on, in whatever layout places it.
struct UICellTable {
    std::string owner; // the component's class
    // The objects at or below the root, hidden ones too, that carry the component.
    std::vector<const engine::SceneObject*> (*placedIn)(const engine::SceneObject& root);
    std::vector<UIBinding> bindings; // below each such object
};

// The bound children every window, widget and template class declares, for the layout check.
class UIBindings {
public:
    static void Declare(UIBindingTable table);
    // A cell component is checked wherever a checked layout places it.
    template <typename T> static void DeclareCell() {
        DeclareCell({TypeNameOf<T>(), &PlacedIn<T>, Paths<T>()});
    }
    static void DeclareCell(UICellTable table);
    static const std::vector<UICellTable>& Cells();
    // A window class binds the layout the window manager loads for it.
    template <typename T> static void DeclareWindow(std::vector<UIBinding> bindings) {
        const T sample;
        Declare({TypeNameOf<T>(), "Prefab/UI/" + sample.UIPath() + TypeNameOf<T>(), std::move(bindings)});
    }
    template <typename T> static void DeclareWindow() { DeclareWindow<T>(Paths<T>()); }
    // The paths and kinds of T's children table.
    template <typename T> static std::vector<UIBinding> Paths() {
        return uibind::Under("", T::BoundChildren());
    }
    // Binds every child of T's table that a member holds: below the window's root, or below `root`
    // for the parts of a row.
    template <typename T> static void Bind(T& window) { uibind::BindParts(window, window.gameObject()); }
    template <typename T> static void Bind(T& parts, engine::SceneObject* root) {
        uibind::BindParts(parts, root);
    }
    static const std::vector<UIBindingTable>& All();
    // One line per binding that does not resolve below `root`; empty when all do.
    static std::vector<std::string> Check(const engine::SceneObject& root,
                                          const std::vector<UIBinding>& bindings);
    static std::string_view KindName(BindKind kind);

private:
    template <typename T>
    static std::vector<const engine::SceneObject*> PlacedIn(const engine::SceneObject& root) {
        std::vector<T*> components;
        root.GetComponentsInChildren(components, true);
        std::vector<const engine::SceneObject*> objects;
        for (const T* component : components)
            objects.push_back(component->Owner());
        return objects;
    }
};

// The layouts the window manager and the window base bind themselves: the interface root, its tip
// layers and the modal mask.
void DeclareCoreBindings();
