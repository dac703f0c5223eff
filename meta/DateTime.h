#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace GameModule {

// A local wall-clock moment in 100-nanosecond ticks since 0001-01-01T00:00:00. A moment read from
// the clock carries its offset from UTC; the minimum moment carries none.
class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    // Ticks from year 1 to the Unix epoch.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // The minimum moment.
    DateTime() = default;
    DateTime(std::int64_t ticks, std::optional<int> offsetMinutes);
    // Nullopt when a part is out of range.
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour, int minute, int second,
                                             std::optional<int> offsetMinutes);

    static DateTime MinValue() { return {}; }
    bool IsMin() const { return ticks_ == 0; }

    std::int64_t Ticks() const { return ticks_; }
    // The same moment on the UTC clock; a moment without an offset counts as UTC.
    std::int64_t UtcTicks() const;
    std::optional<int> OffsetMinutes() const { return offset_; }
    // Whole days since 0001-01-01 of the calendar date.
    std::int64_t DayNumber() const { return ticks_ / TicksPerDay; }
    DateTime AddSeconds(double seconds) const;

    // "yyyy-MM-ddTHH:mm:ss", then the fraction without trailing zeros and "+HH:MM" when it has an offset.
    std::string ToIso() const;
    // Reads what ToIso writes; "Z" counts as offset 0. Nullopt for anything else.
    static std::optional<DateTime> Parse(std::string_view text);

    bool operator==(const DateTime&) const = default;

private:
    std::int64_t ticks_ = 0;
    std::optional<int> offset_;
};

// Seconds elapsed from `from` to `to`, on UTC: a change of the local offset (summer time, travel)
// between the two moments is no time passing.
double SecondsBetween(const DateTime& from, const DateTime& to);
// Whole calendar days from `from`'s local date to `to`'s local date, time of day ignored.
std::int64_t DaysBetween(const DateTime& from, const DateTime& to);

// Where the modules read "now" from; tests install FakeDateClock.
class DateClock {
public:
    virtual ~DateClock() = default;
    virtual DateTime Now() = 0;
};

class SystemDateClock final : public DateClock {
public:
    DateTime Now() override;
};

class FakeDateClock final : public DateClock {
public:
    explicit FakeDateClock(DateTime now) : now_(now) {}
    DateTime Now() override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }

private:
    DateTime now_;
};

// The clock in use; the system clock until another is installed.
DateClock& Clock();
DateTime Now();
// Installs `clock`; null goes back to the system clock.
void SetClock(std::unique_ptr<DateClock> clock);

} // namespace GameModule
