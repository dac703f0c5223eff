/*
 * Loads the configuration registry as a whole or leaves it empty. Active checks the folders, lets
 * Tables::Load fetch each file through Loader, and swaps in the result only on success.
 */
#include "shell/ConfigMgr.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// A missing folder is named as such, not by the first table it lacks.
std::string MissingFolder(const std::filesystem::path& assetsRoot) {
    std::error_code error;
    if (!std::filesystem::is_directory(assetsRoot, error))
        return assetsRoot.string() + ": the assets folder is missing";
    const std::filesystem::path tables = assetsRoot / "Text" / "ConfigJson";
    if (!std::filesystem::is_directory(tables, error))
        return tables.string() + ": the tables folder is missing";
    return {};
}

} // namespace

// Starts with an empty registry, so Tables() has an object to refer to before Active runs.
ConfigMgr::ConfigMgr() : tables_(std::make_unique<::GameConfig::Tables>()) {}

ConfigMgr::~ConfigMgr() = default;

void ConfigMgr::Active() {
    // Only a good load stops here; after a failure another call tries again.
    if (loaded_) {
        return;
    }
    std::string error = MissingFolder(engine::Assets::Instance().Root());
    if (error.empty()) {
        engine::Result<::GameConfig::Tables> tables =
            ::GameConfig::Tables::Load([this](const std::string& name) { return Loader(name); });
        if (tables) {
            tables_ = std::make_unique<::GameConfig::Tables>(std::move(tables).Value());
            loaded_ = true;
            loadError_.clear();
            return;
        }
        error = tables.Message();
    }
    // Replacing the registry also invalidates references taken from Tables() earlier.
    tables_ = std::make_unique<::GameConfig::Tables>();
    loadError_ = std::move(error);
    engine::log::Error("配置加载失败: {}", loadError_);
}

engine::Result<std::string> ConfigMgr::Loader(const std::string& fileName) const {
    return ::GameConfig::ReadTableFile(engine::Assets::Instance().Root(), fileName);
}
