/*
 * Gives the lobby tabs their shared start: a tab kind is turned into a layout name, and a loaded
 * layout object is adopted as the tab's widget.
 */
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include "ui/core/GameUITool.h"

#include <array>

namespace GameUI {

std::string_view CenterWeigetTypeName(CenterWeigetType type) {
    static constexpr std::array<std::string_view, kCenterWeigetCount> names = {"Shop", "Equipment", "Combat",
                                                                               "Challenge", "Talent"};
    const auto index = static_cast<std::size_t>(type);
    // A value outside the enum yields an empty name; a negative one wraps to a huge index and
    // fails the same test.
    return index < names.size() ? names[index] : std::string_view{};
}

void ILobbyCenterWeightBase::BindGoInst(UIWindowBase& parent, engine::SceneObject& go) {
    GameUITool::ResetLocal(go);
    Create(&parent, &go, true);
    GameUITool::FillRectLayout(go);
}

std::string ILobbyCenterWeightBase::LayoutName(CenterWeigetType type) const {
    return std::string(CenterWeigetTypeName(type)) + "Widget";
}

} // namespace GameUI
