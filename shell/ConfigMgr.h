#pragma once

#include "engine/core/Singleton.h"
#include "shell/Tables.h"

#include <memory>
#include <optional>
#include <string>

// Holds the configuration registry, built once at start-up from "Text/ConfigJson/<name>.txt".
class ConfigMgr : public engine::Singleton<ConfigMgr> {
public:
    // Out of line: building and freeing every table is compiled once, not in each file that reads them.
    ConfigMgr();
    ~ConfigMgr() override;

    // Builds the registry. A file that is missing, too large or does not match its schema logs an
    // error naming the file, a missing assets or tables folder one naming the folder; every table
    // is left empty, IsLoaded stays false and the start goes no further.
    void Active() override;
    bool IsLoaded() const { return loaded_; }
    // The logged load error, empty after a good load.
    const std::string& LoadError() const { return loadError_; }

    // The text of "Text/ConfigJson/<fileName>.txt" under the assets root.
    engine::Result<std::string> Loader(const std::string& fileName) const;

    const ::GameConfig::Tables& Tables() const { return *tables_; }

private:
    std::unique_ptr<::GameConfig::Tables> tables_;
    bool loaded_ = false;
    std::string loadError_;
};
