/*
 * Holds the rounding way learnt for one site host. load reads the host's entry in section Section
 * of the settings file, and learn records a new way and writes it back. toText and fromText
 * convert between a Way with its time and the stored text. learn only writes after load has set a
 * non-empty path; otherwise what is learnt lasts for the run.
 */
#include "SiteRounding.h"

#include "common/IniFile.h"

#include <QLoggingCategory>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcRounding, "velmoro.auction.end")

const QString TimeFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
} // namespace

SiteRounding::SiteRounding(QString host)
    : m_host(std::move(host))
{
}

void SiteRounding::load(const QString& settingsPath)
{
    m_settingsPath = settingsPath;
    m_way = Way::Unknown;
    m_learntAt = QDateTime();
    // An empty path or host leaves the way Unknown, and learn will not write either.
    if (settingsPath.isEmpty() || m_host.isEmpty())
        return;
    const QString text = IniFile::getIniValue(Section, m_host, settingsPath).trimmed();
    if (text.isEmpty())
        return;
    // A bad entry resets both values, so the way and its time always come from the same entry.
    if (!fromText(text, m_way, m_learntAt)) {
        m_way = Way::Unknown;
        m_learntAt = QDateTime();
        qCWarning(lcRounding).noquote() << QStringLiteral(
                                               "the settings file's [%1] entry for %2 (\"%3\") is not \"down\" or "
                                               "\"up\" with the time it was learnt; the rounding is learnt again")
                                               .arg(Section, m_host, text);
    }
}

bool SiteRounding::learn(Way way, const QDateTime& at)
{
    // An unchanged way is neither logged nor rewritten, so its learnt time is not refreshed.
    if (way == Way::Unknown || way == m_way)
        return false;
    const Way before = m_way;
    m_way = way;
    m_learntAt = at;
    qCInfo(lcRounding).noquote() << QStringLiteral("%1 rounds the time left %2%3")
                                        .arg(m_host,
                                             name(way),
                                             before == Way::Unknown
                                                 ? QString()
                                                 : QStringLiteral(" (it was taken to round %1)").arg(name(before)));
    // A failed write is only logged. The new way stays in memory, and learn still returns true.
    if (!m_settingsPath.isEmpty() && !m_host.isEmpty()
        && !IniFile::setIniValue(Section, m_host, toText(way, at), m_settingsPath))
        qCWarning(lcRounding).noquote() << QStringLiteral(
                                               "the rounding of %1 could not be written to %2; it holds for this run "
                                               "only")
                                               .arg(m_host, m_settingsPath);
    return true;
}

QString SiteRounding::name(Way way)
{
    switch (way) {
    case Way::Down:
        return QStringLiteral("down");
    case Way::Up:
        return QStringLiteral("up");
    // Unknown falls out of the switch to the text "unknown", which fromText would not accept.
    case Way::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString SiteRounding::toText(Way way, const QDateTime& at)
{
    // For example, Way::Up gives "up", a comma, then the time in TimeFormat.
    return name(way) + u',' + at.toString(TimeFormat);
}

bool SiteRounding::fromText(const QString& text, Way& way, QDateTime& at)
{
    // The text splits at the first comma, and both halves are trimmed, so "up , time" also reads.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return false;
    const QString word = text.left(comma).trimmed();
    const QDateTime when = QDateTime::fromString(text.mid(comma + 1).trimmed(), TimeFormat);
    // The time is checked before the word. way and at change only when both parse.
    if (!when.isValid())
        return false;
    if (word == u"down")
        way = Way::Down;
    else if (word == u"up")
        way = Way::Up;
    else
        return false;
    at = when;
    return true;
}

} // namespace velmoro
