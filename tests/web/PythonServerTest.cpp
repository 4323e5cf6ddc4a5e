/*
 * Checks downloads against a server this code did not write: Python's http.server, started as a
 * child process that serves a scratch folder. PythonHttpServer starts the process and waits for it
 * to announce its port, then stops it when destroyed. The PythonServer fixture skips the test when
 * python3 is missing and writes the files that are served. The test fetches a binary file, a CP932
 * text file and a missing path through SiteAccess.
 */
#include "WebTestSupport.h"
#include "support/TempDir.h"

#include "common/TextCodec.h"
#include "web/SiteAccess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Python's own http.server, a server none of this code wrote, serving a scratch folder on loopback.
class PythonHttpServer
{
public:
    explicit PythonHttpServer(const QString& folder)
    {
        // Without python3 the constructor returns at once and the port stays 0, which the test
        // treats as a failed start.
        const QString python = QStandardPaths::findExecutable(u"python3"_qs);
        if (python.isEmpty())
            return;
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -u stops Python from buffering its output, so the announcing line arrives at once; port
        // 0 lets the system pick a free port.
        m_process.start(
            python,
            {u"-u"_qs, u"-m"_qs, u"http.server"_qs, u"0"_qs, u"--bind"_qs, u"127.0.0.1"_qs, u"--directory"_qs, folder});
        // The port is chosen by the system and announced on the first output line.
        const QRegularExpression announced(u"port (\\d+)"_qs);
        QByteArray output;
        QEventLoop loop;
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Output can arrive in pieces, so it is collected and the whole text is searched each
        // time.
        QObject::connect(&m_process, &QProcess::readyRead, &loop, [&] {
            output += m_process.readAll();
            const QRegularExpressionMatch match = announced.match(QString::fromLatin1(output));
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                loop.quit();
            }
        });
        // If the process exits first or 30 seconds pass, the loop ends with m_port still 0.
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        giveUp.start(30000);
        loop.exec();
    }

    ~PythonHttpServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The process is asked to stop first and is killed if it has not exited within 10 seconds.
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

    quint16 port() const { return m_port; }
    QString url(const QString& path) const { return u"http://127.0.0.1:"_qs + QString::number(m_port) + path; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

class PythonServer : public velmoro::test::LoopbackTest
{
protected:
    void SetUp() override
    {
        LoopbackTest::SetUp();
        if (QStandardPaths::findExecutable(u"python3"_qs).isEmpty())
            GTEST_SKIP() << "python3 is not installed";
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    velmoro::test::TempDir dir;
};

TEST_F(PythonServer, DownloadsTextPagesAndMissingFiles)
{
    QByteArray binary;
    // 4096 bytes that hold every byte value 16 times, so any text conversion of the body would
    // show.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>(i % 256));
    write(u"update.bin"_qs, binary);
    write(u"info.txt"_qs, TextCodec::toCp932(u"version=1.2\r\n更新あり\r\n"_qs));
    PythonHttpServer server(dir.path());
    ASSERT_NE(server.port(), 0) << "python http.server did not start";

    SiteAccess site;
    QCoro::waitFor(site.getAccess(server.url(u"/update.bin"_qs), {}, {}, {}, {}, true));
    EXPECT_EQ(site.resultNo(), 200);
    EXPECT_EQ(site.getPageOriginalSource(), binary);
    // The download body is expected back through getPageSource as one character per byte.
    EXPECT_EQ(site.getPageSource().toLatin1(), binary);

    QCoro::waitFor(site.getAccess(server.url(u"/info.txt"_qs)));
    EXPECT_EQ(site.resultNo(), 200);
    // The CP932 bytes on disk are expected back as the original characters.
    EXPECT_EQ(site.getPageSource(), u"version=1.2\r\n更新あり\r\n"_qs);

    QCoro::waitFor(site.getAccess(server.url(u"/missing.txt"_qs)));
    EXPECT_EQ(site.resultNo(), 404);
    // A 404 is a finished exchange with a status, not an error.
    EXPECT_FALSE(site.errorFlag());
}

} // namespace
