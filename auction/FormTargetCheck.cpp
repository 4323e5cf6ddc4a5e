/*
 * Checks a form's action URL in order: a malformed address, an https page posting to http, then a
 * host outside the site's domains. It returns the first refusal's message, or an empty string.
 */
#include "FormTargetCheck.h"

#include "web/SiteUrl.h"

namespace velmoro::FormTargetCheck {

QString refusalReason(const QString& pageUrl, const QString& actionUrl, const SiteHosts& hosts)
{
    const SiteUrl action = SiteUrl::parse(actionUrl);
    if (!action.isValid())
        return QStringLiteral("フォームの送信先が正しいアドレスではないため、送信しませんでした: ") + actionUrl;
    if (SiteUrl::parse(pageUrl).isHttps() && !action.isHttps())
        return QStringLiteral("https のページのフォームが暗号化されない http に送られるため、送信しませんでした: ")
            + actionUrl;
    if (!hosts.isSiteHost(action.host()))
        return QStringLiteral("フォームの送信先がサイトのドメイン外 (") + action.host()
            + QStringLiteral(") のため、送信しませんでした: ") + actionUrl;
    return {};
}

} // namespace velmoro::FormTargetCheck
