#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

// The folder `base/name_<pid>` of the test process's own (CTest runs the tests of a binary side by side),
// emptied on its first use in the process (a dead process of the same pid may have left it) and removed
// when the process exits: fixtures keep such roots in statics for a whole process, so no test can
// remove them when it ends.
inline std::filesystem::path ProcessFolder(const std::filesystem::path& base, const std::string& name) {
    struct Remover {
        std::mutex lock;
        std::vector<std::filesystem::path> folders;
        ~Remover() {
            for (const auto& folder : folders) {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        }
    };
    static Remover remover;
    const std::filesystem::path folder = base / (name + "_" + std::to_string(::getpid()));
    const std::lock_guard guard(remover.lock);
    if (std::find(remover.folders.begin(), remover.folders.end(), folder) == remover.folders.end()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        remover.folders.push_back(folder);
    }
    std::filesystem::create_directories(folder);
    return folder;
}
