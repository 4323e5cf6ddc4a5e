#pragma once

#include "tools/sitesim/PageCharset.h"

#include <QList>
#include <QPair>

namespace velmoro::sitesim {

// The fields of an urlencoded query or body, decoded from the character set of the page that held
// the form (the client sends values in the set of the last page it read).
class FormFields
{
public:
    static FormFields parse(const QByteArray& encoded, PageEncoding encoding);
    static QByteArray percentDecode(QByteArray text);

    void append(const FormFields& other);
    // First field of that name; empty when absent.
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    const QList<QPair<QString, QString>>& fields() const { return m_fields; }

private:
    QList<QPair<QString, QString>> m_fields;
};

} // namespace velmoro::sitesim
