#include "shell/ConfigMgr.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

void ConfigMgr::Active() {
    if (loaded_) {
        return;
    }
    try {
        tables_ =
            std::make_unique<::GameConfig::Tables>([this](const std::string& name) { return Loader(name); });
        loaded_ = true;
        loadError_.clear();
    } catch (const ::GameConfig::ConfigLoadError& error) {
        tables_ = std::make_unique<::GameConfig::Tables>();
        loadError_ = error.what();
        engine::log::Error("配置加载失败: {}", loadError_);
    }
}

std::optional<std::string> ConfigMgr::Loader(const std::string& fileName) const {
    return ::GameConfig::ReadTableFile(engine::Assets::Instance().Root(), fileName);
}
