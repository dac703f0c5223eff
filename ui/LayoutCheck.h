#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The layout binding check over the shipped templates under `assetsRoot`: every interface layout is
// bound by some class, and every class's bindings resolve in the layout it binds. One line per
// fault; empty when all is well. The layouts are built in the main scene and destroyed again.
std::vector<std::string> CheckLayoutBindings(const std::filesystem::path& assetsRoot);

// Every text a shipped interface layout localises has a row in its sheet; a key without a row shows
// as it stands, in simplified Chinese, whatever the language. One line per fault. Needs the text
// tables and an active localisation; the language is English while it looks and is restored after.
std::vector<std::string> CheckLayoutTexts(const std::filesystem::path& assetsRoot);
