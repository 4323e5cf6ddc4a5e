/*
 * Keeps a bounded log of received requests, each stamped with a sequence number from a counter
 * that clear() does not reset, so a number handed out earlier never comes back. add() stores an
 * entry with its secret fields masked, complete() fills in the outcome later by sequence number,
 * and toJson() lists the entries newer than a given number.
 */
#include "tools/sitesim/RequestRecord.h"

#include <QJsonObject>

namespace velmoro::sitesim {

qint64 RequestRecord::add(RecordEntry entry)
{
    // The counter starts at 1, so a since of 0 in toJson selects every stored entry.
    entry.seq = m_nextSeq++;
    for (auto& field : entry.fields) {
        if (isSecret(field.first))
            field.second = Mask;
    }
    // At the cap of 200000 the oldest entry is dropped, and arrival order is kept.
    if (m_entries.size() >= MaxEntries)
        m_entries.removeFirst();
    m_entries.append(std::move(entry));
    return m_entries.last().seq;
}

void RequestRecord::complete(qint64 seq, int status, const QString& fault, const QString& note)
{
    // Searches from the newest entry backward; a seq that was already dropped or cleared leaves
    // the record unchanged.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->seq == seq) {
            it->status = status;
            it->fault = fault;
            it->note = note;
            return;
        }
    }
}

qsizetype RequestRecord::clear()
{
    const qsizetype count = m_entries.size();
    m_entries.clear();
    return count;
}

bool RequestRecord::isSecret(const QString& fieldName)
{
    // Field names are compared case-insensitively, so "PassWord" is masked too.
    const QString name = fieldName.toLower();
    return name == u"passwd" || name == u"password";
}

QJsonArray RequestRecord::toJson(qint64 since, const QString& pathPrefix) const
{
    QJsonArray list;
    for (const RecordEntry& entry : m_entries) {
        // An empty pathPrefix matches every path.
        if (entry.seq <= since || !entry.path.startsWith(pathPrefix))
            continue;
        QJsonObject fields;
        for (const auto& [name, value] : entry.fields)
            fields.insert(name, value);
        list.append(QJsonObject{
            {u"seq"_qs, entry.seq},
            {u"ms"_qs, entry.at.toMSecsSinceEpoch()},
            {u"time"_qs, entry.at.toString(u"yyyy-MM-ddTHH:mm:ss.zzz")},
            {u"method"_qs, entry.method},
            {u"host"_qs, entry.host},
            {u"role"_qs, entry.role},
            {u"path"_qs, entry.path},
            {u"target"_qs, entry.target},
            {u"fields"_qs, fields},
            {u"cookies"_qs, QJsonArray::fromStringList(entry.cookies)},
            {u"status"_qs, entry.status},
            {u"fault"_qs, entry.fault},
            {u"note"_qs, entry.note},
        });
    }
    return list;
}

} // namespace velmoro::sitesim
