/*
 * Turns Unix seconds into a local date and time and prints them. Both text functions go through
 * GetDateTime and fall back to one localised word when it returns nothing, so the range checks
 * live in a single place.
 */
#include "ui/dialogs/UnixTimeUtil.h"

#include "shell/LocalizationMgr.h"

#include <ctime>

namespace {

using GameModule::DateTime;

// 0001-01-01 and 10000-01-01 in Unix seconds.
constexpr std::int64_t kFirstSecond = -62'135'596'800;
constexpr std::int64_t kPastLastSecond = 253'402'300'800;

std::string Unknown() {
    return LocalizationMgr::Instance().GetText("未知", GameConfig::Enum::TextSheet::UI);
}

} // namespace

DateTime UnixTimeUtil::GetLocalStartTime() {
    // Second 0 lies far inside both range checks whatever the zone offset, so neither can empty
    // the result here.
    return *GetDateTime(0);
}

std::optional<DateTime> UnixTimeUtil::GetDateTime(std::int64_t timeStamp) {
    // The local offset of the stamp's own moment, so summer time shows as the clock then read.
    const std::time_t seconds = static_cast<std::time_t>(timeStamp);
    std::tm local{};
    if (timeStamp < kFirstSecond || timeStamp >= kPastLastSecond ||
        localtime_r(&seconds, &local) == nullptr) {
        return std::nullopt;
    }
    const std::int64_t localSeconds = timeStamp + local.tm_gmtoff;
    // Checked again because the offset can push a stamp near either end of the range across it.
    if (localSeconds < kFirstSecond || localSeconds >= kPastLastSecond) {
        return std::nullopt;
    }
    // With an offset of 3600, stamp 0 becomes 3600 local seconds and 60 offset minutes.
    return DateTime(DateTime::UnixEpochTicks + localSeconds * DateTime::TicksPerSecond,
                    static_cast<int>(local.tm_gmtoff / 60));
}

std::string UnixTimeUtil::ShortDate(std::int64_t timeStamp) {
    const auto moment = GetDateTime(timeStamp);
    return moment ? moment->ToIso().substr(0, 10) : Unknown();
}

std::string UnixTimeUtil::GeneralDateTime(std::int64_t timeStamp) {
    const auto moment = GetDateTime(timeStamp);
    if (!moment) {
        return Unknown();
    }
    const std::string iso = moment->ToIso();
    // Ten date characters, one separator skipped, then five for hours and minutes.
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}
