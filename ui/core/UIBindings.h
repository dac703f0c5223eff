#pragma once

#include "ui/core/UIBase.h"

#include <string>
#include <string_view>
#include <vector>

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
    static const std::vector<UIBindingTable>& All();
    // One line per binding that does not resolve below `root`; empty when all do.
    static std::vector<std::string> Check(const engine::SceneObject& root,
                                          const std::vector<UIBinding>& bindings);
    static std::string_view KindName(BindKind kind);
};

// The layouts the window manager and the window base bind themselves: the interface root, its tip
// layers and the modal mask.
void DeclareCoreBindings();
