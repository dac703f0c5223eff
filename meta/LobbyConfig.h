#pragma once

#include "config/lobby/ChapterTables.h"
#include "config/lobby/ItemTables.h"
#include "config/lobby/PlayerTables.h"
#include "config/lobby/TipTables.h"
#include "meta/LobbyTables.h"
#include "shell/SharedEnums.h"

namespace GameModule {

// The modules use the lobby tables' own records and enumerations.
using PropQuality = GameConfig::Enum::PropQuality;
using MessageTip = GameConfig::Enum::MessageTip;
using PropInfo = GameConfig::Struct::PropInfo;
using EquipmentGetParam = GameConfig::Struct::EquipmentGetParam;
using Others = GameConfig::Player::Others;
using Upgrade = GameConfig::Player::Upgrade;
using ChapterMain = GameConfig::Chapter::ChapterMain;

} // namespace GameModule
