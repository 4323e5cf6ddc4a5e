#include "FetchQueueWindow.h"

#include "auction/AuctionSession.h"
#include "auction/ItemInfoReader.h"
#include "common/Clock.h"
#include "keywords/QueueKeywords.h"

#include <QStringList>

namespace velmoro {

FetchQueueWindow::FetchQueueWindow(AuctionSession& session)
    : QueueWindow(Workers, 1)
    , m_session(session)
{
    for (int i = 0; i < Workers; ++i) {
        auto worker = std::make_shared<ItemInfoReader>(session);
        WireAccessNotifications(*worker, QueueKeys::FetchDone);
        const QPointer<QueueWindow> window(this);
        worker->ItemRead.Subscribe([this, window](const ItemInfo& info) {
            if (window)
                SendData(QueueKeys::LatestInfo, Value(ResultText(info)));
        });
        m_workers.push_back(std::move(worker));
    }
}

FetchQueueWindow::~FetchQueueWindow() = default;

QString FetchQueueWindow::ResultText(const ItemInfo& info)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("有") : QStringLiteral("無"); };
    const QDateTime endTime = info.computedEnd();
    const QString end = endTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return QStringList{info.auctionId,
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
                       QString::number(endTime.toMSecsSinceEpoch())}
        .join(QStringLiteral("\r\n"));
}

bool FetchQueueWindow::HasQueued() const
{
    return m_queue.QueExist() && !m_session.BidUnderWay();
}

void FetchQueueWindow::RunNext(int slot)
{
    const QString id = m_queue.ShiftData();
    if (id.isEmpty())
        return;
    // The worker outlives this window if the window goes while the fetch waits on the network.
    const std::shared_ptr<ItemInfoReader> worker = m_workers.at(static_cast<size_t>(slot));
    worker->ReadItem(id);
}

void FetchQueueWindow::OnData(const QString& keyword, const Value& value)
{
    if (keyword == QueueKeys::FetchPush)
        m_queue.PushData(value.toString());
}

} // namespace velmoro
