#pragma once

#include <QString>

namespace velmoro {

class MainArea;

// The main logic's upkeep of the auction list: creating it, loading and saving registrations, the
// toolbar that shows and edits one auction, deleting, cleaning and the watch-list import.
class AuctionRegistry
{
public:
    explicit AuctionRegistry(MainArea& main);

    void CreateList();
    void Load();
    void FillToolbarFromSelection(const QString& auctionId);
    void LookUpItemInfo();
    void RegisterOrConfirmUpdate();
    void SaveSettings();
    void Delete();
    void CleanEnded();
    void ImportWatchList();

private:
    void emptyItemFields();
    // Tells the list windows and the grouping list that the auction list changed.
    void announce();

    MainArea& m_main;
};

} // namespace velmoro
