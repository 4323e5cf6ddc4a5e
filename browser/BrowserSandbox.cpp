/*
 * Decides whether the embedded browser can start here. current gathers the effective uid, two
 * environment variables and a user-namespace probe into Facts. obstacle turns those Facts into an
 * empty string or into a Japanese message that gives the cause and the remedy. The user's own
 * sandbox switch wins over both checks, and root is checked before namespaces.
 */
#include "BrowserSandbox.h"

#include <QList>
#include <QtGlobal>

#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmoro {

BrowserSandbox::Facts BrowserSandbox::current()
{
    Facts facts;
    facts.root = ::geteuid() == 0;
    facts.disableSandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    facts.chromiumFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Root never gets the sandbox, so the probe would tell nothing.
    facts.userNamespaces = facts.root || userNamespacesWork();
    return facts;
}

QString BrowserSandbox::obstacle(const Facts& facts)
{
    // Any non-empty value other than "0" counts, and so does "--no-sandbox" as a whole
    // space-separated word among the flags; a flag that only contains it does not.
    const bool userTurnedItOff = (!facts.disableSandbox.isEmpty() && facts.disableSandbox != "0")
        || facts.chromiumFlags.split(' ').contains("--no-sandbox");
    if (userTurnedItOff)
        return {};
    if (facts.root)
        return QStringLiteral("管理者 (root) として動いているため、Bidブラウザを表示できません。"
                              "ブラウザ部品 (Chromium) は、安全のための保護機能 (サンドボックス) を root "
                              "では使えないため起動を拒みます。\n"
                              "Bidブラウザを使うには、Velmoro を root ではなく通常のユーザーで起動してください。\n"
                              "入札・情報取得などほかの機能は、このまま動いています。");
    if (!facts.userNamespaces)
        return QStringLiteral(
            "このシステムではブラウザ部品 (Chromium) の保護機能 (サンドボックス) が使えないため、"
            "Bidブラウザを表示できません。保護機能にはユーザー名前空間が必要ですが、無効になっています。\n"
            "Bidブラウザを使うには、管理者にユーザー名前空間を有効にしてもらってください "
            "(sysctl の kernel.unprivileged_userns_clone=1、user.max_user_namespaces を 0 より大きく)。\n"
            "入札・情報取得などほかの機能は、このまま動いています。");
    return {};
}

bool BrowserSandbox::userNamespacesWork()
{
    // A process with threads cannot make a user namespace: try it in a fresh child.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    // The child only tries unshare and then _exit, so none of the parent's cleanup or buffered
    // output runs twice.
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    // waitpid is retried only when a signal interrupts it; any other failure, or a child that
    // exits nonzero or by a signal, counts as no user namespaces.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace velmoro
