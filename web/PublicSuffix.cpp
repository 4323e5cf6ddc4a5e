#include "web/PublicSuffix.h"

#include "web/DomainName.h"

#include <QHostAddress>

#include <libpsl.h>

namespace velmoro {

namespace {

const psl_ctx_t* context()
{
    // The newer of the built-in list and the one the distribution keeps current.
    static const psl_ctx_t* const ctx = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return ctx;
}

bool isIpAddress(const QString& host)
{
    QString text = host;
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    return !QHostAddress(text).isNull();
}

} // namespace

bool PublicSuffix::isPublicSuffix(const QString& domain)
{
    const QString name = DomainName::canonical(domain);
    if (name.isEmpty())
        return true;
    if (isIpAddress(name))
        return false;
    const psl_ctx_t* ctx = context();
    // Without any list every single-label name still counts as a suffix.
    if (!ctx)
        return !name.contains(u'.');
    return psl_is_public_suffix(ctx, name.toUtf8().constData()) != 0;
}

QString PublicSuffix::registrableDomain(const QString& host)
{
    const QString name = DomainName::canonical(host);
    if (name.isEmpty() || isIpAddress(name))
        return name;
    const psl_ctx_t* ctx = context();
    const QByteArray utf8 = name.toUtf8();
    const char* registrable = ctx ? psl_registrable_domain(ctx, utf8.constData()) : nullptr;
    // registrable points into utf8.
    return registrable ? QString::fromUtf8(registrable) : name;
}

} // namespace velmoro
