/*
 * Narrows the interval holding the site's clock less ours by intersecting the interval each dated
 * answer allows; an answer that contradicts the rest restarts from that answer alone.
 * parseHttpDate turns a Date header into the milliseconds note expects.
 */
#include "SiteClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace velmoro {

namespace {
constexpr qint64 SecondMs = 1000;
}

void SiteClock::note(qint64 sentMs, qint64 receivedMs, qint64 dateMs)
{
    if (receivedMs < sentMs)
        return;
    // The site stamped its answer at some instant of [sent, received] with the second it was in.
    const Offset answer{dateMs - receivedMs, dateMs + SecondMs - sentMs};
    m_answers.append(answer);
    // An empty intersection means a clock jumped; the older answers are dropped, not the newest.
    if (!intersect(m_answers))
        m_answers = {answer};
    // Trimming after the append keeps at most KeptAnswers.
    if (m_answers.size() > KeptAnswers)
        m_answers.removeFirst();
}

std::optional<SiteClock::Offset> SiteClock::offset() const
{
    return intersect(m_answers);
}

std::optional<SiteClock::Offset> SiteClock::intersect(const QList<Offset>& answers)
{
    if (answers.isEmpty())
        return std::nullopt;
    Offset both = answers.front();
    for (const Offset& answer : answers) {
        both.loMs = std::max(both.loMs, answer.loMs);
        both.hiMs = std::min(both.hiMs, answer.hiMs);
    }
    // Lows only rise and highs only fall, so a crossing means no offset fits every answer.
    if (both.loMs > both.hiMs)
        return std::nullopt;
    return both;
}

std::optional<qint64> SiteClock::parseHttpDate(QStringView text)
{
    // The weekday is redundant; what follows is "dd Mon yyyy hh:mm:ss GMT".
    if (const qsizetype comma = text.indexOf(u','); comma >= 0)
        text = text.mid(comma + 1);
    const auto parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    // After the weekday, "06 Nov 1994 08:49:37 GMT" must split into exactly day, month, year, time
    // and zone.
    if (parts.size() != 5 || (parts[4] != u"GMT" && parts[4] != u"UTC"))
        return std::nullopt;
    static constexpr const char16_t* Months[]
        = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    const auto month = std::find_if(std::begin(Months), std::end(Months), [&](const char16_t* name) {
        return parts[1].compare(QStringView(name), Qt::CaseInsensitive) == 0;
    });
    bool dayOk = false;
    bool yearOk = false;
    const int day = parts[0].toInt(&dayOk);
    const int year = parts[2].toInt(&yearOk);
    const QTime time = QTime::fromString(parts[3].toString(), QStringLiteral("HH:mm:ss"));
    if (month == std::end(Months) || !dayOk || !yearOk || !time.isValid())
        return std::nullopt;
    const QDate date(year, static_cast<int>(month - std::begin(Months)) + 1, day);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
}

} // namespace velmoro
