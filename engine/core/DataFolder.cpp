/*
 * Keeps one process-wide folder path behind a mutex. Set stores a path and creates the folder;
 * Path falls back to the default on first use and remembers it. A folder that cannot be created is
 * logged, yet its path is still kept and returned.
 */
#include "engine/core/DataFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace engine {
namespace {

std::mutex g_mutex;
std::optional<std::filesystem::path> g_path;

std::filesystem::path PreferenceFolder() {
    // SDL allocates this string, so it has to be released with SDL_free.
    std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("", "Quvarde"), &SDL_free);
    if (pref != nullptr) {
        return std::filesystem::path(pref.get());
    }
    // Without a home folder the saves stay beside the working folder rather than nowhere.
    std::filesystem::path fallback = std::filesystem::current_path() / "QuvardeData";
    log::Error("No per-user data folder ({}); using {}", SDL_GetError(), fallback.string());
    return fallback;
}

void Create(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        log::Error("Cannot create the data folder {}: {}", path.string(), error.message());
    }
}

} // namespace

void DataFolder::Set(const std::filesystem::path& path) {
    std::lock_guard lock(g_mutex);
    g_path = path;
    Create(path);
}

// Takes no lock, which lets Path call it while holding the non-recursive mutex.
std::filesystem::path DataFolder::Default() {
    return PreferenceFolder();
}

std::filesystem::path DataFolder::Path() {
    std::lock_guard lock(g_mutex);
    if (!g_path) {
        g_path = Default();
        Create(*g_path);
    }
    return *g_path;
}

} // namespace engine
