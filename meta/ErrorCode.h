#pragma once

namespace GameModule {

// Results of the equipment operations; a refused request changes nothing and is not logged.
enum class ErrorCode : int {
    Success = 0,
    Equipment_Get_Has_Same_UID = 10001,
    Equipment_Consume_Has_Not_UID = 10002,
    Equipment_InfoDic_Has_Not_UID = 10003,
    Equipment_TakeOff_Has_Not_Pos = 10004,
    Equipment_Wear_Has_Same_Pos = 10005,
    Equipment_Dirty_Has_Same_UID = 10006,
    Equipment_Upgrade_Beyond_Limit = 10007,
    Equipment_Upgrade_Material_Limit = 10008,
    Equipment_Upgrade_GoldCoin_Limit = 10009,
    Equipment_Degraded_Level_Limit = 10010,
    Equipment_Disassemble_Quality_Limit = 10011,
    Equipment_Synthetic_Material_Limit = 10012,
    // Wearing a piece in a slot that is not its own.
    Equipment_Wear_Wrong_Pos = 10013,
    // Granting an id whose item row is no equipment (or that has no row).
    Equipment_Get_Not_Equipment = 10014,
    // Merging a base of the best quality, or a material list naming the base or a piece twice.
    Equipment_Synthetic_Refused = 10015,
};

} // namespace GameModule
