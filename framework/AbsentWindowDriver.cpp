#include "AbsentWindowDriver.h"

#include "framework/CommandWords.h"
#include "framework/DriverBridge.h"
#include "framework/IFCommandText.h"
#include "framework/IgnoreErrors.h"

#include <QLoggingCategory>
#include <QWidget>

namespace velmoro {

namespace {
Q_LOGGING_CATEGORY(lcAbsent, "velmoro.headless")
} // namespace

const QString AbsentWindowDriver::DriverName = QStringLiteral("Absent");

AbsentWindowDriver::AbsentWindowDriver(StandInFactory makeStandIn)
    : m_makeStandIn(std::move(makeStandIn))
{
}

AbsentWindowDriver::~AbsentWindowDriver() = default;

void AbsentWindowDriver::setIFDriverBridge(std::unique_ptr<DriverBridge> bridge)
{
    m_bridge = std::move(bridge);
    // The bridge gets a pointer back to this driver; a null bridge is kept as null, and
    // sendMessage() then does nothing.
    if (m_bridge)
        m_bridge->setDriver(this);
}

void AbsentWindowDriver::setInterface(const QString& decisionId,
                                      const QString& areaKeyword,
                                      const QString& ifKeyword,
                                      std::unique_ptr<QWidget> window)
{
    // A window made all the same is not wanted: nothing may show.
    window.reset();
    m_decisionId = decisionId;
    m_areaKeyword = areaKeyword;
    m_ifKeyword = ifKeyword;
    if (m_makeStandIn)
        m_standIn = m_makeStandIn(ifKeyword);
}

void AbsentWindowDriver::loadComplete()
{
    if (m_standIn)
        m_standIn->loaded(*this);
}

void AbsentWindowDriver::unloadInterface()
{
    if (m_standIn)
        m_standIn->unloaded();
    m_standIn.reset();
}

void AbsentWindowDriver::receiveIFCommand(const QString& command)
{
    const auto parsed = IFCommandText::parse(command);
    if (!parsed)
        return;
    const QStringList& a = parsed->arguments;
    // DATA needs keyword, index key, value type text and value text; a command with another
    // argument count, or an unparsable one, is dropped without notice.
    if (parsed->word == CommandWords::Data && a.size() == 4)
        receiveData(a[0], a[1], Value::fromTypedText(a[2], a[3]));
    else if (parsed->word == CommandWords::Message && a.size() == 1 && m_standIn)
        m_standIn->message(a[0]);
    else if (parsed->word == CommandWords::MessageBox && a.size() == 4)
        qCWarning(lcAbsent).noquote()
            << QString(a[2] + QStringLiteral(": ") + a[3]).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

void AbsentWindowDriver::receiveData(const QString& keyword, const QString& indexKey, const Value& value)
{
    if (m_standIn)
        m_standIn->data(keyword, indexKey, value);
}

void AbsentWindowDriver::sendMessage(const QString& message)
{
    if (m_bridge)
        ignoreErrors(
            lcAbsent, "sending a message", [&] { m_bridge->sendMessage(m_decisionId, m_areaKeyword, message); });
}

} // namespace velmoro
