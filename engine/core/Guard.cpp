/*
 * Rethrows the exception being handled to learn its type, then logs it; with none being handled,
 * the rethrow ends the program.
 */
#include "engine/core/Guard.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine {

void LogCurrentException(std::string_view where) {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error("{} failed: {}", where, e.what());
    } catch (...) {
        log::Error("{} failed: unknown exception", where);
    }
}

} // namespace engine
