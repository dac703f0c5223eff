/*
 * Does calendar arithmetic on a single count of ticks. The civil helpers turn dates into day
 * numbers and back, FromCivil checks the parts before it builds ticks from them, and ToIso and
 * Parse carry a moment to text and back. Ticks hold local time, so elapsed seconds are taken after
 * removing the offset, while calendar days are compared without doing so. The free function Now
 * asks whichever clock is installed.
 */
#include "meta/DateTime.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace GameModule {

namespace {

constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31T23:59:59.9999999
// Offsets reach 14 hours to either side of UTC, so FromCivil accepts +14:00 and refuses +14:01.
constexpr int kMaxOffsetMinutes = 14 * 60;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Counts years from March, which puts the leap day at the very end: January and February
    // belong to the year before.
    year -= month <= 2;
    // Rounds down for negative years too: year -1 falls into era -1, where plain division would
    // give 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    // Day within the March-based year, 1 March being 0. With m months since March, (153 * m + 2) /
    // 5 gives the days before that month: 31 for April, 61 for May.
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Comes to -719162. Subtracting it turns days since 1970 into days since 0001-01-01, the origin of
// the ticks.
constexpr std::int64_t kYearOneDays = DaysFromCivil(1, 1, 1);

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Civil CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era. On
    // the last day, 146096, this is 145999 / 365 = 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so they get their year back here.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2), month, day};
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `count` digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A function-local static is built on first use, so the clock is there however early it is asked
// for.
std::unique_ptr<DateClock>& Installed() {
    static std::unique_ptr<DateClock> clock = std::make_unique<SystemDateClock>();
    return clock;
}

} // namespace

// Clamps instead of failing, which keeps every moment within the years 1 to 9999 and so within the
// four year digits that ToIso writes and Parse reads.
DateTime::DateTime(std::int64_t ticks, std::optional<int> offsetMinutes)
    : ticks_(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), offset_(offsetMinutes) {}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            std::optional<int> offsetMinutes) {
    // The month is tested before the day because DaysInMonth uses it as a table index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    if (offsetMinutes && (*offsetMinutes < -kMaxOffsetMinutes || *offsetMinutes > kMaxOffsetMinutes))
        return std::nullopt;
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kYearOneDays;
    const std::int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
    return DateTime(seconds * TicksPerSecond, offsetMinutes);
}

DateTime DateTime::AddSeconds(double seconds) const {
    const double delta = std::round(seconds * TicksPerSecond);
    // Written as a negation so that NaN ends up here as well. Both limits are compared as doubles
    // before the cast, since converting a double beyond the integer's range is undefined.
    if (!(delta > -static_cast<double>(ticks_)))
        return DateTime(0, offset_);
    if (delta >= static_cast<double>(kMaxTicks - ticks_))
        return DateTime(kMaxTicks, offset_);
    return DateTime(ticks_ + static_cast<std::int64_t>(delta), offset_);
}

std::string DateTime::ToIso() const {
    const Civil date = CivilFromDays(DayNumber() + kYearOneDays);
    const std::int64_t inDay = ticks_ % TicksPerDay;
    const std::int64_t seconds = inDay / TicksPerSecond;
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", date.year, date.month, date.day,
                                   seconds / 3600, seconds / 60 % 60, seconds % 60);
    if (const std::int64_t fraction = inDay % TicksPerSecond; fraction != 0) {
        std::string digits = fmt::format("{:07}", fraction);
        // Half a second is 5000000 and becomes ".5". The fraction is not 0 here, so a digit other
        // than '0' is found.
        digits.erase(digits.find_last_not_of('0') + 1);
        text += '.' + digits;
    }
    if (offset_) {
        // Works on the absolute value and writes the sign apart: -30 minutes gives "-00:30", where
        // dividing the signed value would lose the minus in the hour.
        const int minutes = *offset_ < 0 ? -*offset_ : *offset_;
        text += fmt::format("{}{:02}:{:02}", *offset_ < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    // The digit checks come first: once the second has been read the text has at least 19
    // characters, so the separators can be indexed.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
        text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    std::size_t pos = 19;
    std::int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t digits = 0;
        for (++pos; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits) {
            // An eighth digit would be finer than one tick, so it refuses the text instead of
            // being rounded away.
            if (digits == 7)
                return std::nullopt;
            fraction = fraction * 10 + (text[pos] - '0');
        }
        if (digits == 0)
            return std::nullopt;
        // Scales the digits to ticks: ".25" is read as 25 and becomes 2500000.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    std::optional<int> offset;
    if (pos < text.size() && text[pos] == 'Z') {
        offset = 0;
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const auto offsetHours = Digits(text, pos + 1, 2);
        const auto offsetMinutes = Digits(text, pos + 4, 2);
        if (!offsetHours || !offsetMinutes || text[pos + 3] != ':' || *offsetMinutes > 59)
            return std::nullopt;
        offset = (*offsetHours * 60 + *offsetMinutes) * (text[pos] == '-' ? -1 : 1);
        pos += 6;
    }
    // Leftover characters refuse the whole text, even a single trailing space.
    if (pos != text.size())
        return std::nullopt;
    // Calendar limits and the offset range are checked here, so 30 February or an offset of +15:00
    // fails although its digits were read.
    auto whole = FromCivil(*year, *month, *day, *hour, *minute, *second, offset);
    if (!whole)
        return std::nullopt;
    return DateTime(whole->Ticks() + fraction, offset);
}

std::int64_t DateTime::UtcTicks() const {
    // Local time minus offset is UTC: 12:00 at +02:00 is 10:00.
    return ticks_ - static_cast<std::int64_t>(offset_.value_or(0)) * 60 * TicksPerSecond;
}

double SecondsBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(to.UtcTicks() - from.UtcTicks()) / DateTime::TicksPerSecond;
}

std::int64_t DaysBetween(const DateTime& from, const DateTime& to) {
    return to.DayNumber() - from.DayNumber();
}

DateTime SystemDateClock::Now() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1'000'000'000);
    std::tm local{};
    // Asks for the offset in force at this very moment, so summer time is included.
    localtime_r(&seconds, &local);
    const long offsetSeconds = local.tm_gmtoff;
    // A tick is 100 nanoseconds, hence the division. The offset is added so that the ticks read as
    // local time, and stored in minutes so that UtcTicks can take it off again.
    return DateTime(DateTime::UnixEpochTicks + sinceEpoch / 100 + offsetSeconds * DateTime::TicksPerSecond,
                    static_cast<int>(offsetSeconds / 60));
}

DateClock& Clock() {
    return *Installed();
}

DateTime Now() {
    return Installed()->Now();
}

void SetClock(std::unique_ptr<DateClock> clock) {
    Installed() = clock ? std::move(clock) : std::make_unique<SystemDateClock>();
}

} // namespace GameModule
