#pragma once

#include "meta/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

// Unix-second time stamps as local moments and texts.
class UnixTimeUtil {
public:
    // The Unix epoch on the local clock.
    static GameModule::DateTime GetLocalStartTime();
    // The local moment of the stamp; none when it lies outside the years 1 to 9999.
    static std::optional<GameModule::DateTime> GetDateTime(std::int64_t timeStamp);
    // "yyyy-MM-dd", or the localised "unknown" for a stamp out of range.
    static std::string ShortDate(std::int64_t timeStamp);
    // "yyyy-MM-dd HH:mm", or the localised "unknown".
    static std::string GeneralDateTime(std::int64_t timeStamp);
};
