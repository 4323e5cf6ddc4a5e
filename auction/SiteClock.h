#pragma once

#include <QList>
#include <QStringView>

#include <optional>

namespace velmoro {

// The site's clock against ours, from the Date header of its answers. An answer made at some instant
// between our send and our receipt says the site's whole second then, so the site's clock less ours
// lies within that second widened by the round trip; answers at other phases of the second narrow it.
// An item page's end is on the site's clock: only through this offset can it be set against ours.
class SiteClock
{
public:
    // The site's clock less ours lies in [loMs, hiMs].
    struct Offset
    {
        qint64 loMs = 0;
        qint64 hiMs = 0;
        qint64 width() const { return hiMs - loMs; }
    };
    // The answers that are intersected: older ones drop out, so that a clock that drifts is followed.
    static constexpr int KeptAnswers = 64;

    // An answer sent and received at those instants of our clock (ms since the epoch) whose Date header
    // read dateMs. An answer that contradicts the ones before (one of the clocks was set) starts afresh.
    void note(qint64 sentMs, qint64 receivedMs, qint64 dateMs);
    // nullopt before the first answer with a Date header.
    std::optional<Offset> offset() const;

    // The instant (ms since the epoch) of an HTTP date such as "Sun, 06 Nov 1994 08:49:37 GMT";
    // nullopt when the text is not one.
    static std::optional<qint64> parseHttpDate(QStringView text);

private:
    static std::optional<Offset> intersect(const QList<Offset>& answers);

    QList<Offset> m_answers;
};

} // namespace velmoro
