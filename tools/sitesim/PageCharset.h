#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmoro::sitesim {

enum class PageEncoding { ShiftJis, EucJp, Utf8 };

// The character sets pages go out in, their names in scenarios and their Content-Type labels.
class PageCharset
{
public:
    // Accepts "shift_jis"/"sjis"/"cp932", "euc-jp"/"euc" and "utf-8"/"utf8", in any letter case.
    static std::optional<PageEncoding> fromName(const QString& name);
    static QString name(PageEncoding encoding);
    static QByteArray label(PageEncoding encoding);
    // A label that names a different set than the bytes are in.
    static QByteArray wrongLabel(PageEncoding encoding);
    static QByteArray encode(const QString& text, PageEncoding encoding);
    static QString decode(const QByteArray& bytes, PageEncoding encoding);
};

} // namespace velmoro::sitesim
