#pragma once

#include <string_view>

// Asset names from data stay inside the assets folder: not empty, not absolute, no "..", no
// backslash or drive colon.
bool IsSafeAssetName(std::string_view name);
