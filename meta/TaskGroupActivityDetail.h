#pragma once

#include "meta/TaskModule.h"

namespace GameModule {

// The seven-day event: one window counted from the player's own start, its task list filled once,
// days that open one after another, and points that add up over the whole event.
class TaskGroupActivityDetail final : public TaskGroupDetail {
public:
    using TaskGroupDetail::TaskGroupDetail;

    bool CheckGroupState() override;
    void ResetTaskList() override;
    // Counts the tasks of the open days and the points bar.
    void UpdateValue() override;

    // Day rows are in file order; a day opens strictly after its hours have passed.
    bool IsDayOpen(int dayIndex) const;
};

} // namespace GameModule
