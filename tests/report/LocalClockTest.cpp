// The page headers' local time: the zone's offset is kept between pages, and
// read again once the zone has changed its offset while a report is made.
#include "platform/report/QRLocalClock.h"

#include <gtest/gtest.h>

namespace {

QDateTime utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(LocalClock, FollowsTheZoneAcrossItsChangesOfOffset)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid()) << "no time zone data (Debian's tzdata)";
    QRLocalClock clock(berlin);
    // Moments in order through a run that crosses both changes of 2026: summer
    // time from 29 March 01:00 UTC, winter time from 25 October 01:00 UTC.
    struct Case {
        QDateTime moment;
        const char *local;
    };
    const Case cases[] = {
        {utc(3, 29, 0, 59), "2026-03-29 01:59"}, // winter time, +1
        {utc(3, 29, 1, 0), "2026-03-29 03:00"},  // summer time, +2
        {utc(3, 29, 1, 1), "2026-03-29 03:01"},    {utc(10, 25, 0, 59), "2026-10-25 02:59"},
        {utc(10, 25, 1, 0), "2026-10-25 02:00"}, // winter time again
        {utc(12, 19, 17, 33), "2026-12-19 18:33"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.local);
        const QDateTime local = clock.localAt(c.moment);
        EXPECT_EQ(local.toString("yyyy-MM-dd HH:mm"), c.local);
        EXPECT_EQ(local.offsetFromUtc(), berlin.offsetFromUtc(c.moment));
    }
}

TEST(LocalClock, AZoneWithoutChangesKeepsItsOffset)
{
    QRLocalClock clock(QTimeZone(3 * 3600)); // a fixed offset, as Moscow's
    EXPECT_EQ(clock.localAt(utc(3, 29, 1, 0)).toString("HH:mm"), "04:00");
    EXPECT_EQ(clock.localAt(utc(10, 25, 1, 0)).toString("HH:mm"), "04:00");
}

} // namespace
