#pragma once

#include "tools/checker/ContentWalk.h"

namespace ContentCheck {

// The rules the lobby code relies on beyond what the schema lists state: rows it names by id,
// consecutive numbering, complete equipment data, packs that do not contain themselves, and the
// rows of battle tables that lobby rows lead to.
void CheckLobby(Walker& walker);

} // namespace ContentCheck
