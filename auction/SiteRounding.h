#pragma once

#include <QDateTime>
#include <QString>

namespace velmoro {

// Which way the site rounds the time left to whole seconds, once its own pages have shown it; kept in
// the settings file under the site's host, with when it was learnt, so a new run need not learn again.
class SiteRounding
{
public:
    enum class Way { Unknown, Down, Up };
    static inline const QString Section = QStringLiteral("Site Rounding");

    explicit SiteRounding(QString host);

    // Reads what the settings file holds for the host; an entry that cannot be read is logged and learnt
    // again. Later lessons are written there.
    void load(const QString& settingsPath);
    Way way() const { return m_way; }
    QDateTime learntAt() const { return m_learntAt; }
    // What the site's pages proved at instant at. Written when it differs from what was known; true then.
    bool learn(Way way, const QDateTime& at);

    static QString name(Way way);
    // "down" or "up", a comma and the time text "YYYY/MM/DD hh:nn:ss".
    static QString toText(Way way, const QDateTime& at);
    static bool fromText(const QString& text, Way& way, QDateTime& at);

private:
    QString m_host;
    QString m_settingsPath;
    Way m_way = Way::Unknown;
    QDateTime m_learntAt;
};

} // namespace velmoro
