#include "GroupingLogic.h"

#include "framework/InterfaceCommands.h"

namespace velmoro {

namespace {
const QString MainArea = QStringLiteral("Main");
const QString Selection = QStringLiteral("オークション入札リスト");
const QString GroupSelection = QStringLiteral("グルーピング個数リスト");
const QString PurchaseCount = QStringLiteral("グルーピング購入個数");
} // namespace

GroupingLogic::GroupingLogic()
    : PanelLogic(QStringLiteral("グルーピング"), true)
{
}

void GroupingLogic::LogicInitialize()
{
    LMB.SendData(PurchaseCount, Value::integer(0));
}

void GroupingLogic::ReceiveData(const QString& keyword, const QString& keyIndex, const Value& value)
{
    if (keyword == GroupSelection) {
        const QString group = value.toString();
        const Value count = group.isEmpty() ? Value::integer(0)
                                            : LMB.GetListValue(QStringLiteral("グルーピング個数リストXML"),
                                                               Value(QStringLiteral("購入個数")),
                                                               Value(group));
        LMB.SendData(PurchaseCount, Value::integer(static_cast<qint16>(count.toLong())));
        return;
    }
    PanelLogic::ReceiveData(keyword, keyIndex, value);
}

void GroupingLogic::ReceiveMessage(const QString& message)
{
    static const QString groupButton = QStringLiteral("BTグループ");
    if (message == u"BTグループ解除")
        assign(QString());
    else if (message.startsWith(groupButton) && message.size() == groupButton.size() + 1 && message.back() >= u'A'
             && message.back() <= u'E')
        assign(message.right(1));
    else if (message == u"BT購入個数更新")
        sendCount(QStringLiteral("更新グルーピング購入個数"), LMB.value(PurchaseCount));
    else if (message == u"BT落札個数クリア")
        sendCount(QStringLiteral("更新グルーピング落札個数"), Value::integer(0));
    else
        PanelLogic::ReceiveMessage(message);
}

void GroupingLogic::assign(const QString& group)
{
    const QString auction = LMB.value(Selection).toString();
    if (auction.isEmpty())
        return;
    // The auction chosen here, which need not be the one in the main window's toolbar.
    LMB.SendData(QStringLiteral("グループ対象"), Value(auction), QString(), MainArea);
    LMB.SendData(QStringLiteral("グループ"), Value(group), QString(), MainArea);
    LMB.SendMessage(QStringLiteral("MSGグループ更新"), MainArea);
    LMB.SendIFCommand(InterfaceCommands::IFCmdData(Selection, QString(), Value(auction)));
}

void GroupingLogic::sendCount(const QString& keyword, const Value& value)
{
    const QString group = LMB.value(GroupSelection).toString();
    if (group.isEmpty()) {
        LMB.SendIFCommand(InterfaceCommands::IFCmdMsgBox(QString(),
                                                         QString(),
                                                         QStringLiteral("グループ個数リストの未選択"),
                                                         QStringLiteral("グループ個数リストが選択されていません。")));
        return;
    }
    // Clear the value first: a second press with the same count must reach "Main" too.
    LMB.setValue(keyword, Value(), group, MainArea);
    LMB.SendData(keyword, value, group, MainArea);
}

} // namespace velmoro
