/*
 * Pins down calendar arithmetic, the text forms and the binary form of a local moment, with
 * expected values written out by hand rather than computed. A moment holds local clock time and no
 * offset, so the round-trip and binary calls take the offset in seconds as an argument. Writing
 * and reading under one offset gives the moment back, and reading under another shifts the clock
 * but not the instant. Parsers answer malformed text with nullopt.
 */
#include "services/Clock.h"
#include "services/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Tandry;

TEST(DateTime, PartsSurviveTheCalendarArithmetic) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // The cases sit on calendar edges: the first and last years, 29 February in 2000 (a century
    // divisible by 400, so a leap year), and 1 March 2100, which follows 28 February because 2100
    // is not one.
    for (const Case c : {Case{1, 1, 1, 0, 0, 0}, Case{1970, 1, 1, 0, 0, 0}, Case{2000, 2, 29, 12, 30, 45},
                         Case{2021, 3, 7, 18, 5, 9}, Case{2100, 3, 1, 23, 59, 59}, Case{9999, 12, 31, 23, 59, 59}}) {
        const DateTime moment = DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(moment.year(), c.year);
        EXPECT_EQ(moment.month(), c.month);
        EXPECT_EQ(moment.day(), c.day);
        EXPECT_EQ(moment.hour(), c.hour);
        EXPECT_EQ(moment.minute(), c.minute);
        EXPECT_EQ(moment.second(), c.second);
    }
    // Ticks are 100 ns steps from 0001-01-01: 737,855 days times 864,000,000,000 ticks a day.
    EXPECT_EQ(DateTime::FromParts(2021, 3, 7).ticks(), 637'506'720'000'000'000);
    EXPECT_EQ(DateTime::FromParts(2021, 2, 28).AddDays(1), DateTime::FromParts(2021, 3, 1));
    EXPECT_EQ(DateTime::FromParts(2021, 3, 7, 18, 5, 9).Date(), DateTime::FromParts(2021, 3, 7));
}

TEST(DateTime, InvariantTextIsMonthDayYearAndTwentyFourHourTime) {
    const DateTime moment = DateTime::FromParts(2021, 3, 7, 18, 5, 9);
    EXPECT_EQ(FormatInvariant(moment), "03/07/2021 18:05:09");
    EXPECT_EQ(ParseInvariant("03/07/2021 18:05:09"), moment);
    EXPECT_EQ(FormatInvariant(DateTime::FromParts(1999, 12, 31, 0, 0, 0)), "12/31/1999 00:00:00");
    // Fields must have their full width and nothing may follow the seconds: a missing leading
    // zero, a trailing space or a date alone is refused. Ranges are checked against the real
    // calendar, so 30 February and hour 24 fail too instead of rolling over.
    for (const char* bad : {"", "3/7/2021 18:05:09", "13/01/2021 00:00:00", "02/30/2021 00:00:00",
                            "03/07/2021 24:00:00", "03/07/2021 18:05:09 ", "03/07/2021"}) {
        EXPECT_EQ(ParseInvariant(bad), std::nullopt) << bad;
    }
}

TEST(DateTime, RoundTripTextKeepsTheLocalMoment) {
    const DateTime moment = DateTime::FromParts(2021, 3, 7, 18, 5, 9);
    EXPECT_EQ(FormatRoundTrip(moment, 3600), "2021-03-07T18:05:09+01:00");
    EXPECT_EQ(FormatRoundTrip(moment, -(5 * 3600 + 30 * 60)), "2021-03-07T18:05:09-05:30");
    // Read where it was written, each text is the moment it shows.
    const std::pair<const char*, std::int64_t> written[] = {{"2021-03-07T18:05:09+01:00", 3600},
                                                            {"2021-03-07T18:05:09.1234567-05:00", -5 * 3600},
                                                            {"2021-03-07T18:05:09Z", 0},
                                                            {"2021-03-07T18:05:09", 7200}};
    // The fraction .1234567 is accepted, yet the result equals the whole second. Text without an
    // offset is taken as local time wherever it is read, here at 7200.
    for (const auto& [text, offset] : written) {
        EXPECT_EQ(ParseRoundTrip(text, offset), moment) << text;
    }
    for (const char* bad : {"2021-03-07 18:05:09", "2021-03-07T18:05:09+01", "2021-03-07T18:05:09+24:00",
                            "2021-03-07T18:05:09+01:00 "}) {
        EXPECT_EQ(ParseRoundTrip(bad, 0), std::nullopt) << bad;
    }
    EXPECT_EQ(ParseRoundTrip("0001-01-01T00:00:00", 0), DateTime::MinValue());
}

// The written offset is taken off and the reader's is added: 18:05:09+01:00 is 17:05:09 universal,
// which is 20:05:09 at +03:00 and 12:05:09 at -05:00.
TEST(DateTime, RoundTripTextIsTheSameInstantUnderAnotherOffset) {
    struct Case {
        const char* text;
        std::int64_t readAt;
        DateTime local;
    };
    const Case cases[] = {
        // Written in Berlin (+01:00), read in Moscow (+03:00): two hours later on the clock.
        {"2021-03-07T18:05:09+01:00", 3 * 3600, DateTime::FromParts(2021, 3, 7, 20, 5, 9)},
        {"2021-03-07T18:05:09+01:00", -5 * 3600, DateTime::FromParts(2021, 3, 7, 12, 5, 9)},
        // Across midnight, so that the calendar day changes too.
        {"2021-03-07T23:30:00+00:00", 5 * 3600 + 30 * 60, DateTime::FromParts(2021, 3, 8, 5, 0, 0)},
        {"2021-03-07T18:05:09Z", -(9 * 3600 + 30 * 60), DateTime::FromParts(2021, 3, 7, 8, 35, 9)},
        // The never-set value stays the never-set value.
        {"0001-01-01T00:00:00+01:00", -8 * 3600, DateTime::MinValue()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRoundTrip(c.text, c.readAt), c.local) << c.text << " at " << c.readAt;
    }
    // One hour into the calendar at +02:00 is an hour before its start in universal time, which
    // has no ticks. Only the exact start of the calendar is exempt, as the never-set value.
    EXPECT_EQ(ParseRoundTrip("0001-01-01T01:00:00+02:00", 0), std::nullopt);
}

TEST(DateTime, LocalBinaryFormIsUniversalTicksWithTheTopBitSet) {
    const DateTime local = DateTime::FromParts(2021, 3, 7, 18, 5, 9);
    // Local ticks 637,507,371,090,000,000 less one hour (36,000,000,000) give the universal ticks;
    // setting the top bit then adds -2^63, which makes the number negative.
    EXPECT_EQ(ToBinaryLocal(local, 3600), -8'585'864'701'764'775'808);
    EXPECT_EQ(ToBinaryText(local, 3600), "-8585864701764775808");
    EXPECT_EQ(FromBinaryText("-8585864701764775808", 3600), local);
    // Read where the clock is two hours ahead, the same instant is an hour later.
    EXPECT_EQ(FromBinaryText("-8585864701764775808", 7200), local.AddSeconds(3600));

    // Just after the start of the calendar, east of Greenwich, universal time is below zero.
    EXPECT_EQ(ToBinaryLocal(DateTime::MinValue(), 3600), -4'611'686'054'427'387'904);
    // Universal ticks here are -36,000,000,000. 2^62 is added before the top bit is set, giving
    // -2^62 - 36,000,000,000, and reading has to undo that step to reach the start again.
    EXPECT_EQ(FromBinary(-4'611'686'054'427'387'904, 3600), DateTime::MinValue());

    // The last text is all digits but exceeds 64 bits, so it must be refused rather than wrapped.
    for (const char* bad : {"", "soon", "12x", "99999999999999999999"}) {
        EXPECT_EQ(FromBinaryText(bad, 0), std::nullopt) << bad;
    }
}

// Time moves only when the test advances it. An hour from 23:00 carries into 8 March, three days
// more reach the 11th, and the offset stays put.
TEST(ManualClock, StandsWhereItIsPut) {
    ManualClock clock(DateTime::FromParts(2021, 3, 7, 23, 0, 0), 3600);
    clock.AdvanceSeconds(3600);
    EXPECT_EQ(clock.LocalNow(), DateTime::FromParts(2021, 3, 8, 0, 0, 0));
    clock.AdvanceDays(3);
    EXPECT_EQ(clock.LocalNow().day(), 11);
    EXPECT_EQ(clock.UtcOffsetSeconds(), 3600);
}

}  // namespace
