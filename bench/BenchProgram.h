#pragma once

#include "engine/ProgramContext.h"
#include "framework/ProgramCore.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace velmoro {

class AuctionSession;
class LogicManager;
class RowsetDocument;

// The program's logic for a benchmark: every logic of the program on a settings file, its visible
// windows replaced by windows that take everything and show nothing, so the logic's own cost is what
// is measured. The queue windows are the real ones (reaching the site) or silent ones.
class BenchProgram
{
public:
    BenchProgram(AuctionSession& session, QString settingsPath, bool realQueues);
    ~BenchProgram();

    void start(); // "開始": sign-in, both lists loaded from the settings file
    void stop();
    void tick() const;
    void send(const QString& keyword, const QString& text) const;
    void send(const QString& keyword, const Value& value) const;
    void message(const QString& text) const;
    // The site work under way: a sign-in or look-up, a fetch or a bid.
    bool siteBusy() const;
    const ProgramContext& context() const { return *m_context; }
    // For what drives the program as the command line does (the web page).
    ProgramContext& programContext() { return *m_context; }
    LogicManager& logicManager() const { return m_core->logicManager(); }
    AuctionSession& session() const { return m_session; }
    std::shared_ptr<RowsetDocument> auctionList() const;
    QString cell(int row, const QString& field) const;

    // The benchmarks' auctions and what the program is given of them.
    // Auction i: "b100000000" + i.
    static QString auctionId(int i);
    // The fetch queue's answer for auction i, ending an hour and i seconds after start, "待機中" at a price
    // below its limit; titleTail ends its title.
    static QString fetchResult(int i, const QDateTime& start, const QString& titleTail = {});
    // An account signed in through proxy and a registration of each of auctions (every third じわじわ).
    static QString settingsText(const QString& proxy, int auctions);
    static void writeSettings(const QString& path, const QString& text);

private:
    AuctionSession& m_session;
    QString m_settingsPath;
    bool m_realQueues;
    std::unique_ptr<ProgramContext> m_context;
    std::unique_ptr<ProgramCore> m_core;
};

} // namespace velmoro
