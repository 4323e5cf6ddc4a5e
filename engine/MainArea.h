#pragma once

#include "base/Value.h"
#include "engine/desktop/DesktopNotifier.h"

#include <QString>

#include <memory>
#include <optional>

namespace velmoro {

class LogicManagerBridge;
class RowsetDocument;
struct ProgramContext;

// What every procedure of the main logic works with during one delivery: the values of area "Main",
// the three shared lists, the windows it talks to, the log and the settings file. Writes to the
// settings file that fail are logged, told to the user once, and made good at the next change.
class MainArea
{
public:
    MainArea(LogicManagerBridge& lmb, ProgramContext& program);

    LogicManagerBridge& lmb() { return m_lmb; }
    ProgramContext& program() { return m_program; }

    Value value(const QString& keyword) const;
    QString text(const QString& keyword) const;
    void send(const QString& keyword, const Value& value);
    void sendMessage(const QString& message);
    // Window data to the window (and area) named target.
    void windowData(const QString& target, const QString& keyword, const Value& value, const QString& indexKey = {});
    void windowMessage(const QString& target, const QString& message);
    void msgBox(const QString& keyword, const QString& buttons, const QString& title, const QString& text);
    void log(const QString& line);
    // To the desktop, unless the user turned notices off.
    void notify(const std::optional<DesktopNotice>& notice);
    static void beep();
    static QString now();

    std::shared_ptr<RowsetDocument> auctionList() const;
    std::shared_ptr<RowsetDocument> groupCountList() const;
    std::shared_ptr<RowsetDocument> groupingList() const;

    // The settings file "設定パス".
    QString setting(const QString& section, const QString& key) const;
    void writeSetting(const QString& section, const QString& key, const QString& value);
    void removeSetting(const QString& section, const QString& key);
    // The "AuctionID" and "Grouping" entries of one row of the auction list.
    void writeRegistration(int row);
    void removeRegistration(const QString& auctionId);

private:
    bool tryWrite(const QString& section, const QString& key, const QString* value);
    void resyncSettings();
    void reportWriteFailure(const QString& section, const QString& key);

    LogicManagerBridge& m_lmb;
    ProgramContext& m_program;
};

} // namespace velmoro
