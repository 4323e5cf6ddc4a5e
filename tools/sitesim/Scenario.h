#pragma once

#include "tools/sitesim/Fault.h"
#include "tools/sitesim/HostMap.h"
#include "tools/sitesim/PageCharset.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

namespace velmoro::sitesim {

// Which of the two marker layouts the client knows a page uses.
enum class MarkerStyle { Font, Td };

// How the remaining-time page turns the time left into whole seconds.
enum class RemainingRounding { Down, Up };

// How the site keeps time as a client sees it: the rounding of the remaining time, whether the item
// page's end date shows the seconds, and the network's delay each way.
struct SiteTiming
{
    RemainingRounding rounding = RemainingRounding::Down;
    bool endSeconds = false;
    // Each request is handled this long after it was sent, and its answer arrives this long after that.
    int oneWayDelayMs = 0;
    // Milliseconds past the whole second at which auctions without their own fraction end.
    int endFractionMs = 0;
};

// A rival who places a maximum bid at one moment: seconds after the scenario start, or seconds
// before the auction's current end (which moves with extensions).
struct RivalSpec
{
    QString bidder;
    qint64 max = 0;
    int quantity = 1;
    std::optional<qint64> at;
    std::optional<qint64> beforeEnd;
};

struct AuctionSpec
{
    QString id;
    QString title;
    QString seller = QStringLiteral("seller01");
    qint64 startPrice = 1000;
    qint64 bidUnit = 100;
    int quantity = 1;
    // Seconds relative to the scenario start.
    qint64 startsIn = -3600;
    qint64 endsIn = 600;
    // Milliseconds past the whole second the auction ends at; unset: the site's.
    std::optional<int> endFractionMs;
    bool autoExtend = true;
    qint64 reserve = 0;
    PageEncoding encoding = PageEncoding::ShiftJis;
    MarkerStyle markers = MarkerStyle::Font;
    // Bidders the seller has shut out.
    QStringList restrictedBidders;
    QList<RivalSpec> rivals;
    // A layout change: the item page offers no bid form.
    bool bidForm = true;
    // A renamed field: item-page labels ("終了日時") or bid-form fields ("Bid") under other names.
    QHash<QString, QString> renamed;
    // The bid form's answer already refuses an amount below the least bid, not only the confirmation.
    bool firstFormChecksAmount = false;
    // Where the confirmation form sends the bid; empty: the site itself.
    QString confirmAction;

    QString nameOf(const QString& name) const { return renamed.value(name, name); }
};

struct AccountSpec
{
    QString id;
    QString password;
    // False: the site answers every bid of this account with "no permission".
    bool mayBid = true;
    // True: a visit to the login page with a live session asks for the password again.
    bool reconfirm = false;
    QStringList watch;
};

struct UpdateFileSpec
{
    QString name;
    QByteArray content;
    // "auto" (computed), "none" (no hash piece) or 64 hex digits given as they are.
    QString sha256 = QStringLiteral("auto");
    // Overrides the download URL; "{base}" stands for scheme and host of the update server.
    QString url;
    int status = 200;
    // The length the info states; none: the content's own.
    std::optional<qint64> length;
    // The "path=" piece: where the file goes in the program folder; "" leaves it to the URL.
    QString path;
    // Answers the download with a redirect to this URL ("{base}" as in url).
    QString redirect;
};

struct ReleaseSpec
{
    QString version;
    QString program;
    QList<UpdateFileSpec> files;
};

struct UpdateSpec
{
    QList<ReleaseSpec> releases;
    QStringList extraLines;
    // Which key signs the info: "test" (the key tests build the updater with), "other" (a key nobody
    // trusts) or "none" (no signature file).
    QString signature = QStringLiteral("test");
    // One byte of the served info differs from the signed one.
    bool tamper = false;
    // Seconds from the scenario's start to the info's expiry; negative: already expired.
    qint64 expiresIn = 30 * 86400;
};

// What "--client-settings" puts into a Velmoro settings file besides the hosts: a signed-in account
// and auctions already registered, so the program starts bidding without any typing. Entries the
// file already has are kept.
struct ClientSpec
{
    QString account; // an account of the scenario; "" writes none
    QList<QPair<QString, QString>> registrations; // auction ID, "limit,seconds,quantity,method,"
    QList<QPair<QString, QString>> groups; // auction ID, group letter
    QList<QPair<QString, QString>> groupCounts; // "A" (purchase count) or "Aw" (won count), count
};

struct Scenario
{
    QString name;
    HostNames hosts;
    SiteTiming timing;
    PageEncoding loginEncoding = PageEncoding::ShiftJis;
    PageEncoding auctionHostEncoding = PageEncoding::EucJp;
    // One line of 26 "key:designator" entries; empty means the built-in table.
    QString serverList;
    QList<AccountSpec> accounts;
    QList<AuctionSpec> auctions;
    UpdateSpec update;
    QList<Fault> faults;
    ClientSpec client;
};

} // namespace velmoro::sitesim
