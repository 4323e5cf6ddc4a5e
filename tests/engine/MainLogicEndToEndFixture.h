#pragma once

#include "MainLogicFixture.h"

#include "engine/queues/QueueWindow.h"
#include "rules/AuctionRules.h"

#include <QApplication>

#include <QTest>

#include <map>

namespace velmoro::test {

// The whole bidding path through the real queue windows against the simulator. The clock is the
// test's: it moves one second per countdown tick, and only once the site work the tick started is
// done, so an auction that is extended twice still takes a moment of real time.
class MainLogicEndToEnd : public MainLogicTest
{
protected:
    void SetUp() override
    {
        realQueues = true;
        MainLogicTest::SetUp();
    }

    // The site work under way: a sign-in or look-up, a fetch or a bid.
    bool siteBusy() const
    {
        if (program->access.openAccesses() > 0)
            return true;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* queue = dynamic_cast<QueueWindow*>(widget); queue && !queue->isIdle())
                return true;
        }
        return false;
    }
    bool busy() const
    {
        if (siteBusy())
            return true;
        auto rows = list();
        for (int row = 0; row < rows->listCount(); ++row) {
            const QString state = rows->list(Value(u"状態"_qs), row).toString();
            if (state == AuctionRules::State::AwaitingFetch || state == AuctionRules::State::Bidding)
                return true;
        }
        return false;
    }
    // Notes each row's state whenever it changes.
    void noteStates()
    {
        auto rows = list();
        for (int row = 0; row < rows->listCount(); ++row) {
            const QString id = rows->list(Value(u"オークションID"_qs), row).toString();
            const QString state = rows->list(Value(u"状態"_qs), row).toString();
            QStringList& seen = states[id];
            if (seen.isEmpty() || seen.back() != state)
                seen << state;
        }
    }
    // One countdown tick, then the site work it started to its end.
    void tickAndSettle()
    {
        tick();
        noteStates();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !busy(); }, 30000)) << logLines().join(u'\n').toStdString();
        noteStates();
    }
    // Ticks one second at a time until the auctions have ended, at most seconds.
    void runUntilEnded(const QStringList& ids, int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            bool allEnded = true;
            for (const QString& id : ids)
                allEnded = allEnded && ended(id);
            if (allEnded)
                return;
            tickAndSettle();
            if (::testing::Test::HasFatalFailure())
                return;
            clock().advance(1);
        }
        FAIL() << "still running after " << seconds << " s\n" << logLines().join(u'\n').toStdString();
    }
    bool ended(const QString& id) const
    {
        const QString state = cell(id, u"状態"_qs);
        return state == AuctionRules::State::Ended || state == AuctionRules::State::Won;
    }
    QList<sitesim::BidRecord> ownBids(const QString& id)
    {
        QList<sitesim::BidRecord> own;
        for (const auto& bid : auction(id).history()) {
            if (!bid.rival)
                own << bid;
        }
        return own;
    }

    std::map<QString, QStringList> states;
};

} // namespace velmoro::test
