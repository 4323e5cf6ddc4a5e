/*
 * Renders the pages of the login host and the auction top page, all wrapped by PageFrame in the
 * one encoding given at construction. Forms post or get to base plus a /config path, carry
 * .src=auc, and pass the .done target along escaped, so that after a step the user lands where
 * they started.
 */
#include "tools/sitesim/LoginPages.h"

#include "tools/sitesim/PageFrame.h"

namespace velmoro::sitesim {

using namespace Qt::StringLiterals;

namespace {

// An empty error adds nothing, so a first visit shows the form alone.
QString errorLine(const QString& error)
{
    return error.isEmpty() ? QString() : u"<p class=err>%1</p>\r\n"_s.arg(error);
}

} // namespace

LoginPages::LoginPages(PageEncoding encoding)
    : m_encoding(encoding)
{
}

QString
LoginPages::loginForm(const QString& base, const QString& challenge, const QString& done, const QString& error) const
{
    // The sign-in form goes by GET with a fixed .tries and .src; the challenge is inserted as
    // given.
    const QString body = u"<h2>ログイン</h2>\r\n%1"
                         u"<form method=\"get\" action=\"%2/config/login\" name=\"login_form\">\r\n"
                         u"<input type=\"hidden\" name=\".tries\" value=\"1\">\r\n"
                         u"<input type=\"hidden\" name=\".src\" value=\"auc\">\r\n"
                         u"<input type=\"hidden\" name=\".done\" value=\"%3\">\r\n"
                         u"<input type=\"hidden\" name=\".challenge\" value=\"%4\">\r\n"
                         u"ID <input type=\"text\" name=\"login\" size=20><br>\r\n"
                         u"パスワード <input type=\"password\" name=\"passwd\" size=20><br>\r\n"
                         u"<input type=\"submit\" name=\".submit\" value=\"ログイン\">\r\n</form>\r\n"_s.arg(
                             errorLine(error), base, done.toHtmlEscaped(), challenge);
    return PageFrame::page(u"ログイン"_s, body, m_encoding, {});
}

QString
LoginPages::reconfirmForm(const QString& base, const QString& user, const QString& done, const QString& error) const
{
    // %2 appears twice, in the greeting and in the hidden login field, both times with the escaped
    // user name.
    const QString body
        = u"<h2>パスワードの再確認</h2>\r\n%1<p>%2 さん、続けるにはパスワードを入力してください。</p>\r\n"
          u"<form method=\"post\" action=\"%3/config/login_verify\">\r\n"
          u"<input type=\"hidden\" name=\".src\" value=\"auc\">\r\n"
          u"<input type=\"hidden\" name=\".done\" value=\"%4\">\r\n"
          u"<input type=\"hidden\" name=\"login\" value=\"%2\">\r\n"
          u"パスワード <input type=\"password\" name=\"passwd\" size=20><br>\r\n"
          u"<input type=\"submit\" value=\"確認\">\r\n</form>\r\n"_s.arg(
              errorLine(error), user.toHtmlEscaped(), base, done.toHtmlEscaped());
    return PageFrame::page(u"パスワードの再確認"_s, body, m_encoding, {});
}

QString LoginPages::jumpPage(const QString& user, const QString& done) const
{
    // %1 is used both as the visible text and as the link target, escaped in both places.
    const QString body = u"<p>%1 へジャンプしようとしています。</p>\r\n<p><a href=\"%1\">こちら</a></p>\r\n"_s.arg(
        done.toHtmlEscaped());
    return PageFrame::page(u"ジャンプ"_s, body, m_encoding, user);
}

QString LoginPages::signedInPage(const QString& user, const QString& done) const
{
    const QString body
        = u"<p>ログインしました。</p>\r\n<p><a href=\"%1\">オークションへ</a></p>\r\n"_s.arg(done.toHtmlEscaped());
    return PageFrame::page(u"ログイン"_s, body, m_encoding, user);
}

QString LoginPages::signedOutPage() const
{
    return PageFrame::page(u"ログアウト"_s, u"<p>ログアウトしました。</p>\r\n"_s, m_encoding, {});
}

QString LoginPages::topPage(const QString& user) const
{
    return PageFrame::page(u"オークション"_s, u"<h1>オークション</h1>\r\n<p>トップページ</p>\r\n"_s, m_encoding, user);
}

// One message covers a wrong ID and a wrong password alike, so the page does not tell which was
// wrong.
QString LoginPages::wrongCredentials()
{
    return u"ID またはパスワードが正しくありません。"_s;
}

} // namespace velmoro::sitesim
