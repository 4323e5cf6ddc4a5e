#pragma once

#include "base/Currency.h"
#include "framework/LogicManagerBridge.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace velmoro {

class MainArea;
struct ProgramContext;

// One auction's bid settings, as the toolbar or the command line gives them.
struct AuctionSettings
{
    QString auctionId;
    Currency limit;
    int leadSeconds = 15;
    int quantity = 1;
    QString method;
};

// The main logic's upkeep of the auction list: creating it, loading and saving registrations, the
// toolbar that shows and edits one auction, deleting, cleaning and the watch-list import.
class AuctionRegistry
{
public:
    explicit AuctionRegistry(MainArea& main);

    void createList();
    void load();
    void fillToolbarFromSelection(const QString& auctionId);
    void lookUpItemInfo();
    void registerOrConfirmUpdate();
    // The toolbar's settings into the list, unless the grouping rule refuses them.
    void saveSettings();
    // Adds or updates the row: fetched afresh and free to bid again. The caller has checked the settings.
    void store(const AuctionSettings& settings);
    void remove();
    // False when the auction is not in the list.
    bool deleteAuction(const QString& auctionId);
    void cleanEnded();
    void importWatchList();

private:
    static QCoro::Task<> lookUp(LogicManagerBridge lmb, ProgramContext& program, QString id);
    static QCoro::Task<> readWatchList(LogicManagerBridge lmb, ProgramContext& program);
    void emptyItemFields();
    // Tells the list windows and the grouping list that the auction list changed.
    void announce();

    MainArea& m_main;
};

} // namespace velmoro
