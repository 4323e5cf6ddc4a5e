/*
 * Wraps a page body in the site's shared HTML frame, with a charset meta tag that matches the page
 * encoding and a header line for guests or for signed-in users.
 */
#include "tools/sitesim/PageFrame.h"

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

QString PageFrame::page(const QString& title, const QString& bodyHtml, PageEncoding encoding, const QString& user)
{
    const QString header = user.isEmpty() ? u"<div class=hdr>ようこそ、ゲストさん [ログイン]</div>\r\n"_s
                                          : u"<div class=hdr>%1 [ログアウト]</div>\r\n"_s.arg(greeting(user));
    // The title and the user ID are HTML-escaped, but bodyHtml goes in as given; multi-argument
    // arg() fills all placeholders in one pass, so a "%" in the title is not substituted again.
    return u"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">\r\n"
           u"<title>%2</title>\r\n</head>\r\n<body>\r\n%3%4</body>\r\n</html>\r\n"_s.arg(
               QString::fromLatin1(PageCharset::label(encoding)), title.toHtmlEscaped(), header, bodyHtml);
}

QString PageFrame::greeting(const QString& user)
{
    return u"こんにちは、 %1 さん"_s.arg(user.toHtmlEscaped());
}

} // namespace velmoro::sitesim
