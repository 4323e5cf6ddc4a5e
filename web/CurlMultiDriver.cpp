/*
 * Drives a single libcurl easy transfer through a multi handle without blocking the Qt event loop.
 * curl reports its sockets and time-outs through onSocket and onTimer, which arm QSocketNotifiers
 * and a single-shot timer. Their events call drive, which feeds curl_multi_socket_action and
 * collects the finished message. finish records the result once, quiets every notifier and queues
 * the coroutine waiter; release, run from await_resume or the destructor, then detaches the easy
 * handle and frees the notifiers. The calls go in the order start, then co_await finished(), with
 * stop usable at any time in between.
 */
#include "web/CurlMultiDriver.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <utility>

namespace velmoro {

CurlMultiDriver::CurlMultiDriver()
    : m_multi(curl_multi_init())
{
    m_curlTimer.setSingleShot(true);
    // The timer stands for curl's own time-out, so its expiry is reported with CURL_SOCKET_TIMEOUT
    // and no event bits.
    connect(&m_curlTimer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    // Without a multi handle no callbacks are set; isValid is false and start refuses every
    // handle.
    if (!m_multi)
        return;
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMultiDriver::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMultiDriver::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

CurlMultiDriver::~CurlMultiDriver()
{
    release();
    // release runs first so the easy handle is out of the multi handle before that handle is
    // cleaned up.
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

bool CurlMultiDriver::start(CURL* easy)
{
    if (!m_multi)
        return false;
    m_easy = easy;
    // Reset so one driver can run another transfer after the previous one was released.
    m_done = false;
    m_result = CURLE_OK;
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        // Left null so drive and release never touch a handle curl did not accept.
        m_easy = nullptr;
        return false;
    }
    return true;
}

CURLcode CurlMultiDriver::release()
{
    m_curlTimer.stop();
    if (m_easy)
        curl_multi_remove_handle(m_multi, m_easy);
    m_easy = nullptr;
    m_watches.clear();
    m_retired.clear();
    return m_result;
}

void CurlMultiDriver::stop(CURLcode code)
{
    finish(code);
}

int CurlMultiDriver::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    auto* driver = static_cast<CurlMultiDriver*>(self);
    if (what == CURL_POLL_REMOVE)
        driver->retire(socket);
    else
        driver->watch(socket, what);
    return 0;
}

int CurlMultiDriver::onTimer(CURLM*, long timeoutMs, void* self)
{
    auto* driver = static_cast<CurlMultiDriver*>(self);
    // Even a 0 ms time-out goes through the timer: curl must not be re-entered from its own callback.
    if (timeoutMs < 0)
        driver->m_curlTimer.stop();
    else
        driver->m_curlTimer.start(static_cast<int>(timeoutMs));
    return 0;
}

void CurlMultiDriver::watch(curl_socket_t socket, int what)
{
    // operator[] creates an empty entry for a socket seen for the first time.
    Watch& w = m_watches[socket];
    const auto ensure = [this,
                         socket](std::unique_ptr<QSocketNotifier>& notifier, QSocketNotifier::Type type, int events) {
        if (notifier)
            return;
        notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(socket), type);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, socket, events] { drive(socket, events); });
    };
    // CURL_POLL_IN gives read only, CURL_POLL_OUT write only, CURL_POLL_INOUT both.
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead)
        ensure(w.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (wantWrite)
        ensure(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    // A notifier is made once per socket and direction and afterwards only switched on or off, so
    // a change from reading to writing disables the read notifier rather than deleting it.
    if (w.read)
        w.read->setEnabled(wantRead);
    if (w.write)
        w.write->setEnabled(wantWrite);
}

void CurlMultiDriver::retire(curl_socket_t socket)
{
    const auto it = m_watches.find(socket);
    if (it == m_watches.end())
        return;
    for (std::unique_ptr<QSocketNotifier>* notifier : {&it->second.read, &it->second.write}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            m_retired.push_back(std::move(*notifier));
        }
    }
    m_watches.erase(it);
}

void CurlMultiDriver::drive(curl_socket_t socket, int events)
{
    // Notifier or timer events that arrive after finish, or before start, are dropped here.
    if (m_done || !m_easy)
        return;
    int running = 0;
    const CURLMcode rc = curl_multi_socket_action(m_multi, socket, events, &running);
    if (rc != CURLM_OK) {
        // A failing multi call has no easy result, so the transfer ends with a generic code.
        finish(CURLE_FAILED_INIT);
        return;
    }
    collectDone();
}

void CurlMultiDriver::collectDone()
{
    int queued = 0;
    // The whole queue is drained; messages for other handles are read and ignored.
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy)
            finish(message->data.result);
    }
}

void CurlMultiDriver::finish(CURLcode code)
{
    if (m_done)
        return;
    // m_done makes finish run once: a later stop or a second DONE message changes nothing.
    m_done = true;
    m_result = code;
    m_curlTimer.stop();
    // Notifiers are disabled, not deleted, because this may run inside one of their own activated
    // handlers.
    for (auto& [socket, w] : m_watches) {
        if (w.read)
            w.read->setEnabled(false);
        if (w.write)
            w.write->setEnabled(false);
    }
    // exchange clears the waiter so it is resumed at most once; with no waiter yet, await_ready
    // later sees m_done and the caller never suspends.
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
        // From the event loop, never from the handler that ended the transfer: the waiter may go on
        // to delete this driver, the notifier or timer being handled, or the object that cancelled.
        QTimer::singleShot(0, QCoreApplication::instance(), [waiter, alive = std::weak_ptr<bool>(m_alive)] {
            if (!alive.expired())
                waiter.resume();
        });
    }
}

} // namespace velmoro
