#pragma once

#include "shell/Tables.h"
#include "support/ConfigTables.h"

namespace LobbyTest {

using GameConfig::Json;

using TestTables::LoadTablesWith;
using TestTables::ReadError;
using TestTables::ReadRow;
using TestTables::ShippedRow;
using TestTables::TablesWith;

} // namespace LobbyTest
