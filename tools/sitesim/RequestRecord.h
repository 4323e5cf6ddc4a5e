#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace velmoro::sitesim {

struct RecordEntry
{
    qint64 seq = 0;
    QDateTime at;
    QString method;
    QString host;
    QString role;
    QString path;
    // "proxy" for a target that named its host, else "origin".
    QString target;
    QList<QPair<QString, QString>> fields;
    QStringList cookies;
    int status = 0;
    QString fault;
    QString note;
};

// Every request the site received, in arrival order, with the time it arrived to the millisecond.
// Password fields are masked before they are stored.
class RequestRecord
{
public:
    static constexpr qsizetype MaxEntries = 200000;
    static inline const QString Mask = QStringLiteral("*****");

    qint64 add(RecordEntry entry);
    // Fills in what is known only once the answer is made.
    void complete(qint64 seq, int status, const QString& fault, const QString& note);
    qsizetype clear();
    const QList<RecordEntry>& entries() const { return m_entries; }

    // Entries with seq greater than since whose path begins with pathPrefix.
    QJsonArray toJson(qint64 since, const QString& pathPrefix) const;
    static bool isSecret(const QString& fieldName);

private:
    QList<RecordEntry> m_entries;
    qint64 m_nextSeq = 1;
};

} // namespace velmoro::sitesim
