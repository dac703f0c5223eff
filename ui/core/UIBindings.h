#pragma once

#include "ui/core/UIBase.h"

#include <string>
#include <vector>

// The bound children of a layout, by their paths from its root ("Main/TopPanel/m_btn_Close").
// The kind of each comes from the prefix of its name: m_btn_ button, m_text_ text, m_img_ image,
// m_go_ and m_tf_ object, m_rect_ rectangle, m_animator_ animator, m_animation_ clip player,
// m_toggle_ toggle; m_drop_ and other names need only the object.
struct UIBindingTable {
    std::string layout;
    std::vector<std::string> paths;
};

class UIBindings {
public:
    static void Register(std::string layout, std::vector<std::string> paths);
    static const std::vector<UIBindingTable>& All();
    // One line per binding that does not resolve below `root`; empty when all do.
    static std::vector<std::string> Check(const engine::SceneObject& root,
                                          const std::vector<std::string>& paths);
};

// Declares a window class's bound children at start-up; its layout path is the one the window
// manager loads. Put one beside the window's code:
//   static const UIWindowBindings<PauseView> bindings({"m_btn_Resume", "Main/m_text_Title"});
template <typename T> struct UIWindowBindings {
    explicit UIWindowBindings(std::vector<std::string> paths) {
        const T sample;
        UIBindings::Register("Prefab/UI/" + sample.UIPath() + TypeNameOf<T>(), std::move(paths));
    }
};
