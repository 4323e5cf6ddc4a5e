#pragma once

#include "tools/sitesim/PageCharset.h"

#include <QString>

namespace velmoro::sitesim {

// The frame every site page shares: document head with its character set, and the greeting line.
class PageFrame
{
public:
    // user empty: a guest, who is offered the sign-in link instead of the greeting.
    static QString page(const QString& title, const QString& bodyHtml, PageEncoding encoding, const QString& user);
    // The greeting a signed-in page carries: "こんにちは、 " + ID + " さん".
    static QString greeting(const QString& user);
};

} // namespace velmoro::sitesim
