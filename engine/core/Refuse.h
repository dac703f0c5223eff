#pragma once

#include "engine/core/Log.h"

#include <utility>

namespace engine {

// Game logic meets bad input (an id no row has, an amount out of range, a call out of turn) by
// logging it as an error and going on with a neutral value, never by throwing:
//   if (row == nullptr)
//       return engine::Refuse(false, "chapter {} has no row", chapter);
template <typename T, typename... Args>
T Refuse(T neutral, fmt::format_string<Args...> format, Args&&... args) {
    log::Error(format, std::forward<Args>(args)...);
    return neutral;
}

} // namespace engine
