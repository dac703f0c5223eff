#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The layout binding check over the shipped templates under `assetsRoot`: every interface layout is
// bound by some class, and every class's bindings resolve in the layout it binds. One line per
// fault; empty when all is well. The layouts are built in the main scene and destroyed again.
std::vector<std::string> CheckLayoutBindings(const std::filesystem::path& assetsRoot);
