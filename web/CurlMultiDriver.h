#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <coroutine>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace velmoro {

// Runs one libcurl transfer from the Qt event loop: curl's sockets are watched by socket notifiers and
// its time-outs by a timer, and the caller awaits the end without blocking. So timers, windows and
// any number of other transfers keep running side by side, and an idle wait costs no CPU. curl is only
// ever called from event handlers, never from inside one of its own callbacks.
class CurlMultiDriver : public QObject
{
    Q_OBJECT
public:
    CurlMultiDriver();
    ~CurlMultiDriver() override;

    bool isValid() const { return m_multi != nullptr; }

    // Begins easy; false when curl would not take it.
    bool start(CURL* easy);

    // co_await finished(): resumes the caller from the event loop once the transfer has ended or
    // stop() was called, with curl's result or the code given to stop(). The easy handle is released
    // by then.
    struct Completion
    {
        CurlMultiDriver* driver;
        bool await_ready() const noexcept { return driver->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { driver->m_waiter = waiter; }
        CURLcode await_resume() const noexcept { return driver->release(); }
    };
    Completion finished() { return Completion{this}; }

    // Ends the running transfer. Safe from any event handler, not from inside a curl callback.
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
    CURLcode release();

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    QTimer m_curlTimer;
    std::map<curl_socket_t, Watch> m_watches;
    // Notifiers curl dropped while one of them may still be delivering its signal; freed at the end.
    std::vector<std::unique_ptr<QSocketNotifier>> m_retired;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
    std::coroutine_handle<> m_waiter;
    // Watched by the queued resumption: a driver gone by then has no one to resume.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velmoro
