/*
 * Checks that a ReceiveState holds one of its three named values.
 */
#include "meta/TaskRecords.h"

namespace GameModule {

bool IsMember(ReceiveState state) {
    return state == ReceiveState::Received || state == ReceiveState::NotReceive ||
           state == ReceiveState::Receivable;
}

} // namespace GameModule
