#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <map>
#include <memory>
#include <vector>

class QEventLoop;
class QSocketNotifier;

namespace velmoro {

// Runs one libcurl transfer from the Qt event loop: curl's sockets are watched by socket notifiers and
// its time-outs by a timer, and the caller waits in a nested event loop. So timers, windows and other
// transfers (even a whole exchange started from a timer) keep running, and an idle wait costs no CPU.
// curl is only ever called from event handlers, never from inside one of its own callbacks.
class CurlMultiDriver : public QObject
{
    Q_OBJECT
public:
    CurlMultiDriver();
    ~CurlMultiDriver() override;

    bool isValid() const { return m_multi != nullptr; }

    // Blocks in a nested event loop until easy has finished or stop() was called; returns curl's
    // result, or the code given to stop().
    CURLcode run(CURL* easy);

    // Ends the running transfer as soon as control is back in the event loop. Safe from any event
    // handler, not from inside a curl callback.
    void stop(CURLcode code);

private:
    struct Watch
    {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);

    void watch(curl_socket_t socket, int what);
    void retire(curl_socket_t socket);
    void drive(curl_socket_t socket, int events);
    void collectDone();
    void finish(CURLcode code);

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    QTimer m_curlTimer;
    QEventLoop* m_loop = nullptr;
    std::map<curl_socket_t, Watch> m_watches;
    // Notifiers curl dropped while one of them may still be delivering its signal; freed at the end.
    std::vector<std::unique_ptr<QSocketNotifier>> m_retired;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
};

} // namespace velmoro
