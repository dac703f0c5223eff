#pragma once

#include <filesystem>

namespace engine {

// The per-user folder that holds saves and preferences: the platform's preference folder unless
// the command line chose another with --data-dir. Created when missing.
class DataFolder {
public:
    static void Set(const std::filesystem::path& path);
    static std::filesystem::path Path();
    // The platform's preference folder, the one used when none was chosen.
    static std::filesystem::path Default();
};

} // namespace engine
