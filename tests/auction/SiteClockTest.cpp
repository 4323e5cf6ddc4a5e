/*
 * Tests SiteClock and SiteRounding. SiteClock parses HTTP Date headers and narrows the range of
 * possible offsets between the site's clock and ours from the whole-second stamps in the site's
 * answers. SiteRounding keeps, per host in the settings file, which way the site rounds and when
 * that was learnt. The Site helper plays a server with a fixed offset and one-way delay, cutting
 * each stamp down to its second as a Date header does.
 */
#include "auction/SiteClock.h"
#include "auction/SiteRounding.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using velmoro::SiteClock;
using velmoro::SiteRounding;

namespace {

// The first parse case ties this to Fri, 15 Jan 2027 08:00:00 GMT.
constexpr qint64 Start = 1'800'000'000'000; // a whole second on both clocks

TEST(SiteClock, ReadsHttpDates)
{
    struct Case
    {
        const char* text;
        std::optional<qint64> ms;
    };
    // Weekday names are optional and month names are matched case-insensitively, GMT and UTC are
    // accepted, and a numeric zone, an impossible day, an hour of 25 or an unknown month gives
    // nullopt.
    const Case cases[] = {
        {"Fri, 15 Jan 2027 08:00:00 GMT", Start},
        {"fri, 15 jan 2027 08:00:07 GMT", Start + 7'000},
        {"15 Jan 2027 08:01:00 UTC", Start + 60'000},
        {"Fri, 15 Jan 2027 08:00:00 +0900", std::nullopt},
        {"Fri, 31 Feb 2027 08:00:00 GMT", std::nullopt},
        {"Fri, 15 Jan 2027 25:00:00 GMT", std::nullopt},
        {"Fri, 15 Foo 2027 08:00:00 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SiteClock::parseHttpDate(QString::fromLatin1(c.text)), c.ms);
    }
}

// A site whose clock runs offsetMs ahead of ours and answers oneWayMs after each request.
struct Site
{
    qint64 offsetMs;
    qint64 oneWayMs;
    void answer(SiteClock& clock, qint64 sentMs) const
    {
        // The site stamps its own time on arriving, then floors it to the second. With offset 2340
        // and one way 40, a request sent at Start+100 is stamped Start+2480, which becomes
        // Start+2000.
        const qint64 stamped = sentMs + oneWayMs + offsetMs;
        clock.note(sentMs, sentMs + 2 * oneWayMs, stamped - stamped % 1000);
    }
};

TEST(SiteClock, AnswersAtManyPhasesNarrowTheOffsetToTheRoundTrip)
{
    for (const Site site : {Site{0, 0}, Site{2'340, 40}, Site{-870, 150}}) {
        SCOPED_TRACE(testing::Message() << "offset " << site.offsetMs << " ms, one way " << site.oneWayMs << " ms");
        SiteClock clock;
        EXPECT_FALSE(clock.offset());
        site.answer(clock, Start + 100);
        ASSERT_TRUE(clock.offset());
        EXPECT_GE(clock.offset()->width(), 1000) << "one answer says the second only";
        // Sending 1037 ms apart shifts each request 37 ms further into the site's second, so the
        // floored stamps cut the offset range from many phases.
        for (int i = 1; i < 40; ++i)
            site.answer(clock, Start + i * 1'037);
        const auto offset = clock.offset();
        ASSERT_TRUE(offset);
        EXPECT_LE(offset->loMs, site.offsetMs);
        EXPECT_GE(offset->hiMs, site.offsetMs);
        // After 40 answers, the range may be no wider than the round trip plus 60 ms.
        EXPECT_LE(offset->width(), 2 * site.oneWayMs + 60);
    }
}

TEST(SiteClock, AClockThatWasSetStartsAfresh)
{
    SiteClock clock;
    const Site before{0, 20};
    for (int i = 0; i < 30; ++i)
        before.answer(clock, Start + i * 1'037);
    // Our clock was put back five seconds: every answer from now on contradicts the old ones.
    const Site after{5'000, 20};
    // Once the answers contradict the earlier range, the offset must recentre on 5000 and narrow
    // again within 200 ms, so the old answers cannot be holding it.
    for (int i = 30; i < 60; ++i)
        after.answer(clock, Start + i * 1'037);
    const auto offset = clock.offset();
    ASSERT_TRUE(offset);
    EXPECT_LE(offset->loMs, 5'000);
    EXPECT_GE(offset->hiMs, 5'000);
    EXPECT_LE(offset->width(), 200);
}

TEST(SiteRounding, IsKeptPerSiteHostWithWhenItWasLearntAndLearntAgainWhenItChanges)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("velmoro.ini"));
    const QDateTime first(QDate(2027, 1, 15), QTime(8, 0, 0));
    // Three days later, 2027/01/18 08:00:00, which is the time expected in the stored entry below.
    const QDateTime second = first.addDays(3);

    SiteRounding site(QStringLiteral("auctions.example"));
    site.load(settings);
    EXPECT_EQ(site.way(), SiteRounding::Way::Unknown);
    // learn returns true only when the stored way changes; repeating it or passing Unknown leaves
    // the entry and its time untouched.
    EXPECT_TRUE(site.learn(SiteRounding::Way::Down, first));
    EXPECT_FALSE(site.learn(SiteRounding::Way::Down, second)) << "the same lesson again changes nothing";
    EXPECT_FALSE(site.learn(SiteRounding::Way::Unknown, second));

    SiteRounding nextRun(QStringLiteral("auctions.example"));
    nextRun.load(settings);
    EXPECT_EQ(nextRun.way(), SiteRounding::Way::Down);
    EXPECT_EQ(nextRun.learntAt(), first);
    EXPECT_TRUE(nextRun.learn(SiteRounding::Way::Up, second));
    // The entry is stored under the host as "way,yyyy/MM/dd HH:mm:ss", and a new lesson also
    // replaces its time.
    EXPECT_EQ(velmoro::IniFile::getIniValue(SiteRounding::Section, QStringLiteral("auctions.example"), settings),
              QStringLiteral("up,2027/01/18 08:00:00"));

    SiteRounding otherHost(QStringLiteral("other.example"));
    otherHost.load(settings);
    EXPECT_EQ(otherHost.way(), SiteRounding::Way::Unknown);
}

TEST(SiteRounding, AnEntryThatCannotBeReadIsLearntAgain)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("velmoro.ini"));
    // An unknown word, a missing time, an unreadable time or a wrong separator each load as
    // Unknown with an invalid learnt time.
    for (const char* text : {"sideways,2027/01/15 08:00:00", "up", "up,yesterday", "down;2027/01/15 08:00:00"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(velmoro::IniFile::setIniValue(
            SiteRounding::Section, QStringLiteral("auctions.example"), QString::fromLatin1(text), settings));
        SiteRounding site(QStringLiteral("auctions.example"));
        site.load(settings);
        EXPECT_EQ(site.way(), SiteRounding::Way::Unknown);
        EXPECT_FALSE(site.learntAt().isValid());
    }
}

} // namespace
