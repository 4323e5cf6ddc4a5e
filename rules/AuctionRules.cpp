/*
 * Makes the auction list's decisions that need no window: formatting and reading fixed-width local
 * time texts and yen amounts, judging a row's price state, choosing what the countdown does with
 * one row on each tick, and writing and reading the line-per-field texts of the fetch and bid
 * results. decideTick builds on priceState and isSettledForTick. The readers fall back to zero or
 * empty for any line that is missing or does not parse.
 */
#include "AuctionRules.h"

#include "auction/BidPageTests.h"
#include "auction/ItemInfo.h"
#include "common/StringHelpers.h"

namespace velmoro::AuctionRules {

QString timeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QDateTime timeOfText(const QString& text)
{
    // "yyyy/MM/dd HH:mm:ss": digits everywhere but the separators.
    static constexpr char Pattern[] = "dddd/dd/dd dd:dd:dd";
    // Anything but exactly 19 characters is rejected before any digit is read.
    if (text.size() != qsizetype(sizeof Pattern - 1))
        return QDateTime();
    int numbers[6] = {};
    int index = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (Pattern[i] != 'd') {
            if (c != char16_t(Pattern[i]))
                return QDateTime();
            // Each separator moves to the next number, so the six digit runs fill year, month,
            // day, hour, minute and second.
            ++index;
        } else if (c >= u'0' && c <= u'9') {
            numbers[index] = numbers[index] * 10 + (c - u'0');
        } else {
            return QDateTime();
        }
    }
    const QDate date(numbers[0], numbers[1], numbers[2]);
    const QTime time(numbers[3], numbers[4], numbers[5]);
    // QDate and QTime reject out-of-range parts such as month 13 or minute 60.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

QString formatYen(Currency amount)
{
    const qint64 raw = amount.raw();
    const bool negative = raw < 0;
    // Half a yen rounds away from zero, as the display format does.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    // Adding half the scale before the integer division rounds to the nearest yen; halves go away
    // from zero because the sign is applied afterwards.
    QString digits = QString::number((magnitude + Currency::Scale / 2) / Currency::Scale);
    // Commas go in from the right every three digits: "1234567" gets one at 4, then one at 1,
    // giving "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    // A negative amount that rounds to 0 shows as "0", not "-0".
    return negative && digits != u"0" ? u'-' + digits : digits;
}

bool isOwnBidder(const QString& bidders, const QString& loginId)
{
    // No bidders means not leading, without asking the page tests.
    return !bidders.isEmpty() && BidPageTests::isHighestBidder(bidders, loginId);
}

QString priceState(Currency price, Currency limit, const QString& bidders, const QString& loginId)
{
    // At the limit with nobody bidding, the row is still waiting. Price 1000 at limit 1000 with
    // bidders is Leading when the user is among them, else PriceOver.
    if (price < limit || (price == limit && bidders.isEmpty()))
        return State::Waiting;
    if (isOwnBidder(bidders, loginId))
        return State::Leading;
    return State::PriceOver;
}

bool isSettledForTick(const QString& state)
{
    return state == State::AwaitingFetch || state == State::Bidding || state == State::Won || state == State::Ended;
}

qint64 instantOfTimeText(const QString& text)
{
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // Uses the framework's parser, unlike timeOfText; an invalid text gives 0, which decideTick
    // treats as not fetched.
    return when.isValid() ? when.toMSecsSinceEpoch() : 0;
}

TickAction
decideTick(const RowFacts& row, const TickTime& now, const QString& loginId, const std::function<bool()>& groupFull)
{
    TickAction action;
    const QString& s = row.state;
    // The checks run in order and the first that applies decides: unfetched, settled, running,
    // then ended.
    if (s.isEmpty()) {
        action.kind = TickAction::FirstFetch;
        return action;
    }
    if (isSettledForTick(s))
        return action;
    if (row.endMs != 0 && row.endMs > now.nowMs()) {
        // This is the only place groupFull is called: a running, grouped row.
        if (!row.group.isEmpty() && groupFull()) {
            if (s != State::Leading && s != State::Unneeded)
                action.kind = TickAction::MarkUnneeded;
            return action;
        }
        // Bids once the end is within leadSeconds: an end 30 s away with leadSeconds 60 qualifies.
        // It also needs time left on the page, the Waiting state, a positive limit and a bid flag
        // of 0.
        if (row.endMs <= now.momentMs(row.leadSeconds) && row.remainingSeconds > 0 && s == State::Waiting
            && row.limit > Currency() && row.bidFlag == 0) {
            action.kind = TickAction::Bid;
            return action;
        }
        const QString byPrice = priceState(row.price, row.limit, row.bidders, loginId);
        if (byPrice != s) {
            action.kind = TickAction::ChangeState;
            action.newState = byPrice;
        }
        return action;
    }
    // Reached when the end has passed or endMs is still 0.
    action.kind = TickAction::Refetch;
    action.logGroupLimit = row.limit > Currency() && s == State::Unneeded;
    return action;
}

namespace {
Currency currencyOr0(const QString& text)
{
    // Text that does not parse reads as zero yen.
    return Currency::parse(text).value_or(Currency());
}

template <typename Int>
Int integerOr0(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Out-of-range values read as 0 rather than wrapping: "40000" gives 0 for qint16.
    if (!ok || n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(n);
}
} // namespace

QString latestInfoText(const ItemInfo& info)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("有") : QStringLiteral("無"); };
    const QDateTime endTime = info.computedEnd();
    const QString end = endTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    QStringList fields{info.auctionId,
                       info.title,
                       info.seller,
                       info.price.toString(),
                       info.highestBidders,
                       QString::number(info.quantity),
                       QString::number(info.bids),
                       info.startPrice.toString(),
                       info.bidUnit.toString(),
                       info.startTime,
                       info.endTime,
                       flag(info.autoExtension),
                       flag(info.reserveNotMet),
                       QString::number(info.remainingSeconds),
                       end,
                       // The end as an instant: the local time above repeats an hour where clocks go back.
                       QString::number(endTime.toMSecsSinceEpoch()),
                       // What the page itself showed, for the watch over the site's pages.
                       QString::number(info.pageStatus),
                       info.pageStatus ? info.missingFields().join(u',') : QString()};
    // A line break in a title or a name would shift every field after it.
    for (QString& field : fields)
        field = StringHelpers::replaceControlCharacters(field);
    return fields.join(QStringLiteral("\r\n"));
}

LatestInfo readLatestInfo(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Padding to fifteen makes a short text read as empty or zero fields; lines past the fifteenth
    // use value(), which gives an empty string past the end.
    while (lines.size() < 15)
        lines.append(QString());
    LatestInfo info;
    info.auctionId = lines.at(0);
    info.title = lines.at(1);
    info.seller = lines.at(2);
    info.price = currencyOr0(lines.at(3));
    info.bidders = lines.at(4);
    info.offered = integerOr0<qint16>(lines.at(5));
    info.bidCount = integerOr0<qint16>(lines.at(6));
    info.startPrice = currencyOr0(lines.at(7));
    info.bidUnit = currencyOr0(lines.at(8));
    info.startTime = lines.at(9);
    info.pageEndTime = lines.at(10);
    info.autoExtension = lines.at(11);
    info.reserve = lines.at(12);
    info.remainingSeconds = integerOr0<qint32>(lines.at(13));
    info.computedEndTime = lines.at(14);
    bool ok = false;
    const qint64 endMs = lines.value(15).trimmed().toLongLong(&ok);
    // A missing, unparsable or non-positive instant falls back to parsing the local end time.
    info.computedEndMs = ok && endMs > 0 ? endMs : instantOfTimeText(info.computedEndTime);
    info.pageStatus = lines.value(16).toInt();
    info.missingFields = lines.value(17).split(u',', Qt::SkipEmptyParts);
    return info;
}

std::optional<BidOutcome> readBidOutcome(const QString& text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() < 4)
        return std::nullopt;
    // Everything from the fourth line on is joined back, so the message may itself span lines.
    return BidOutcome{lines.at(0),
                      currencyOr0(lines.at(1)),
                      integerOr0<qint16>(lines.at(2)),
                      lines.mid(3).join(QStringLiteral("\r\n"))};
}

bool endMovedToLaterMinute(qint64 storedEndMs, qint64 fetchedEndMs)
{
    // Minutes of the epoch: every zone's minutes begin with them, and they never repeat.
    constexpr qint64 MinuteMs = 60 * 1000;
    // An end pinned to a tenth of a second and the same end to the whole second differ by less than
    // this, and may lie either side of a minute's start: that is no extension.
    constexpr qint64 SameEndMs = 2000;
    // A stored end 59.5 s into a minute and a fetched end 0.5 s into the next are 1000 ms apart,
    // below SameEndMs, so the end did not move; a fetched end 3 s into the next minute counts as
    // moved.
    return storedEndMs > 0 && fetchedEndMs - storedEndMs >= SameEndMs
        && fetchedEndMs / MinuteMs > storedEndMs / MinuteMs;
}

} // namespace velmoro::AuctionRules
