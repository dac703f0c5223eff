#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where the game draws and sounds: an SDL window with audio, an off-screen surface, or nothing.
enum class Backend { Window, Offscreen, Null };

std::optional<Backend> ParseBackend(std::string_view name);
std::string_view BackendName(Backend backend);

struct PlatformSettings {
    Backend backend = Backend::Null;
    int width = 540;
    int height = 960;
    std::string title = "quvarde";
};

} // namespace engine
