/*
 * Turns the grouping panel's buttons into data and messages for the main logic: assign or release
 * the selected auction, set the selected group's purchase count, or clear its won count. Selecting
 * a group loads that group's purchase count from the count list into the entry.
 */
#include "GroupingLogic.h"

#include "framework/InterfaceCommands.h"
#include "keywords/Areas.h"
#include "keywords/GroupingKeywords.h"
#include "keywords/MainKeywords.h"
#include "keywords/PanelKeywords.h"

namespace velmoro {

namespace {
} // namespace

GroupingLogic::GroupingLogic()
    : PanelLogic(Areas::Grouping, true)
{
}

void GroupingLogic::logicInitialize()
{
    // The entry shows 0 until a group is selected.
    LMB.sendData(GroupingKeys::PurchaseEntry, Value::integer(0));
}

void GroupingLogic::receiveData(const QString& keyword, const QString& keyIndex, const Value& value)
{
    // No group selected gives 0; otherwise the count list's purchase cell for that group, narrowed
    // to qint16.
    if (keyword == GroupingKeys::SelectedGroup) {
        const QString group = value.toString();
        const Value count = group.isEmpty()
            ? Value::integer(0)
            : LMB.getListValue(GroupingKeys::CountList, Value(GroupingKeys::Purchase), Value(group));
        LMB.sendData(GroupingKeys::PurchaseEntry, Value::integer(static_cast<qint16>(count.toLong())));
        return;
    }
    PanelLogic::receiveData(keyword, keyIndex, value);
}

void GroupingLogic::receiveMessage(const QString& message)
{
    // Release assigns the empty group; the Assign message followed by exactly one letter A–E
    // assigns that letter, and anything longer or outside A–E falls through to the panel.
    if (message == GroupingMessages::Release)
        assign(QString());
    else if (message.startsWith(GroupingMessages::Assign) && message.size() == GroupingMessages::Assign.size() + 1
             && message.back() >= u'A' && message.back() <= u'E')
        assign(message.right(1));
    else if (message == GroupingMessages::UpdatePurchase)
        sendCount(GroupingKeys::NewPurchase, LMB.value(GroupingKeys::PurchaseEntry));
    else if (message == GroupingMessages::ClearWon)
        sendCount(GroupingKeys::NewWon, Value::integer(0));
    else
        PanelLogic::receiveMessage(message);
}

// Nothing is sent without a selected auction.
void GroupingLogic::assign(const QString& group)
{
    const QString auction = LMB.value(PanelKeys::SelectedAuction).toString();
    if (auction.isEmpty())
        return;
    // The auction chosen here, which need not be the one in the main window's toolbar.
    LMB.sendData(GroupingKeys::Target, Value(auction), QString(), Areas::Main);
    LMB.sendData(GroupingKeys::Group, Value(group), QString(), Areas::Main);
    // Target and group reach Main before the message that makes it act on them.
    LMB.sendMessage(MainMessages::GroupsChanged, Areas::Main);
    LMB.sendIFCommand(InterfaceCommands::ifCmdData(PanelKeys::SelectedAuction, QString(), Value(auction)));
}

void GroupingLogic::sendCount(const QString& keyword, const Value& value)
{
    const QString group = LMB.value(GroupingKeys::SelectedGroup).toString();
    // Without a selected group a message box says so and no count is sent.
    if (group.isEmpty()) {
        LMB.sendIFCommand(InterfaceCommands::ifCmdMsgBox(QString(),
                                                         QString(),
                                                         QStringLiteral("グループ個数リストの未選択"),
                                                         QStringLiteral("グループ個数リストが選択されていません。")));
        return;
    }
    // Clear the value first: a second press with the same count must reach "Main" too.
    LMB.setValue(keyword, Value(), group, Areas::Main);
    LMB.sendData(keyword, value, group, Areas::Main);
}

} // namespace velmoro
