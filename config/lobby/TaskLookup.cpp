/*
 * Reads the dates of the task tables, turns them into seconds on one wall clock, and works out
 * which phase a timed group is in. ParseConfigDateTime checks the fields, Seconds converts them,
 * and TaskGroupPhase compares the resulting numbers. GetGroupTasks stands apart and collects a
 * group's rows.
 */
#include "config/lobby/TaskLookup.h"
#include "config/lobby/TaskTables.h"

#include <array>

namespace GameConfig {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

bool IsLeap(std::int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int32_t DaysInMonth(std::int32_t year, std::int32_t month) {
    static constexpr std::array<std::int32_t, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must already be within 1 to 12.
    return month == 2 && IsLeap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Reads 1 to `maxDigits` ASCII digits.
std::optional<std::int32_t> ReadNumber(std::string_view& text, std::size_t maxDigits) {
    std::size_t length = 0;
    std::int32_t value = 0;
    // `text` moves on only when a digit was read. Digits past the limit stay in it for the next
    // check to refuse, and the callers' limits of 4 and 2 keep the value far from overflow.
    while (length < text.size() && length < maxDigits && text[length] >= '0' && text[length] <= '9') {
        value = value * 10 + (text[length] - '0');
        ++length;
    }
    if (length == 0) {
        return std::nullopt;
    }
    text.remove_prefix(length);
    return value;
}

bool ReadChar(std::string_view& text, char expected) {
    if (text.empty() || text.front() != expected) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

} // namespace

std::int64_t ConfigDateTime::Seconds() const {
    // Days before the year, then before the month, then before the day.
    std::int64_t y = year - 1;
    // A leap day counts once its year is over: for 0005-01-01, y is 4, giving 4 x 365 + 1 = 1461
    // days.
    std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (std::int32_t m = 1; m < month; ++m) {
        days += DaysInMonth(year, m);
    }
    days += day - 1;
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::optional<ConfigDateTime> ParseConfigDateTime(std::string_view text) {
    ConfigDateTime result;
    auto year = ReadNumber(text, 4);
    if (!year || text.empty()) {
        return std::nullopt;
    }
    char separator = text.front();
    if (separator != '-' && separator != '/' && separator != '.') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    auto month = ReadNumber(text, 2);
    // The second separator must equal the first, so "2024-1/5" is refused.
    if (!month || !ReadChar(text, separator)) {
        return std::nullopt;
    }
    auto day = ReadNumber(text, 2);
    if (!day) {
        return std::nullopt;
    }
    result.year = *year;
    result.month = *month;
    result.day = *day;
    if (!text.empty()) {
        // ReadChar consumes nothing on a mismatch, which lets the space and the T be tried in
        // turn.
        if (!ReadChar(text, ' ') && !ReadChar(text, 'T')) {
            return std::nullopt;
        }
        auto hour = ReadNumber(text, 2);
        if (!hour || !ReadChar(text, ':')) {
            return std::nullopt;
        }
        auto minute = ReadNumber(text, 2);
        if (!minute) {
            return std::nullopt;
        }
        result.hour = *hour;
        result.minute = *minute;
        // Seconds are optional, but a second colon must be followed by a number.
        if (ReadChar(text, ':')) {
            auto second = ReadNumber(text, 2);
            if (!second) {
                return std::nullopt;
            }
            result.second = *second;
        }
        if (!text.empty()) {
            return std::nullopt;
        }
    }
    // The month is tested before DaysInMonth uses it as an index. The time fields need no lower
    // limit, as ReadNumber takes no sign.
    if (result.year < 1 || result.month < 1 || result.month > 12 || result.day < 1 ||
        result.day > DaysInMonth(result.year, result.month) || result.hour > 23 || result.minute > 59 ||
        result.second > 59) {
        return std::nullopt;
    }
    return result;
}

std::int32_t TaskGroupPhase(std::int64_t start, std::int64_t end, std::int32_t durationHours,
                            std::int64_t now) {
    if (now < start) {
        return 0;
    }
    if (now >= end) {
        return -1;
    }
    // A phase of no length would never end, so it counts like a negative duration: one phase.
    if (durationHours <= 0) {
        return 1;
    }
    // With 24 hours, 86399 seconds after the start is still phase 1 and 86400 is phase 2.
    return static_cast<std::int32_t>((now - start) / (std::int64_t{durationHours} * 3600) + 1);
}

std::vector<const External::TaskDetailInfo*> GetGroupTasks(const Tables& tables, std::int32_t groupId) {
    std::vector<const External::TaskDetailInfo*> tasks;
    for (const auto* task : tables.TbTaskDetailInfo().DataList()) {
        if (task->GroupId == groupId) {
            tasks.push_back(task);
        }
    }
    return tasks;
}

} // namespace GameConfig
