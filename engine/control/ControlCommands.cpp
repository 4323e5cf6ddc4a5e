/*
 * Turns each command-line request into the same changes the main window makes, through
 * LogicManagerBridge and MainArea views of the logic manager's data. run dispatches on the command
 * name. add and update read every option through registrationOptions and test the result against
 * RegistrationRules before anything is stored, and only then write through AuctionRegistry and
 * GroupCounts. After either, lookedAt reads the item page once and applies BidReadiness to the
 * row, so the answer already holds what the site says. signIn and account await the running
 * sign-in before answering.
 */
#include "ControlCommands.h"

#include "auction/AuctionSession.h"
#include "auction/ItemInfoReader.h"
#include "common/Clock.h"
#include "engine/AuctionRegistry.h"
#include "engine/GroupCounts.h"
#include "engine/MainArea.h"
#include "engine/ProgramContext.h"
#include "engine/RowCells.h"
#include "engine/control/ControlProtocol.h"
#include "engine/readiness/BidReadiness.h"
#include "framework/LogicManager.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/AccountKeywords.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"
#include "keywords/PanelKeywords.h"
#include "liststore/AuctionColumns.h"
#include "rules/AuctionRules.h"
#include "rules/RegistrationRules.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace velmoro {

namespace C = AuctionColumns;
namespace S = AuctionRules::State;

namespace {

// The word that takes an auction out of its group in update; compared case-insensitively.
const QString NoGroup = ControlFields::NoGroup;

// The limits of the toolbar's input boxes.
constexpr qint64 HighestLimit = 9999999;
constexpr int ShortestLead = 3;
constexpr int LongestLead = 9999;
constexpr int LargestQuantity = 999;
constexpr int LongestLoginText = 30;

// A refusal as one line: the windows' two-line messages are one sentence after the other.
QString oneLine(const QString& text)
{
    // CRLF pairs are removed before lone LF and no space is put in, so "a\r\nb" becomes "ab".
    return QString(text).remove(QStringLiteral("\r\n")).remove(u'\n');
}

// An option read from the request: absent, or its value, or why it cannot be used.
template <typename T>
struct Option
{
    // given is true whenever the key is present and not null, even when the value was rejected;
    // callers look at error first.
    bool given = false;
    T value{};
    QString error;
};

// Takes a JSON number or text, and text may carry thousands commas: "12,000" gives 12000. A number
// is printed with no decimals first, so 1500.7 becomes "1501". Empty or non-numeric text fails
// toLongLong and gets the error. Both bounds are inclusive.
Option<qint64> wholeNumber(const QJsonObject& request, const char* key, qint64 lowest, qint64 highest, const char* what)
{
    Option<qint64> option;
    const QJsonValue raw = request.value(QLatin1String(key));
    if (raw.isUndefined() || raw.isNull())
        return option;
    option.given = true;
    bool ok = false;
    const QString text = raw.isDouble() ? QString::number(raw.toDouble(), 'f', 0) : raw.toString().trimmed();
    option.value = QString(text).remove(u',').toLongLong(&ok);
    if (!ok || option.value < lowest || option.value > highest)
        option.error = QStringLiteral("--%1 must be a whole number of %2 from %3 to %4")
                           .arg(QLatin1String(key), QLatin1String(what))
                           .arg(lowest)
                           .arg(highest);
    return option;
}

// The method names exactly as BidMethods holds them, or the romanised names in any case; anything
// else, including empty text, is an error.
Option<QString> method(const QJsonObject& request)
{
    Option<QString> option;
    const QJsonValue raw = request.value(QLatin1String("method"));
    if (raw.isUndefined() || raw.isNull())
        return option;
    option.given = true;
    const QString text = raw.toString().trimmed();
    // The romanised names serve a terminal without Japanese input.
    if (text == BidMethods::OneShot || text.compare(u"ippatsu", Qt::CaseInsensitive) == 0)
        option.value = BidMethods::OneShot;
    else if (text == BidMethods::Stepwise || text.compare(u"jiwajiwa", Qt::CaseInsensitive) == 0)
        option.value = BidMethods::Stepwise;
    else
        option.error = QStringLiteral("--method must be 一発 (ippatsu) or じわじわ (jiwajiwa)");
    return option;
}

// The text is upper-cased first, so "c" is group C. With mayClear the NoGroup word yields an empty
// value, which callers read as taking the auction out of its group.
Option<QString> group(const QJsonObject& request, bool mayClear)
{
    Option<QString> option;
    const QJsonValue raw = request.value(QLatin1String("group"));
    if (raw.isUndefined() || raw.isNull())
        return option;
    option.given = true;
    const QString text = raw.toString().trimmed().toUpper();
    if (text.size() == 1 && text.at(0) >= u'A' && text.at(0) <= u'E')
        option.value = text;
    else if (mayClear && text.compare(NoGroup, Qt::CaseInsensitive) == 0)
        option.value = QString();
    else
        option.error = mayClear ? QStringLiteral("--group must be one of A to E, or none")
                                : QStringLiteral("--group must be one of A to E");
    return option;
}

// The options add and update share, read and checked in one go; error is the first that is wrong.
struct RegistrationOptions
{
    Option<qint64> limit, lead, quantity;
    Option<QString> method, group;
    QString error;
};

// Every option is parsed even after one fails; the error kept is the first in the order limit,
// lead, quantity, method, group. groupMayBeNone is true only for update.
RegistrationOptions registrationOptions(const QJsonObject& request, bool groupMayBeNone)
{
    // A limit of 0 passes here; lead is 3 to 9999 seconds and quantity 1 to 999.
    RegistrationOptions options{wholeNumber(request, "limit", 0, HighestLimit, "yen"),
                                wholeNumber(request, "lead", ShortestLead, LongestLead, "seconds"),
                                wholeNumber(request, "quantity", 1, LargestQuantity, "items"),
                                method(request),
                                group(request, groupMayBeNone),
                                {}};
    for (const QString& error :
         {options.limit.error, options.lead.error, options.quantity.error, options.method.error, options.group.error}) {
        if (!error.isEmpty()) {
            options.error = error;
            break;
        }
    }
    return options;
}

// ASCII letters and digits only, 1 to 10 of them; checked before the ID is looked up in the list.
std::optional<QString> auctionIdError(const QString& id)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    if (allowed.match(id).hasMatch())
        return std::nullopt;
    return QStringLiteral("the auction ID must be 1 to 10 letters and digits");
}

// The index of the row whose AuctionId cell equals id; callers treat a negative result as not
// registered.
int rowOf(RowsetDocument& list, const QString& id)
{
    return list.searchIndex(Value(C::AuctionId), Value(id));
}

// The currency rounded to whole yen for the JSON answer.
qint64 yen(const Value& value)
{
    return value.toCurrency().roundedUnits();
}

// What the user set for one auction and what the site last said of it.
QJsonObject rowObject(const RowCells& row, const QDateTime& now, const ReadinessWarnings& warnings)
{
    const QString end = row.text(C::EndTime);
    const QString state = row.text(C::State);
    QJsonObject object{{ControlFields::Id, row.text(C::AuctionId)},
                       {ControlFields::Title, row.text(C::Title)},
                       {ControlFields::State, state},
                       {ControlFields::Limit, yen(row.get(C::Limit))},
                       {ControlFields::Price, yen(row.get(C::Price))},
                       {ControlFields::End, end},
                       {ControlFields::Lead, row.get(C::LeadSeconds).toLong()},
                       {ControlFields::Quantity, row.get(C::Quantity).toLong()},
                       {ControlFields::Method, row.text(C::Method)},
                       {ControlFields::Group, row.text(C::Group)},
                       {ControlFields::Check, row.text(C::BidCheck)}};
    // The Warning key appears only when the row has a standing warning, and lookedAt skips its
    // page read when it is present.
    if (const auto warning = warnings.of(row.text(C::AuctionId)))
        object.insert(ControlFields::Warning, warning->text);
    const QDateTime endTime = AuctionRules::timeOfText(end);
    // No SecondsLeft for an ended or won auction or an unreadable end time; an end already past
    // gives 0, never a negative number.
    if (endTime.isValid() && state != S::Ended && state != S::Won)
        object.insert(ControlFields::SecondsLeft, std::max<qint64>(0, now.secsTo(endTime)));
    return object;
}

} // namespace

// Holds references only: the logic manager and the program context must outlive this object and
// any task run returns.
ControlCommands::ControlCommands(LogicManager& logic, ProgramContext& program)
    : m_logic(logic)
    , m_program(program)
{
}

// Every refusal: ok false, the error on one line, empty data.
ControlCommands::Reply ControlCommands::refused(const QString& error)
{
    return Reply{false, oneLine(error), {}};
}

// A fresh bridge per call, pointing at one area with no decision ID.
LogicManagerBridge ControlCommands::bridge(const QString& area) const
{
    LogicManagerBridge lmb;
    lmb.LM = &m_logic;
    lmb.CurrentAreaKeyword = area;
    lmb.CurrentDecisionID = QString();
    return lmb;
}

QCoro::Task<ControlCommands::Reply> ControlCommands::run(QJsonObject request)
{
    // Until the auction list exists every command is refused, status and list included.
    if (!m_logic.getListFromLogic(PanelKeys::AuctionList))
        co_return refused(QStringLiteral("Velmoro is still starting; try again in a moment"));
    const QString command = request.value(ControlFields::Command).toString();
    if (command == ControlCommandNames::Add)
        co_return co_await lookedAt(add(request));
    if (command == ControlCommandNames::Update)
        co_return co_await lookedAt(update(request));
    if (command == ControlCommandNames::Remove)
        co_return remove(request);
    if (command == ControlCommandNames::List)
        co_return list();
    if (command == ControlCommandNames::Status)
        co_return status();
    if (command == ControlCommandNames::SignIn)
        co_return co_await signIn();
    if (command == ControlCommandNames::Account)
        co_return co_await account(request);
    // Only the first 40 characters of an unknown name are echoed, keeping the answer short.
    co_return refused(QStringLiteral("unknown command: ") + command.left(40));
}

QCoro::Task<ControlCommands::Reply> ControlCommands::lookedAt(Reply stored)
{
    const QString id = stored.data.value(ControlFields::Id).toString();
    // A refused store, a row that already carries a warning, or a closed session is answered as it
    // stands, with no page read.
    if (!stored.ok || stored.data.contains(ControlFields::Warning) || m_program.session.closedDown())
        co_return stored;
    // Read once now, as its first fetch will read it: an ID the site does not know or a limit it would
    // not take is told in the answer, not found out at the moment.
    const QPointer<LogicManager> logic(&m_logic);
    ItemInfoReader reader(m_program.session);
    std::optional<ItemInfo> read;
    // The callback fills read; when the page read delivers nothing, read stays empty and the
    // stored answer stands.
    reader.itemRead.subscribe([&](const ItemInfo& info) { read = info; });
    co_await reader.readItem(id);
    if (!logic || !read)
        co_return stored;
    // A new bridge and MainArea after the await, and the row is searched again, since it may have
    // moved or been removed meanwhile.
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    auto auctions = main.auctionList();
    const int index = auctions ? rowOf(*auctions, id) : -1;
    if (index < 0)
        co_return stored;
    RowCells row(*auctions, index);
    // BidReadiness judges the row from the page's latest info, then AuctionListChanged lets the
    // windows show the result.
    BidReadiness(main).afterFetch(&row, AuctionRules::readLatestInfo(AuctionRules::latestInfoText(*read)));
    main.sendMessage(MainMessages::AuctionListChanged);
    // The answer is built from the updated row, so Check and Warning reflect the read just made.
    co_return Reply{true, {}, rowObject(row, Clock::now(), m_program.warnings)};
}

ControlCommands::Reply ControlCommands::add(const QJsonObject& request)
{
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    const QString id = request.value(QLatin1String("id")).toString().trimmed();
    if (const auto error = auctionIdError(id))
        return refused(*error);
    // The group may not be none here, as a new auction has no group to leave.
    const auto& [limit, lead, quantity, chosenMethod, chosenGroup, error] = registrationOptions(request, false);
    if (!error.isEmpty())
        return refused(error);
    if (!limit.given)
        return refused(QStringLiteral("--limit is needed: the most you will pay, in yen"));
    auto auctions = main.auctionList();
    // A second registration of the same ID is refused; changes go through update.
    if (rowOf(*auctions, id) >= 0)
        return refused(QStringLiteral("%1 is registered already; change it with velmoro update").arg(id));
    // Lead and quantity fall back to the main window's defaults, the method to 一発.
    const AuctionSettings settings{
        id,
        Currency::fromYen(limit.value),
        lead.given ? int(lead.value) : int(main.value(MainKeys::DefaultLeadSeconds).toLong()),
        quantity.given ? int(quantity.value) : int(main.value(MainKeys::DefaultQuantity).toLong()),
        chosenMethod.given ? chosenMethod.value : BidMethods::OneShot};
    // The rules see the settings as they would be stored, defaults included.
    if (const auto refusal = RegistrationRules::leadSeconds(settings.method, settings.leadSeconds))
        return refused(refusal->text);
    // With no group chosen the group passed is empty.
    if (const auto refusal = RegistrationRules::groupOfQuantity(settings.quantity, chosenGroup.value))
        return refused(refusal->text);
    // The group is assigned after the store, once the row exists.
    AuctionRegistry(main).store(settings);
    if (!chosenGroup.value.isEmpty())
        GroupCounts(main).assignTo(id, chosenGroup.value);
    // The row is searched again, as storing may put it at any index.
    const int index = rowOf(*main.auctionList(), id);
    return Reply{true, {}, rowObject(RowCells(*main.auctionList(), index), Clock::now(), m_program.warnings)};
}

ControlCommands::Reply ControlCommands::update(const QJsonObject& request)
{
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    const QString id = request.value(QLatin1String("id")).toString().trimmed();
    if (const auto error = auctionIdError(id))
        return refused(*error);
    // Here none is accepted, and gives an empty group value.
    const auto& [limit, lead, quantity, chosenMethod, chosenGroup, error] = registrationOptions(request, true);
    if (!error.isEmpty())
        return refused(error);
    auto auctions = main.auctionList();
    const int index = rowOf(*auctions, id);
    if (index < 0)
        return refused(QStringLiteral("%1 is not registered; register it with velmoro add").arg(id));
    // settingsGiven decides whether the registration is stored at all; a change of group alone
    // leaves it as it is.
    const bool settingsGiven = limit.given || lead.given || quantity.given || chosenMethod.given;
    if (!settingsGiven && !chosenGroup.given)
        return refused(QStringLiteral("nothing to change: give --limit, --lead, --quantity, --method or --group"));
    const RowCells row(*auctions, index);
    // Each option not given keeps the row's current value, so the rules check the combined result:
    // --lead 5 alone keeps the row's limit, quantity and method.
    const AuctionSettings settings{id,
                                   limit.given ? Currency::fromYen(limit.value) : row.get(C::Limit).toCurrency(),
                                   lead.given ? int(lead.value) : int(row.get(C::LeadSeconds).toLong()),
                                   quantity.given ? int(quantity.value) : int(row.get(C::Quantity).toLong()),
                                   chosenMethod.given ? chosenMethod.value : row.text(C::Method)};
    // Tested only when the method is being set; a row whose AutoExtension cell reads 無 may keep a
    // method it already has.
    if (chosenMethod.given && settings.method == BidMethods::Stepwise && row.text(C::AutoExtension) == u"無")
        return refused(QStringLiteral("%1 has no automatic extension: only 一発 can be chosen").arg(id));
    if (const auto refusal = RegistrationRules::leadSeconds(settings.method, settings.leadSeconds))
        return refused(refusal->text);
    const QString currentGroup = row.text(C::Group);
    // A new group checks the quantity against that group, no group option checks it against the
    // current group, and clearing the group checks nothing.
    if (chosenGroup.given && !chosenGroup.value.isEmpty()) {
        if (const auto refusal = RegistrationRules::groupOfQuantity(settings.quantity, chosenGroup.value))
            return refused(refusal->text);
    } else if (!chosenGroup.given) {
        if (const auto refusal = RegistrationRules::quantityOfGroupedAuction(settings.quantity, currentGroup))
            return refused(refusal->text);
    }
    // Out of its group first: a grouped auction may not take a quantity other than 1.
    GroupCounts groups(main);
    if (chosenGroup.given && chosenGroup.value.isEmpty())
        groups.assignTo(id, QString());
    // Joining a new group comes after the store, once the quantity is already the new one.
    if (settingsGiven)
        AuctionRegistry(main).store(settings);
    if (chosenGroup.given && !chosenGroup.value.isEmpty())
        groups.assignTo(id, chosenGroup.value);
    // Found again by ID, since storing may move the row.
    const int now = rowOf(*main.auctionList(), id);
    return Reply{true, {}, rowObject(RowCells(*main.auctionList(), now), Clock::now(), m_program.warnings)};
}

ControlCommands::Reply ControlCommands::remove(const QJsonObject& request)
{
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    const QString id = request.value(QLatin1String("id")).toString().trimmed();
    if (const auto error = auctionIdError(id))
        return refused(*error);
    // An ID that is well formed but not in the list is refused before deleting; the answer carries
    // only the ID.
    if (rowOf(*main.auctionList(), id) < 0)
        return refused(QStringLiteral("%1 is not registered").arg(id));
    AuctionRegistry(main).deleteAuction(id);
    return Reply{true, {}, {{ControlFields::Id, id}}};
}

ControlCommands::Reply ControlCommands::list()
{
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    auto auctions = main.auctionList();
    // One moment for every row, so the seconds left agree with each other across the list.
    const QDateTime now = Clock::now();
    QJsonArray rows;
    for (int index = 0; index < auctions->listCount(); ++index)
        rows.append(rowObject(RowCells(*auctions, index), now, m_program.warnings));
    return Reply{true, {}, {{ControlFields::Auctions, rows}}};
}

ControlCommands::Reply ControlCommands::status()
{
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    auto auctions = main.auctionList();
    // The earliest moment a bid is due: a limit, no bid handed over yet, waiting for its moment.
    QString nextBidAt, nextBidId;
    // A bid's moment is the end minus the lead seconds, kept as timeText and compared as text; of
    // two rows whose ends are 60 s away with lead 10 and 55 s away with lead 3, the moments are 50
    // s and 52 s away, so the first is chosen.
    for (int index = 0; index < auctions->listCount(); ++index) {
        const RowCells row(*auctions, index);
        // The cheap checks first: most rows of a long list are not waiting for a bid.
        const QString state = row.text(C::State);
        if (state != S::Waiting && state != S::AwaitingFetch)
            continue;
        // Rows with a nonzero BidFlag or with no positive limit are skipped.
        if (row.get(C::BidFlag).toLong() != 0 || row.get(C::Limit).toCurrency().raw() <= 0)
            continue;
        const QDateTime end = AuctionRules::timeOfText(row.text(C::EndTime));
        if (!end.isValid())
            continue;
        const QString moment = AuctionRules::timeText(end.addSecs(-row.get(C::LeadSeconds).toLong()));
        if (nextBidAt.isEmpty() || moment < nextBidAt) {
            nextBidAt = moment;
            nextBidId = row.text(C::AuctionId);
        }
    }
    // SignedIn is derived by comparing the login state text with LoginStates::SignedIn.
    const QString loginState = main.text(MainKeys::LoginState);
    QJsonObject data{{ControlFields::LoginId, main.text(MainKeys::LoginId)},
                     {ControlFields::LoginState, loginState},
                     {ControlFields::SignedIn, loginState == LoginStates::SignedIn},
                     {ControlFields::NextSignIn, main.text(MainKeys::NextSignIn)},
                     {ControlFields::Auctions, auctions->listCount()},
                     {ControlFields::NextBidAt, nextBidAt},
                     {ControlFields::NextBidId, nextBidId},
                     {ControlFields::SleepLockNeeded, m_program.sleepInhibitor && m_program.sleepInhibitor->needed()},
                     {ControlFields::SleepLockHeld, m_program.sleepInhibitor && m_program.sleepInhibitor->held()}};
    // signInRetryAt appears only while a retry time is set.
    if (m_program.signInRetryAt.isValid())
        data.insert(ControlFields::SignInRetryAt, AuctionRules::timeText(m_program.signInRetryAt));
    data.insert(ControlFields::Warnings, QJsonArray::fromStringList(m_program.warnings.lines()));
    QStringList changes;
    // Each standing site change is put in the words the readiness check uses for it.
    for (const PageShapeWatch::Change& change : m_program.shapes.standing())
        changes << ReadinessWords::siteChange(change.pageType, change.marker);
    data.insert(ControlFields::SiteChanges, QJsonArray::fromStringList(changes));
    return Reply{true, {}, data};
}

QCoro::Task<ControlCommands::Reply> ControlCommands::signIn()
{
    LogicManagerBridge lmb = bridge(Areas::Main);
    MainArea main(lmb, m_program);
    const QString id = main.text(MainKeys::LoginId);
    if (id.isEmpty())
        co_return refused(QStringLiteral("no Yahoo! JAPAN ID is stored: give one with velmoro account"));
    // A second sign-in is refused instead of waiting on the one already running.
    if (main.text(MainKeys::LoginState) == LoginStates::Connecting)
        co_return refused(QStringLiteral("a sign-in is running already"));
    // As the 再ログイン button does; the answer waits for the sign-in's end.
    main.sendMessage(MainMessages::SignInAgain);
    // The state is read again after the message; only when it started a run and signInRun is set
    // is that run awaited.
    if (main.text(MainKeys::LoginState) == LoginStates::Connecting && m_program.signInRun)
        co_await *m_program.signInRun;
    const QString state = main.text(MainKeys::LoginState);
    // Any end other than signed in is refused, with the state text in the message.
    if (state != LoginStates::SignedIn)
        co_return refused(QStringLiteral("%1 could not sign in (%2); the log says why").arg(id, state));
    co_return Reply{true, {}, {{ControlFields::LoginId, id}, {ControlFields::LoginState, state}}};
}

QCoro::Task<ControlCommands::Reply> ControlCommands::account(QJsonObject request)
{
    // The ID is trimmed, the password taken exactly as given, spaces included.
    const QString id = request.value(QLatin1String("id")).toString().trimmed();
    const QString password = request.value(ControlFields::Password).toString();
    // The account window's words; its input boxes keep to 30 characters, the ID to letters, digits and +_-.
    if (id.isEmpty())
        co_return refused(AccountTexts::LoginIdMissing);
    if (password.isEmpty())
        co_return refused(AccountTexts::PasswordMissing);
    // Built once from LongestLoginText, so the ID is 1 to 30 of the listed characters.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9+_-]{1,%1}$").arg(LongestLoginText));
    if (!allowed.match(id).hasMatch())
        co_return refused(QStringLiteral("the Yahoo! JAPAN ID must be 1 to 30 letters, digits and + _ -"));
    // The length is counted in UTF-16 units; a line break anywhere is refused.
    if (password.size() > LongestLoginText || password.contains(u'\n') || password.contains(u'\r'))
        co_return refused(QStringLiteral("the password must be one line of at most 30 characters"));
    LogicManagerBridge account = bridge(Areas::Account);
    LogicManagerBridge mainBridge = bridge(Areas::Main);
    // The settings path is handed over before the ID and password.
    account.sendData(MainKeys::SettingsPath, mainBridge.value(MainKeys::SettingsPath));
    account.sendData(MainKeys::LoginId, Value(id));
    account.sendData(MainKeys::Password, Value(password));
    // The account logic stores and hands over what its 登録 toggle confirms.
    account.setValue(AccountKeys::Register, Value::integer(0));
    account.sendData(AccountKeys::Register, Value::integer(1));
    MainArea main(mainBridge, m_program);
    // Stored is judged by the main area's LoginId now matching the ID given.
    if (main.text(MainKeys::LoginId) != id)
        co_return refused(QStringLiteral("the account could not be stored"));
    // The change may have begun a sign-in: its end is the answer.
    if (main.text(MainKeys::LoginState) == LoginStates::Connecting && m_program.signInRun)
        co_await *m_program.signInRun;
    // Already signed in: answered without another sign-in.
    if (main.text(MainKeys::LoginState) == LoginStates::SignedIn)
        co_return Reply{true, {}, {{ControlFields::LoginId, id}, {ControlFields::LoginState, LoginStates::SignedIn}}};
    // Otherwise a sign-in runs as the signin command does; a refusal is prefixed so the user knows
    // the account itself was stored.
    Reply signedIn = co_await signIn();
    if (!signedIn.ok)
        signedIn.error = QStringLiteral("the account is stored, but ") + signedIn.error;
    co_return signedIn;
}

} // namespace velmoro
