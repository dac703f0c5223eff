#pragma once

#include <string_view>

namespace engine {

// Logs the exception being handled at error level, naming `where`. Call only from a catch block.
void LogCurrentException(std::string_view where);

// Runs `call` at a callback boundary: whatever it throws is logged and swallowed so the frame goes on.
template <typename F> bool Guarded(std::string_view where, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        LogCurrentException(where);
        return false;
    }
}

} // namespace engine
