#pragma once

#include "ui/core/UIBase.h"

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
    else {
        static_assert(std::is_same_v<C, engine::Animation>, "no bind kind for this component");
        return BindKind::Animation;
    }
}

// One bound child of the class W: its path and the member that holds it. The class lists them in
// one table, its BoundChildren(), which both binds them (UIBindings::Bind) and declares them for the
// layout check (UIBindings::Paths).
template <typename W> class UIChild {
public:
    // The member gets the child's component (the child itself for a scene object); a scene object
    // may still be checked for `kind`.
    template <typename C, typename B>
    requires std::is_base_of_v<B, W> UIChild(std::string path, C* B::*member, BindKind kind = KindOf<C>())
        : binding_{std::move(path), kind}, bind_([member](W& window, const std::string& at) {
              if constexpr (std::is_same_v<C, engine::SceneObject>)
                  window.*member = window.FindChild(at);
              else
                  window.*member = window.template FindChildComponent<C>(at);
          }) {}
    // A child the layout must hold that the class reaches another way.
    UIChild(std::string path, BindKind kind) : binding_{std::move(path), kind} {}

    const UIBinding& Binding() const { return binding_; }
    void Bind(W& window) const {
        if (bind_)
            bind_(window, binding_.path);
    }

private:
    UIBinding binding_;
    std::function<void(W&, const std::string&)> bind_;
};

template <typename W> using UIChildren = std::vector<UIChild<W>>;

struct UIBindingTable {
    std::string owner;  // the class that binds
    std::string layout; // the layout it binds, as the loader names it
    std::vector<UIBinding> bindings;
};

// The bound children every window, widget and template class declares, for the layout check.
class UIBindings {
public:
    static void Declare(UIBindingTable table);
    // A window class binds the layout the window manager loads for it.
    template <typename T> static void DeclareWindow(std::vector<UIBinding> bindings) {
        const T sample;
        Declare({TypeNameOf<T>(), "Prefab/UI/" + sample.UIPath() + TypeNameOf<T>(), std::move(bindings)});
    }
    template <typename T> static void DeclareWindow() { DeclareWindow<T>(Paths<T>()); }
    // The paths and kinds of T's children table.
    template <typename T> static std::vector<UIBinding> Paths() {
        std::vector<UIBinding> paths;
        for (const UIChild<T>& child : T::BoundChildren())
            paths.push_back(child.Binding());
        return paths;
    }
    // Binds every child of T's table that a member holds.
    template <typename T> static void Bind(T& window) {
        for (const UIChild<T>& child : T::BoundChildren())
            child.Bind(window);
    }
    static const std::vector<UIBindingTable>& All();
    // One line per binding that does not resolve below `root`; empty when all do.
    static std::vector<std::string> Check(const engine::SceneObject& root,
                                          const std::vector<UIBinding>& bindings);
    static std::string_view KindName(BindKind kind);
};

// The layouts the window manager and the window base bind themselves: the interface root, its tip
// layers and the modal mask.
void DeclareCoreBindings();
