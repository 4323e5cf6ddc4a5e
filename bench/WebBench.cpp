// One GET of a 100 KB page from a loopback server: the program's exchange beside a bare libcurl easy
// handle doing the same fetch, so the cost of the exchange layer shows as the difference.
#include "web/HTTPAccess.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int PageSize = 100 * 1024;

// A blocking HTTP/1.0 server on its own thread (the bare easy handle blocks the main thread).
class LoopbackServer
{
public:
    LoopbackServer()
    {
        std::string body;
        body.reserve(PageSize);
        while (body.size() < PageSize)
            body += "<tr><td>item</td><td>1,200</td></tr>\n";
        body.resize(PageSize);
        m_response = "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=Shift_JIS\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/page"; }

private:
    void serve()
    {
        while (!m_stop) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            size_t sent = 0;
            while (sent < m_response.size()) {
                const ssize_t n = ::send(client, m_response.data() + sent, m_response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(client, SHUT_WR);
            while (::recv(client, buffer, sizeof buffer, 0) > 0) { }
            ::close(client);
        }
    }

    std::string m_response;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

LoopbackServer& server()
{
    static LoopbackServer instance;
    return instance;
}

size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void BareCurlEasy(benchmark::State& state)
{
    const std::string url = server().url();
    for (auto _ : state) {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != PageSize)
            state.SkipWithError("bare fetch failed");
        curl_easy_cleanup(easy);
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BareCurlEasy)->Unit(benchmark::kMicrosecond);

// The whole exchange: request, event-pumped transfer, headers parsed, page decoded and scanned.
void HttpAccessPage(benchmark::State& state)
{
    const QString url = QString::fromStdString(server().url());
    velmoro::HTTPAccess http;
    for (auto _ : state) {
        const int status = QCoro::waitFor(http.access(QStringLiteral("GET"), url, {}, {}, {}, {}, {}, {}, false));
        if (status != 200 || http.getPageSource().size() != PageSize)
            state.SkipWithError("exchange failed");
    }
}
BENCHMARK(HttpAccessPage)->Unit(benchmark::kMicrosecond);

// The same exchange in download mode: transport only, no decoding or form scan.
void HttpAccessDownload(benchmark::State& state)
{
    const QString url = QString::fromStdString(server().url());
    velmoro::HTTPAccess http;
    for (auto _ : state) {
        const int status = QCoro::waitFor(http.access(QStringLiteral("GET"), url, {}, {}, {}, {}, {}, {}, true));
        if (status != 200 || http.getPageOriginalSource().size() != PageSize)
            state.SkipWithError("exchange failed");
    }
}
BENCHMARK(HttpAccessDownload)->Unit(benchmark::kMicrosecond);

// A server that accepts and then says nothing: the exchange waits one second for the receive time-out.
// The CPU column shows what that wait costs; waiting on the event loop, it should be close to nothing.
void IdleWaitForASilentServer(benchmark::State& state)
{
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.emplace_back(socket);
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    for (auto _ : state) {
        velmoro::HTTPAccess http;
        http.setReceiveTimeout(1000);
        benchmark::DoNotOptimize(
            QCoro::waitFor(http.access(QStringLiteral("GET"), url, {}, {}, {}, {}, {}, {}, false)));
    }
}
BENCHMARK(IdleWaitForASilentServer)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
