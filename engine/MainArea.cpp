/*
 * Gives the main logic one place to reach its bridge, its windows, the bid log, desktop notices
 * and the settings file. Every settings write or removal first rewrites the whole file from memory
 * if an earlier write failed. A failed write marks the settings out of date and logs it; only the
 * first failure shows a message box. A registration is an auction's limit, lead seconds, quantity,
 * method and group, kept under its ID, with the group also kept in the grouping section.
 */
#include "MainArea.h"

#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/TextEncryption.h"
#include "engine/ProgramContext.h"
#include "engine/bidlog/BidLog.h"
#include "framework/InterfaceCommands.h"
#include "framework/LogicManagerBridge.h"
#include "keywords/GroupingKeywords.h"
#include "keywords/MainKeywords.h"
#include "keywords/PanelKeywords.h"
#include "keywords/SettingsKeys.h"
#include "liststore/AuctionColumns.h"
#include "liststore/RowsetDocument.h"
#include "rules/AuctionRules.h"

#include <QApplication>
#include <QLoggingCategory>

namespace velmoro {

Q_LOGGING_CATEGORY(lcMain, "velmoro.main")

namespace {

struct Registration
{
    QString id;
    QString value; // 設定価格,設定時間,設定個数,OP入札方法,グループ
    QString group;
};

// The auction section's value joins the five cells with commas, e.g. "1500,30,1,,A" for limit
// 1500, 30 seconds, one item, no method, group A; the group is also returned alone for the
// grouping section.
Registration registrationOf(RowsetDocument& list, int row)
{
    const auto cell = [&](const QString& field) { return list.list(Value(field), row).toString(); };
    const QString group = cell(AuctionColumns::Group);
    return {cell(AuctionColumns::AuctionId),
            QStringList{cell(AuctionColumns::Limit),
                        cell(AuctionColumns::LeadSeconds),
                        cell(AuctionColumns::Quantity),
                        cell(AuctionColumns::Method),
                        group}
                .join(u','),
            group};
}
} // namespace

MainArea::MainArea(LogicManagerBridge& lmb, ProgramContext& program)
    : m_lmb(lmb)
    , m_program(program)
{
}

Value MainArea::value(const QString& keyword) const
{
    return m_lmb.value(keyword);
}

QString MainArea::text(const QString& keyword) const
{
    return m_lmb.value(keyword).toString();
}

void MainArea::send(const QString& keyword, const Value& value)
{
    m_lmb.sendData(keyword, value);
}

void MainArea::sendMessage(const QString& message)
{
    m_lmb.sendMessage(message);
}

void MainArea::windowData(const QString& target, const QString& keyword, const Value& value, const QString& indexKey)
{
    m_lmb.sendIFCommand(InterfaceCommands::ifCmdData(keyword, indexKey, value), target, target);
}

void MainArea::windowMessage(const QString& target, const QString& message)
{
    m_lmb.sendIFCommand(InterfaceCommands::ifCmdMessage(message), target, target);
}

void MainArea::msgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& text)
{
    m_lmb.sendIFCommand(InterfaceCommands::ifCmdMsgBox(keyword, buttons, title, text));
}

void MainArea::log(const QString& line)
{
    // Each line goes to the bid log through BidLog, which is handed the program's log-file writer.
    BidLog::append(m_lmb, line, [this](const QString& text) { m_program.writeLogFile(text); });
}

void MainArea::notify(const std::optional<DesktopNotice>& notice)
{
    // Nothing is shown when there is no notice or notifications are switched off.
    if (!notice || !value(MainKeys::Notifications).toBool())
        return;
    if (m_program.notifier)
        m_program.notifier->show(*notice);
    else // a run without a desktop of its own (tests, benchmarks)
        qCDebug(lcMain).noquote() << u"no way to show the notice: %1"_qs.arg(notice->summary);
}

void MainArea::beep()
{
    QApplication::beep();
}

QString MainArea::now()
{
    return AuctionRules::timeText(Clock::now());
}

std::shared_ptr<RowsetDocument> MainArea::auctionList() const
{
    return m_lmb.getListAs<RowsetDocument>(PanelKeys::AuctionList);
}

std::shared_ptr<RowsetDocument> MainArea::groupCountList() const
{
    return m_lmb.getListAs<RowsetDocument>(GroupingKeys::CountList);
}

std::shared_ptr<RowsetDocument> MainArea::groupingList() const
{
    return m_lmb.getListAs<RowsetDocument>(GroupingKeys::GroupedList);
}

QString MainArea::setting(const QString& section, const QString& key) const
{
    // The settings path is read from MainKeys::SettingsPath at each call.
    return IniFile::getIniValue(section, key, text(MainKeys::SettingsPath));
}

void MainArea::writeSetting(const QString& section, const QString& key, const QString& value)
{
    // The resync runs first, so a file that missed earlier writes is whole again before this write
    // lands.
    resyncSettings();
    if (!tryWrite(section, key, &value))
        reportWriteFailure(section, key);
}

void MainArea::removeSetting(const QString& section, const QString& key)
{
    resyncSettings();
    if (!tryWrite(section, key, nullptr))
        reportWriteFailure(section, key);
}

void MainArea::writeRegistration(int row)
{
    auto list = auctionList();
    // A missing list or an out-of-range row writes nothing.
    if (!list || row < 0 || row >= list->listCount())
        return;
    const Registration entry = registrationOf(*list, row);
    // An ID registered again must not be deleted by the next resync.
    m_program.settingsRemovalsPending.removeAll(entry.id);
    writeSetting(SettingsKeys::AuctionSection, entry.id, entry.value);
    if (entry.group.isEmpty())
        removeSetting(SettingsKeys::GroupingSection, entry.id);
    else
        writeSetting(SettingsKeys::GroupingSection, entry.id, entry.group);
}

void MainArea::removeRegistration(const QString& auctionId)
{
    removeSetting(SettingsKeys::AuctionSection, auctionId);
    removeSetting(SettingsKeys::GroupingSection, auctionId);
    // If either delete failed, settingsOutOfDate is already set here, so the ID is kept for the
    // resync to delete again.
    if (m_program.settingsOutOfDate && !m_program.settingsRemovalsPending.contains(auctionId))
        m_program.settingsRemovalsPending.append(auctionId);
}

bool MainArea::tryWrite(const QString& section, const QString& key, const QString* value)
{
    const QString path = text(MainKeys::SettingsPath);
    // A null value deletes the key; any other pointer writes its text.
    return value ? IniFile::setIniValue(section, key, *value, path) : IniFile::deleteIniKey(section, key, path);
}

void MainArea::reportWriteFailure(const QString& section, const QString& key)
{
    qCWarning(lcMain).noquote() << "the settings file could not be written:" << section << key
                                << "- the lists stay in memory and are written again at the next change";
    // The flag makes the next write rewrite everything from memory.
    m_program.settingsOutOfDate = true;
    log(now() + QStringLiteral(" 設定ファイルに書き込めませんでした > [") + section + QStringLiteral("] ") + key);
    if (!m_program.settingsFailureShown) {
        m_program.settingsFailureShown = true;
        msgBox(QString(),
               QString(),
               QStringLiteral("設定ファイルの書き込みエラー"),
               QStringLiteral("設定ファイル（velmoro.ini）に書き込めませんでした。") + QStringLiteral("\r\n")
                   + QStringLiteral("登録内容は保持しており、次の変更時にもう一度書き込みます。"));
    }
}

// After a failed write, everything the file should hold is written again from memory: the
// registrations, the group counts and the account.
void MainArea::resyncSettings()
{
    // Nothing to do while the file is known to be current.
    if (!m_program.settingsOutOfDate)
        return;
    bool ok = true;
    const auto put = [&](const QString& section, const QString& key, const QString& value) {
        // tryWrite comes first in the && so every write is tried even after one fails; ok ends
        // false if any did.
        ok = tryWrite(section, key, &value) && ok;
    };
    const auto drop = [&](const QString& section, const QString& key) { ok = tryWrite(section, key, nullptr) && ok; };
    // Pending removals go first, then every registration and group in the list is written again.
    for (const QString& id : std::as_const(m_program.settingsRemovalsPending)) {
        drop(SettingsKeys::AuctionSection, id);
        drop(SettingsKeys::GroupingSection, id);
    }
    if (auto list = auctionList()) {
        for (int row = 0; row < list->listCount(); ++row) {
            const Registration entry = registrationOf(*list, row);
            put(SettingsKeys::AuctionSection, entry.id, entry.value);
            if (entry.group.isEmpty())
                drop(SettingsKeys::GroupingSection, entry.id);
            else
                put(SettingsKeys::GroupingSection, entry.id, entry.group);
        }
    }
    if (auto counts = groupCountList()) {
        for (int row = 0; row < counts->listCount(); ++row) {
            const QString group = counts->list(Value(GroupingKeys::Group), row).toString();
            put(SettingsKeys::GroupCountSection, group, counts->list(Value(GroupingKeys::Purchase), row).toString());
            put(SettingsKeys::GroupCountSection, group + u'w', counts->list(Value(GroupingKeys::Won), row).toString());
        }
    }
    // The account is written only when a login ID is set, the password in its encoded form.
    if (!text(MainKeys::LoginId).isEmpty()) {
        put(SettingsKeys::ApplicationSection, MainKeys::LoginId, text(MainKeys::LoginId));
        put(SettingsKeys::ApplicationSection,
            SettingsKeys::EncodedPassword,
            TextEncryption::encodePassword(text(MainKeys::Password)));
    }
    // Only a pass with no failure clears the flag and the pending removals; otherwise the next
    // write repeats the whole pass.
    if (ok) {
        m_program.settingsOutOfDate = false;
        m_program.settingsRemovalsPending.clear();
        qCInfo(lcMain) << "the settings file is up to date again";
    }
}

} // namespace velmoro
