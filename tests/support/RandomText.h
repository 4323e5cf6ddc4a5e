#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmoro::test {

// Reproducible junk for hostile-input tests: texts stitched from fragments that parsers care about
// (markers, tags, quotes, separators, line ends, Japanese) and from random characters and bytes.
class RandomText
{
public:
    explicit RandomText(quint32 seed)
        : m_state(seed)
    {
    }

    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

    QString text(const QStringList& fragments, int pieces)
    {
        QString out;
        for (int i = 0; i < pieces; ++i) {
            const quint32 pick = next() % 4;
            if (pick == 0 && !fragments.isEmpty())
                out += fragments.at(static_cast<qsizetype>(next() % static_cast<quint32>(fragments.size())));
            else if (pick == 1)
                out += QChar(static_cast<char16_t>(0x20 + next() % 0x60));
            else if (pick == 2)
                out += QChar(static_cast<char16_t>(0x3000 + next() % 0x6000));
            else
                out += QChar(static_cast<char16_t>(next() % 0x10000));
        }
        return out;
    }

    QByteArray bytes(int length)
    {
        QByteArray out(length, Qt::Uninitialized);
        for (char& c : out)
            c = static_cast<char>(next() & 0xFF);
        return out;
    }

private:
    quint32 m_state;
};

} // namespace velmoro::test
