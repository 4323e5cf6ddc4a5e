// The web page's list for a user with a thousand registrations, every one fetched: the page is made from
// the same "list" and "status" requests the command line sends, on the thread that also times the bids,
// so it must be made well inside 50 ms. Measured made in-process (the requests and the HTML), and
// whole over HTTP on 127.0.0.1 with a signed-in session (the server, the checks, the transfer).
#include "BenchProgram.h"
#include "support/SimulatedSite.h"
#include "support/TempDir.h"

#include "engine/control/ControlCommands.h"
#include "engine/control/ControlProtocol.h"
#include "liststore/RowsetDocument.h"
#include "webservice/PasswordHash.h"
#include "webservice/WebPages.h"
#include "webservice/WebService.h"
#include "webservice/WebSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <future>

using namespace velmoro;

namespace {

// Every registration gets a fetch result before timing starts, and the in-process check needs at
// least 1000 × 100 = 100,000 page characters.
constexpr int Auctions = 1000;
// Both the manual clock's start and every fetch result's time, so each iteration sees the same
// list.
const QDateTime Start(QDate(2024, 3, 10), QTime(12, 0, 0));
const QString Password = QStringLiteral("bench-pass-1");

// The program's logic with a thousand registrations, every one fetched, and the web page on.
class Program
{
public:
    // The clock is installed before the program starts. Every registration gets its result and one
    // tick runs before the web service is built on the same logic manager. Port=0 lets the server
    // pick a free port; a service that is not listening aborts the bench.
    Program()
        : m_site(m_clock)
    {
        Clock::install(&m_clock);
        QString text = BenchProgram::settingsText(m_site.proxy(), Auctions);
        text += QStringLiteral("[Web]\r\nEnabled=1\r\nPort=0\r\nPasswordHash=%1\r\n")
                    .arg(PasswordHash::make(Password).value_or(QString()));
        BenchProgram::writeSettings(m_settings, text);
        m_program.start();
        for (int i = 0; i < Auctions; ++i)
            m_program.send(QStringLiteral("Get最新情報"),
                           BenchProgram::fetchResult(i, Start, QStringLiteral(" <b>&</b>")));
        m_program.tick();
        m_web = std::make_unique<WebService>(m_program.logicManager(), m_program.programContext());
        m_web->startFromSettings();
        if (!m_web->isListening())
            qFatal("the web page did not start");
    }
    ~Program()
    {
        // The web service was made over the program's logic, so it goes first; the clock is
        // uninstalled last.
        m_web.reset();
        m_program.stop();
        Clock::install(nullptr);
    }

    QJsonObject run(const QString& command)
    {
        // A fresh ControlCommands for each request; waitFor blocks until the coroutine ends, and
        // only its data part is returned.
        ControlCommands commands(m_program.logicManager(), m_program.programContext());
        return QCoro::waitFor(commands.run(QJsonObject{{ControlFields::Command, command}})).data;
    }
    quint16 port() const { return m_web->port(); }

private:
    // Members are built in this order: the clock before the site that uses it, and the folder
    // before the settings path and the program that read it.
    ManualClock m_clock{Start};
    test::SimulatedSite m_site;
    test::TempDir m_folder;
    QString m_settings{m_folder.file(QStringLiteral("velmoro.ini"))};
    BenchProgram m_program{m_site.session(), m_settings, false};
    std::unique_ptr<WebService> m_web;
};

// status stays 0 when the transfer fails; cookie is "velmoro_session=value", ready for a Cookie
// header, or empty.
struct Fetched
{
    long status = 0;
    QByteArray body;
    QByteArray cookie;
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
    // Used for both body and headers; returning the full size tells curl that every byte was
    // taken.
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

Fetched fetch(quint16 port, const QByteArray& path, const QByteArray& cookie, const QByteArray& form)
{
    Fetched fetched;
    QByteArray headers;
    // Each call makes and frees its own handle, so no connection is reused between requests.
    CURL* curl = curl_easy_init();
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port) + path;
    curl_slist* list = nullptr;
    if (!cookie.isEmpty())
        list = curl_slist_append(list, QByteArray("Cookie: " + cookie).constData());
    // The Origin names the same host and port that the request goes to.
    const QByteArray origin = QByteArray("Origin: http://127.0.0.1:" + QByteArray::number(port));
    list = curl_slist_append(list, origin.constData());
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // "*" keeps any proxy from the environment off the loopback request.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onData);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
    // A non-empty form makes the request a POST with a copy of the fields; otherwise it is a GET.
    if (!form.isEmpty())
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, form.constData());
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    const int at = headers.indexOf("velmoro_session=");
    if (at >= 0)
        fetched.cookie = headers.mid(at, headers.indexOf(';', at) - at);
    return fetched;
}

// The exchange runs on a thread of its own while this one serves it, as the program's loop does.
Fetched served(quint16 port, const QByteArray& path, const QByteArray& cookie, const QByteArray& form = {})
{
    // The server lives in this process, so this thread keeps running events in 1 ms slices while
    // curl waits on another thread; blocking here would leave the request unanswered.
    auto future = std::async(std::launch::async, &fetch, port, path, cookie, form);
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return future.get();
}

void ListPageMadeForThousandAuctions(benchmark::State& state)
{
    Program program;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QJsonObject status = program.run(ControlCommandNames::Status);
        const QJsonObject list = program.run(ControlCommandNames::List);
        // The frame gets the status reply and a fixed token, and the list gets the "auctions"
        // array from the list reply.
        const QString page = WebPages::list(WebPages::Frame{status, QStringLiteral("token"), {}, {}},
                                            list.value(ControlFields::Auctions).toArray(),
                                            {});
        bytes = page.size();
        benchmark::DoNotOptimize(page);
    }
    if (bytes < Auctions * 100)
        state.SkipWithError("the page does not hold the list");
    state.counters["page_chars"] = double(bytes);
}
BENCHMARK(ListPageMadeForThousandAuctions)->Unit(benchmark::kMillisecond);

void ListPageOverHttpForThousandAuctions(benchmark::State& state)
{
    Program program;
    // Signs in once, outside the timed loop; every timed request reuses the session cookie.
    const Fetched signedIn = served(program.port(), "/signin", {}, "password=" + QUrl::toPercentEncoding(Password));
    if (signedIn.cookie.isEmpty()) {
        state.SkipWithError("no sign-in");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        const Fetched page = served(program.port(), "/", signedIn.cookie);
        if (page.status != 200)
            state.SkipWithError("the list page did not come");
        bytes = page.body.size();
    }
    state.counters["page_bytes"] = double(bytes);
}
BENCHMARK(ListPageOverHttpForThousandAuctions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, so the bench runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv before the runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
