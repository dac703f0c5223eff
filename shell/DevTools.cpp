/*
 * Holds one process-wide switch, off until SetEnabled turns it on.
 */
#include "shell/DevTools.h"

namespace DevTools {

namespace {
bool enabled = false;
}

bool Enabled() {
    return enabled;
}

void SetEnabled(bool value) {
    enabled = value;
}

} // namespace DevTools
