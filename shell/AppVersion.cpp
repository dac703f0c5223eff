/*
 * Returns QUVARDE_VERSION as a view, which does not own the text.
 */
#include "shell/AppVersion.h"

namespace GameDefine {

std::string_view AppVersion() {
    return QUVARDE_VERSION;
}

} // namespace GameDefine
