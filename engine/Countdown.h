#pragma once

#include <QString>

namespace velmoro {

class MainArea;

// The countdown over the auction list and the two queue results: when to fetch, when to bid, and each
// auction's state word.
class Countdown
{
public:
    explicit Countdown(MainArea& main);

    void Tick();
    void ApplyLatestInfo(const QString& text);
    void ApplyBidResult(const QString& text);
    void RequestLatest();
    void RequestAllLatest();

private:
    void pushFetch(const QString& auctionId);
    void sendState(const QString& auctionId, const QString& state);

    MainArea& m_main;
};

} // namespace velmoro
