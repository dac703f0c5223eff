#pragma once

#include "config/lobby/TaskTables.h"
#include "meta/LobbyConfig.h"
#include "ui/core/UIWindowWidget.h"

#include <string>
#include <string_view>

namespace engine {
class RectTransform;
class SceneObject;
} // namespace engine

namespace GameUI {

// The lobby tabs, in the order of the bottom bar.
enum class CenterWeigetType : int { Shop = 0, Equipment = 1, Combat = 2, Challenge = 3, Talent = 4 };
inline constexpr int kCenterWeigetCount = 5;
std::string_view CenterWeigetTypeName(CenterWeigetType type);

enum class ActionType : int { None = 0, Navigate = 1 };
using NavigateType = GameConfig::Enum::NavigateType;

// What a tab is asked to do as it is entered.
struct ActionParam {
    ActionType type = ActionType::None;
    NavigateType navigateType = NavigateType::None;
    bool isAnim = false;
};

// A tab of the lobby's centre area: a widget on its own layout, entered and left by the root window.
class ILobbyCenterWeightBase : public UIWindowWidget {
public:
    // Adopts the freshly made tab layout object: local transform reset, widget created, stretched
    // over its parent.
    virtual void BindGoInst(UIWindowBase& parent, engine::SceneObject& go);
    virtual void OnEnter(const ActionParam& param, bool reEnter) = 0;
    virtual void OnLeave() {}
    engine::RectTransform* RectTransform() const { return transform(); }
    // The layout the tab is made from, under the lobby tab folder.
    virtual std::string LayoutName(CenterWeigetType type) const;
    // The kind the root window made this tab for, set before the layout is adopted.
    void SetKind(CenterWeigetType type) { kind = type; }
    CenterWeigetType Kind() const { return kind; }

private:
    CenterWeigetType kind = CenterWeigetType::Combat;
};

} // namespace GameUI
