/*
 * Helpers shared by the web tests: SignalLog filters the texts it has gathered, LoopbackTest
 * clears every proxy variable in both spellings for the length of a test and puts back only those
 * that were set, and fixture reads a file from the tests' fixture folder.
 */
#include "WebTestSupport.h"

#include <QFile>

namespace velmoro::test {

namespace {

const char* const ProxyVariables[]
    = {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"};

} // namespace

QStringList SignalLog::startingWith(const QString& prefix) const
{
    QStringList result;
    for (const QString& notice : notices) {
        if (notice.startsWith(prefix))
            result.append(notice);
    }
    return result;
}

bool SignalLog::anyContains(const QString& text) const
{
    for (const QString& notice : notices + errors) {
        if (notice.contains(text))
            return true;
    }
    return false;
}

void LoopbackTest::SetUp()
{
    // Saved before unsetting, so that TearDown restores exactly the variables that existed.
    for (const char* name : ProxyVariables) {
        if (qEnvironmentVariableIsSet(name))
            m_savedEnvironment.append({name, qgetenv(name)});
        qunsetenv(name);
    }
}

void LoopbackTest::TearDown()
{
    // Unset all of them first, so that one a test set itself does not outlive it.
    for (const char* name : ProxyVariables)
        qunsetenv(name);
    for (const auto& [name, value] : m_savedEnvironment)
        qputenv(name.constData(), value);
}

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(VELMORO_WEB_FIXTURES "/") + name);
    // A missing file records a failure but still returns empty bytes, so the test goes on.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

} // namespace velmoro::test
