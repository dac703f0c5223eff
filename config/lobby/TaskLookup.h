#pragma once

#include "shell/Tables.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace GameConfig {

// A local wall-clock date and time as the task tables write it.
struct ConfigDateTime {
    std::int32_t year = 1;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;

    // Seconds since 0001-01-01 00:00:00 on the same wall clock.
    std::int64_t Seconds() const;
    bool operator==(const ConfigDateTime&) const = default;
};

// Reads "yyyy-M-d", "yyyy/M/d" or "yyyy.M.d", optionally followed by " H:mm" or " H:mm:ss" (or "T"
// instead of the space), in ASCII digits whatever the device's locale; nullopt for anything else,
// a date that does not exist included.
std::optional<ConfigDateTime> ParseConfigDateTime(std::string_view text);

// Phase of a Time group at `now` (seconds as ConfigDateTime::Seconds): 0 before the start, -1 from
// the end on, 1 for a negative duration, else the number of whole durations since the start + 1.
std::int32_t TaskGroupPhase(std::int64_t start, std::int64_t end, std::int32_t durationHours,
                            std::int64_t now);

// The tasks of a group, in file order.
std::vector<const External::TaskDetailInfo*> GetGroupTasks(const Tables& tables, std::int32_t groupId);

} // namespace GameConfig
