#include "ui/core/UIBindings.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <string_view>

namespace {
std::vector<UIBindingTable>& Tables() {
    static std::vector<UIBindingTable> tables;
    return tables;
}

struct Kind {
    std::string_view prefix;
    std::string_view what;
    std::function<bool(const engine::SceneObject&)> has;
};

template <typename T> bool Has(const engine::SceneObject& object) {
    return object.GetComponent<T>() != nullptr;
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds{
        {"m_btn_", "button", Has<engine::Button>},
        {"m_text_", "text", Has<engine::Text>},
        {"m_img_", "image", Has<engine::UiImage>},
        {"m_rect_", "rectangle", Has<engine::RectTransform>},
        {"m_animator_", "animator", Has<engine::Animator>},
        {"m_animation_", "clip player", Has<engine::Animation>},
        {"m_toggle_", "toggle", Has<engine::Toggle>},
    };
    return kinds;
}
} // namespace

void UIBindings::Register(std::string layout, std::vector<std::string> paths) {
    Tables().push_back({std::move(layout), std::move(paths)});
}

const std::vector<UIBindingTable>& UIBindings::All() {
    return Tables();
}

std::vector<std::string> UIBindings::Check(const engine::SceneObject& root,
                                           const std::vector<std::string>& paths) {
    std::vector<std::string> problems;
    for (const std::string& path : paths) {
        const engine::SceneObject* child = root.Find(path);
        if (child == nullptr) {
            problems.push_back(path + ": no such child");
            continue;
        }
        const std::string_view name = child->Name();
        for (const Kind& kind : Kinds()) {
            if (name.starts_with(kind.prefix) && !kind.has(*child)) {
                problems.push_back(path + ": has no " + std::string(kind.what));
            }
        }
    }
    return problems;
}
