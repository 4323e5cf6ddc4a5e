/*
 * Runs the fetch queue: IDs pushed under FetchPush wait in the queue, each free slot takes the
 * head ID and hands it to that slot's own ItemInfoReader, and every item read goes back to the
 * main logic as LatestInfo text with one field per line. Nothing is taken from the queue while the
 * session has a bid under way, so fetches wait for the bid to finish.
 */
#include "FetchQueueWindow.h"

#include "auction/AuctionSession.h"
#include "auction/ItemInfoReader.h"
#include "common/Clock.h"
#include "common/StringHelpers.h"
#include "keywords/QueueKeywords.h"

#include <QStringList>

namespace velmoro {

FetchQueueWindow::FetchQueueWindow(AuctionSession& session)
    : QueueWindow(Workers, 1)
    , m_session(session)
{
    // One reader per slot, held by shared_ptr so runNext can pick the slot's reader by index.
    for (int i = 0; i < Workers; ++i) {
        auto worker = std::make_shared<ItemInfoReader>(session);
        wireAccessNotifications(*worker, QueueKeys::FetchDone);
        // A result that arrives after the window is gone is dropped rather than sent through a
        // dead window.
        const QPointer<QueueWindow> window(this);
        worker->itemRead.subscribe([this, window](const ItemInfo& info) {
            if (window)
                sendData(QueueKeys::LatestInfo, Value(resultText(info)));
        });
        m_workers.push_back(std::move(worker));
    }
}

FetchQueueWindow::~FetchQueueWindow() = default;

QString FetchQueueWindow::resultText(const ItemInfo& info)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("有") : QStringLiteral("無"); };
    const QDateTime endTime = info.computedEnd();
    const QString end = endTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    // Sixteen fields in a fixed order, so a reader of the text finds each one by its line.
    QStringList fields{info.auctionId,
                       info.title,
                       info.seller,
                       info.price.toString(),
                       info.highestBidders,
                       QString::number(info.quantity),
                       QString::number(info.bids),
                       info.startPrice.toString(),
                       info.bidUnit.toString(),
                       info.startTime,
                       info.endTime,
                       flag(info.autoExtension),
                       flag(info.reserveNotMet),
                       QString::number(info.remainingSeconds),
                       end,
                       // The end as an instant: the local time above repeats an hour where clocks go back.
                       QString::number(endTime.toMSecsSinceEpoch())};
    // A line break in a title or a name would shift every field after it.
    for (QString& field : fields)
        field = StringHelpers::replaceControlCharacters(field);
    // Fields are separated by CRLF; this is why any line break inside a field must be replaced
    // first.
    return fields.join(QStringLiteral("\r\n"));
}

bool FetchQueueWindow::hasQueued() const
{
    // False while a bid is under way even if IDs wait, so no fetch starts alongside a bid.
    return m_queue.queExist() && !m_session.bidUnderWay();
}

void FetchQueueWindow::runNext(int slot)
{
    // An empty ID means the queue had nothing; the slot then starts no fetch.
    const QString id = m_queue.shiftData();
    if (id.isEmpty())
        return;
    // The worker outlives this window if the window goes while the fetch waits on the network.
    const std::shared_ptr<ItemInfoReader> worker = m_workers.at(static_cast<size_t>(slot));
    worker->readItem(id);
}

void FetchQueueWindow::onData(const QString& keyword, const Value& value)
{
    // Other keywords are ignored; an ID already waiting is not queued twice.
    if (keyword == QueueKeys::FetchPush)
        m_queue.pushData(value.toString());
}

} // namespace velmoro
