#include "PanelLogic.h"

#include "framework/InterfaceCommands.h"

namespace velmoro {

PanelLogic::PanelLogic(QString ifKeyword, bool passesSelection)
    : m_ifKeyword(std::move(ifKeyword))
    , m_passesSelection(passesSelection)
{
}

void PanelLogic::LoadInterface(const QString&)
{
    LMB.SendIFCommand(InterfaceCommands::IFCmdChangeWindowState(2));
}

void PanelLogic::ReceiveData(const QString& keyword, const QString&, const Value& value)
{
    if (m_passesSelection && keyword == u"オークション入札リスト")
        LMB.SendData(keyword, value, QString(), QStringLiteral("Main"));
}

void PanelLogic::ReceiveMessage(const QString& message)
{
    if (message == u"開始")
        LMB.LoadInterface(m_ifKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    else if (message == u"CANCEL")
        close();
}

void PanelLogic::close()
{
    LMB.UnloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    const QString main = QStringLiteral("Main");
    // Cleared first: the same panel closed a second time must reach "Main" too.
    LMB.setValue(ClosedKeyword(), Value(), m_ifKeyword, main);
    LMB.SendData(ClosedKeyword(), Value(true), m_ifKeyword, main);
}

} // namespace velmoro
