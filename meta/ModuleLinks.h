#pragma once

#include "config/lobby/UnlockTables.h"
#include "meta/LobbyConfig.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SettingsStore;
class Preferences;
} // namespace engine

namespace GameModule {

class GuideViews;

// The places where the modules reach parts of the game that fill them when they start. An empty
// slot does nothing, so the modules run before (and without) those parts.
struct ModuleLinks {
    // The cloud archive's SetDirty: a local archive save is due.
    std::function<void()> setArchiveDirty;
    std::function<void(MessageTip tip)> showMessageTip;
    std::function<void(const std::string& text)> showMessageText;
    std::function<void()> showLevelUpView;
    // Flies the props' icons to their lobby counters, from the pointer or from the screen centre.
    std::function<void(const std::vector<std::pair<int, float>>& props, bool fromPointer)> flyProps;
    // Opens a popup's window, which runs `onClose` when the popup queue may go on; false when no
    // window opened.
    std::function<bool(GameConfig::Enum::PopupViewType type, std::function<void()> onClose)> openPopupView;
    // Stand-ins for the function-unlock manager's IsUnlcoked, the red-dot tree's SetRedNodeState and
    // the popup manager's IsHadPopupView (or an owed level-up window); empty: the managers themselves
    // answer.
    std::function<bool(int function)> isUnlcoked;
    std::function<void(int redotId, int count)> setRedNodeState;
    std::function<bool()> isPopupPending;
    // The lobby's root window, when open, switches to the tab and performs the navigate action.
    std::function<void(int centerWidget, int navigate)> navigateWidget;
    // The lobby's root window, when open, shows the bubble of one item, or the row of several (id,
    // count), at the world position plus the offset; `onDismiss` runs when the item bubble goes.
    std::function<void(glm::vec3 pos, int id, std::function<void()> onDismiss, glm::vec3 offset)>
        showInfoBubble;
    std::function<void(glm::vec3 pos, const std::vector<std::pair<int, int>>& props, glm::vec3 offset)>
        showInfoPropBubble;
    // The tutorial's windows; null: no tutorial window can open.
    GuideViews* guideViews = nullptr;
    // Null: the shared settings store and preferences of the data folder.
    engine::SettingsStore* store = nullptr;
    engine::Preferences* preferences = nullptr;
};

ModuleLinks& Links();
engine::SettingsStore& Store();
engine::Preferences& Prefs();
void MarkArchiveDirty();
bool IsUnlcoked(int function);
void SetRedNodeState(int redotId, int count);
bool IsPopupPending();

} // namespace GameModule
