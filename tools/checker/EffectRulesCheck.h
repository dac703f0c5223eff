#pragma once

#include "tools/checker/ContentWalk.h"

namespace ContentCheck {

// What the effect and buff rules cannot do with a row: an effect given configured parameters loses
// the run-time target, hit or bullet its kind acts on, and a buff id that allows no overlay is
// taken once and then refused for the rest of the battle; a leap or dash over no time is refused; a
// bullet with MaxEffectTimes 0 never hits; a modification's split of Value 0 or less makes plain pieces.
void CheckEffectRules(Walker& walker);

} // namespace ContentCheck
