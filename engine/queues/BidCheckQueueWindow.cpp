/*
 * Runs bid-path checks from a queue on two BidPathCheck workers that share one session and report
 * access under the CheckDone prefix. onData parses each six-line request into the BidQueue and
 * records, per auction, whether the bid form is sent. runNext is called by the QueueWindow base
 * with a slot index: it takes the head request, runs it on that slot's worker and sends back one
 * CR LF text of ID, verdict keyword and detail.
 */
#include "BidCheckQueueWindow.h"

#include "auction/BidPathCheck.h"
#include "common/StringHelpers.h"
#include "keywords/QueueKeywords.h"

#include <QLoggingCategory>
#include <QStringList>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcCheckQueue, "velmoro.queue.check")
} // namespace

BidCheckQueueWindow::BidCheckQueueWindow(AuctionSession& session)
    : QueueWindow(Workers)
{
    for (int i = 0; i < Workers; ++i) {
        auto worker = std::make_shared<BidPathCheck>(session);
        wireAccessNotifications(*worker, QueueKeys::CheckDone);
        m_workers.push_back(std::move(worker));
    }
}

BidCheckQueueWindow::~BidCheckQueueWindow() = default;

QCoro::Task<> BidCheckQueueWindow::runNext(int slot)
{
    const BidRequest request = m_queue.shiftData();
    if (request.auctionId.isEmpty())
        co_return;
    const std::shared_ptr<BidPathCheck> worker = m_workers.at(static_cast<size_t>(slot));
    const QPointer<QueueWindow> alive(this);
    // take removes the flag as the check starts, so a later push for the same auction starts from
    // false; an ID never recorded also reads false.
    const bool sendForm = m_sendForm.take(request.auctionId);
    const BidPathCheck::Outcome outcome = co_await worker->check(request.auctionId,
                                                                 request.price,
                                                                 request.quantity,
                                                                 request.loginId,
                                                                 request.password,
                                                                 request.method,
                                                                 sendForm);
    // The window may have been destroyed during the await, and sendData would then reach a bridge
    // that no longer exists.
    if (!alive)
        co_return;
    // The site's words may hold anything: one line each, so that no field shifts.
    sendData(QueueKeys::CheckResult,
             Value(QStringList{request.auctionId,
                               BidPathCheck::keyword(outcome.verdict),
                               StringHelpers::replaceControlCharacters(outcome.detail)}
                       .join(QStringLiteral("\r\n"))));
}

void BidCheckQueueWindow::onData(const QString& keyword, const Value& value)
{
    if (keyword != QueueKeys::CheckPush && keyword != QueueKeys::CheckPagePush)
        return;
    if (const auto request = BidRequest::fromText(value.toString())) {
        m_queue.pushData(*request);
        // operator[] inserts false for a new ID; a CheckPush sets it true and a later
        // CheckPagePush cannot lower it, so a push followed by a page push still sends the form.
        bool& sendForm = m_sendForm[request->auctionId];
        sendForm = sendForm || keyword == QueueKeys::CheckPush;
    } else
        qCWarning(lcCheckQueue) << "a check request that is not six lines with a price and a quantity was not queued";
}

} // namespace velmoro
