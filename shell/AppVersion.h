#pragma once

#include <string_view>

namespace GameDefine {

// The application's version text, written with every local save.
std::string_view AppVersion();

} // namespace GameDefine
