#pragma once

#include "meta/LobbyConfig.h"

#include <functional>
#include <string>

namespace engine {
class SettingsStore;
class Preferences;
} // namespace engine

namespace GameModule {

// The places where the modules reach parts of the game that fill them when they start. An empty
// slot does nothing, so the modules run before (and without) those parts.
struct ModuleLinks {
    // The cloud archive's SetDirty: a local archive save is due.
    std::function<void()> setArchiveDirty;
    std::function<void(MessageTip tip)> showMessageTip;
    std::function<void(const std::string& text)> showMessageText;
    std::function<void()> showLevelUpView;
    // Opens a popup's window, which runs `onClose` when the popup queue may go on; false when no
    // window opened.
    std::function<bool(GameConfig::Enum::PopupViewType type, std::function<void()> onClose)> openPopupView;
    // Null: the shared settings store and preferences of the data folder.
    engine::SettingsStore* store = nullptr;
    engine::Preferences* preferences = nullptr;
};

ModuleLinks& Links();
engine::SettingsStore& Store();
engine::Preferences& Prefs();
void MarkArchiveDirty();

} // namespace GameModule
