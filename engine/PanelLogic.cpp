/*
 * Runs one panel area of the main window. Start loads its window and Cancel unloads it, then
 * reports the close to "Main" keyed by the panel's keyword. When passesSelection is set, the
 * selected auction is forwarded to "Main".
 */
#include "PanelLogic.h"

#include "framework/InterfaceCommands.h"
#include "keywords/Areas.h"
#include "keywords/PanelKeywords.h"

namespace velmoro {

PanelLogic::PanelLogic(QString ifKeyword, bool passesSelection)
    : m_ifKeyword(std::move(ifKeyword))
    , m_passesSelection(passesSelection)
{
}

void PanelLogic::loadInterface(const QString&)
{
    LMB.sendIFCommand(InterfaceCommands::ifCmdChangeWindowState(2));
}

void PanelLogic::receiveData(const QString& keyword, const QString&, const Value& value)
{
    // All other data stays here; without passesSelection even the selection is dropped.
    if (m_passesSelection && keyword == PanelKeys::SelectedAuction)
        LMB.sendData(keyword, value, QString(), Areas::Main);
}

void PanelLogic::receiveMessage(const QString& message)
{
    if (message == AreaMessages::Start)
        LMB.loadInterface(m_ifKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId, true);
    else if (message == AreaMessages::Cancel)
        close();
}

void PanelLogic::close()
{
    // The window is unloaded before "Main" hears of it, so its reload starts from nothing.
    LMB.unloadInterface(Placeholder::DefIFKeyword, Placeholder::OwnAreaKeyword, Placeholder::OwnDecisionId);
    const QString main = Areas::Main;
    // Cleared first: the same panel closed a second time must reach "Main" too.
    LMB.setValue(PanelKeys::Closed, Value(), m_ifKeyword, main);
    LMB.sendData(PanelKeys::Closed, Value(true), m_ifKeyword, main);
}

} // namespace velmoro
