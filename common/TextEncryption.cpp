#include "TextEncryption.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace velmoro::TextEncryption {

namespace {

constexpr int FirstChar = 0x20; // blank
constexpr int LastChar = 0x7E; // "~"
constexpr int CharCount = LastChar - FirstChar + 1;
constexpr int Modulus = 95;
constexpr QChar Escape = u'*';
// A character outside printable ASCII is this marker, which no ASCII character has as its code,
// followed by its UTF-16 code unit in six hexadecimal digits (two more groups of three). ASCII keeps
// its codes, so every password stored before reads as it always did.
const QString WideMarker = QStringLiteral("~~~");
constexpr int WideDigits = 6;

// The program's own substitution table: every printable ASCII character (blank included) gets a code
// of three characters from "!" to "~". Codes hold no blank, so trailing-blank removal on decoding can
// never eat part of a code.
class Tables
{
public:
    Tables()
    {
        constexpr int alphabet = 94; // "!" .. "~"
        for (int i = 0; i < CharCount; ++i) {
            const QChar a = QChar(0x21 + (i * 37 + 11) % alphabet);
            const QChar b = QChar(0x21 + (i * 53 + 29 + (i / alphabet) * 17) % alphabet);
            const QChar c = QChar(0x21 + (i * 71 + 5) % alphabet);
            const QString code = QString(a) + b + c;
            m_codes[static_cast<size_t>(i)] = code;
            m_inverse.insert(code, QChar(FirstChar + i));
        }
    }
    QString code(QChar ch) const
    {
        const int u = ch.unicode();
        if (u >= FirstChar && u <= LastChar)
            return m_codes[static_cast<size_t>(u - FirstChar)];
        return WideMarker + QStringLiteral("%1").arg(u, WideDigits, 16, QChar(u'0')).toUpper();
    }
    std::optional<QChar> decode(const QString& code) const
    {
        const auto it = m_inverse.constFind(code);
        return it == m_inverse.constEnd() ? std::nullopt : std::optional<QChar>(*it);
    }

private:
    std::array<QString, CharCount> m_codes;
    QHash<QString, QChar> m_inverse;
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

// Characters that may not stand in a settings value, and "*" itself, with their escape code characters.
constexpr std::array<std::pair<char16_t, char16_t>, 7> Escapes{{
    {u'*', u'*'},
    {u' ', u's'},
    {u'=', u'e'},
    {u'\'', u'q'},
    {u'"', u'd'},
    {u'`', u'b'},
    {u',', u'c'},
}};

int wrap(int x)
{
    if (x < 0)
        return x + Modulus;
    return x >= Modulus ? x - Modulus : x;
}

} // namespace

QString encodePassword(const QString& clearText)
{
    if (clearText.isEmpty())
        return {};
    QString substituted;
    for (QChar ch : clearText)
        substituted += tables().code(ch);
    if (substituted.size() % 2)
        substituted += u' ';

    QString paired;
    for (qsizetype i = 0; i + 1 < substituted.size(); i += 2) {
        const int a = substituted.at(i).unicode() - FirstChar;
        const int b = substituted.at(i + 1).unicode() - FirstChar;
        paired += substituted.at(i);
        paired += QChar(FirstChar + wrap(b - a));
    }

    QString escaped;
    for (QChar ch : paired) {
        const auto it = std::find_if(Escapes.begin(), Escapes.end(), [ch](const auto& e) { return e.first == ch; });
        if (it == Escapes.end()) {
            escaped += ch;
        } else {
            escaped += Escape;
            escaped += QChar(it->second);
        }
    }
    return escaped;
}

std::optional<QString> decodePassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    QString unescaped;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar ch = stored.at(i);
        if (ch != Escape) {
            unescaped += ch;
            continue;
        }
        if (i + 1 >= stored.size())
            return std::nullopt;
        const QChar codeChar = stored.at(++i);
        const auto it
            = std::find_if(Escapes.begin(), Escapes.end(), [codeChar](const auto& e) { return e.second == codeChar; });
        if (it == Escapes.end())
            return std::nullopt;
        unescaped += QChar(it->first);
    }
    if (unescaped.size() % 2)
        return std::nullopt;

    QString substituted;
    for (qsizetype i = 0; i < unescaped.size(); i += 2) {
        const int a = unescaped.at(i).unicode() - FirstChar;
        const int d = unescaped.at(i + 1).unicode() - FirstChar;
        if (a < 0 || a >= Modulus || d < 0 || d >= Modulus)
            return std::nullopt;
        substituted += unescaped.at(i);
        substituted += QChar(FirstChar + wrap(a + d));
    }
    while (substituted.endsWith(u' '))
        substituted.chop(1);
    if (substituted.size() % 3)
        return std::nullopt;

    QString clear;
    for (qsizetype i = 0; i < substituted.size(); i += 3) {
        const QString group = substituted.mid(i, 3);
        if (group == WideMarker) {
            // A damaged text must not turn into a wrong password silently.
            bool ok = false;
            const QString digits = substituted.mid(i + 3, WideDigits);
            const uint unit = digits.toUInt(&ok, 16);
            if (!ok || digits.size() != WideDigits || digits != digits.toUpper() || unit > 0xFFFF)
                return std::nullopt;
            clear += QChar(char16_t(unit));
            i += WideDigits;
            continue;
        }
        const std::optional<QChar> ch = tables().decode(group);
        if (!ch)
            return std::nullopt;
        clear += *ch;
    }
    return clear;
}

} // namespace velmoro::TextEncryption
