/*
 * Checks DateTime, a civil date and time with an optional offset, and the two ways to measure
 * between moments. DaysBetween compares the local calendar dates, while SecondsBetween first
 * brings both moments to UTC, so the two can disagree around midnight or a change of offset.
 */
#include "meta/DateTime.h"

#include <gtest/gtest.h>

#include <string>

using GameModule::DateTime;

namespace {

// The fraction holds up to seven digits, and the offset comes back as it was read, its absence
// included. A Z reads as an offset of 0, which is not the same as having none.
TEST(DateTimeTest, IsoTextRoundTrips) {
    const std::string cases[] = {
        "0001-01-01T00:00:00",
        "2026-12-27T18:01:45+01:00",
        "2024-02-29T23:59:59.1234567-05:30",
        "2026-01-01T00:00:00.5+00:00",
        "9999-12-31T23:59:59.9999999+14:00",
    };
    for (const std::string& text : cases) {
        const auto parsed = DateTime::Parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->ToIso(), text);
    }
    EXPECT_EQ(DateTime::MinValue().ToIso(), "0001-01-01T00:00:00");
    EXPECT_TRUE(DateTime::Parse("0001-01-01T00:00:00")->IsMin());
    EXPECT_EQ(DateTime::Parse("2026-03-01T08:00:00Z")->OffsetMinutes(), 0);
}

// Among these are a leap day in a year without one, hour 24, a point with no digits, an eighth
// fraction digit, an offset without its colon, text after the end and year 0.
TEST(DateTimeTest, MalformedTextIsRefused) {
    const char* cases[] = {"",
                           "2026-12-27",
                           "2026-12-27 18:01:45",
                           "2026-13-01T00:00:00",
                           "2025-02-29T00:00:00",
                           "2026-12-27T24:00:00",
                           "2026-12-27T18:01:45.",
                           "2026-12-27T18:01:45.12345678",
                           "2026-12-27T18:01:45+0100",
                           "2026-12-27T18:01:45+01:00x",
                           "0000-01-01T00:00:00"};
    for (const char* text : cases)
        EXPECT_FALSE(DateTime::Parse(text)) << text;
}

// Two seconds across midnight are one day, and the count is negative when the second date is
// earlier.
TEST(DateTimeTest, DaysCountCalendarDatesNotHours) {
    const auto late = *DateTime::FromCivil(2026, 12, 31, 23, 59, 59, 60);
    const auto early = *DateTime::FromCivil(2027, 1, 1, 0, 0, 1, 60);
    EXPECT_EQ(GameModule::DaysBetween(late, early), 1);
    EXPECT_DOUBLE_EQ(GameModule::SecondsBetween(late, early), 2.0);
    EXPECT_EQ(GameModule::DaysBetween(early, late), -1);
    EXPECT_EQ(GameModule::DaysBetween(late, late.AddSeconds(3 * 86400.0)), 3);
    EXPECT_EQ(late.AddSeconds(1.5).ToIso(), "2027-01-01T00:00:00.5+01:00");
    // Going below the first moment stops at it instead of wrapping around.
    EXPECT_TRUE(DateTime::MinValue().AddSeconds(-10).IsMin());
}

// In the first case 02:59 at +02:00 is 00:59 UTC and 02:00 at +01:00 is 01:00 UTC, hence 60
// seconds although the local clock went back.
TEST(DateTimeTest, ElapsedTimeIsOnUtcWhateverTheOffsets) {
    const struct {
        DateTime from, to;
        double seconds;
    } cases[] = {
        // The end of summer time: 02:59 at +02:00 to 02:00 at +01:00.
        {*DateTime::FromCivil(2026, 10, 25, 2, 59, 0, 120), *DateTime::FromCivil(2026, 10, 25, 2, 0, 0, 60),
         60.0},
        // Its start: 01:59 at +01:00 to 03:00 at +02:00.
        {*DateTime::FromCivil(2027, 3, 28, 1, 59, 0, 60), *DateTime::FromCivil(2027, 3, 28, 3, 0, 0, 120),
         60.0},
        // A moment without an offset counts as UTC.
        {*DateTime::FromCivil(2026, 1, 1, 0, 0, 0, std::nullopt),
         *DateTime::FromCivil(2026, 1, 1, 1, 0, 0, 60), 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GameModule::SecondsBetween(c.from, c.to), c.seconds) << c.from.ToIso();
    // Calendar days stay on the local dates.
    EXPECT_EQ(GameModule::DaysBetween(*DateTime::FromCivil(2026, 12, 31, 23, 30, 0, 60),
                                      *DateTime::FromCivil(2026, 12, 31, 23, 40, 0, -60)),
              0);
}

TEST(DateTimeTest, SystemClockCarriesAnOffset) {
    const DateTime now = GameModule::SystemDateClock().Now();
    EXPECT_TRUE(now.OffsetMinutes().has_value());
    EXPECT_GT(now.Ticks(), DateTime::FromCivil(2020, 1, 1, 0, 0, 0, 0)->Ticks());
}

} // namespace
