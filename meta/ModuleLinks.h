#pragma once

#include "meta/LobbyConfig.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
class Preferences;
} // namespace engine

namespace GameModule {

// What the modules need from the cloud archive; the archive implements it and installs itself.
class ArchiveLink {
public:
    virtual ~ArchiveLink() = default;
    // A local archive save is due.
    virtual void SetDirty() = 0;
};

enum class AudioChannel { Music, Voice, Sound };

// The places where the modules reach parts of the game that fill them when they start. An empty
// slot does nothing, so the modules run before (and without) those parts.
struct ModuleLinks {
    ArchiveLink* archive = nullptr;
    // Analytics: the kind's name and its properties.
    std::function<void(std::string_view kind, const nlohmann::ordered_json& properties)> track;
    std::function<void(MessageTip tip)> showMessageTip;
    std::function<void(const std::string& text)> showMessageText;
    // The engine's generator gets the seed, the battle generator the state.
    std::function<void(std::uint32_t seed, std::uint32_t battleState)> seedRandom;
    std::function<void(AudioChannel channel, bool on)> setAudioChannel;
    std::function<void()> showLevelUpView;
    // Null: the shared settings store and preferences of the data folder.
    engine::SettingsStore* store = nullptr;
    engine::Preferences* preferences = nullptr;
};

ModuleLinks& Links();
engine::SettingsStore& Store();
engine::Preferences& Prefs();
void MarkArchiveDirty();
void Track(std::string_view kind, const nlohmann::ordered_json& properties);

} // namespace GameModule
