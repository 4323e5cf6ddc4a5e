#pragma once

#include "framework/InterfaceDriver.h"

#include <functional>
#include <memory>

namespace velmoro {

// The driver of an interface that has no window, for a program without a screen: the logic talks to
// it as to a window and nothing is ever shown. Values and window messages go to the interface's
// stand-in, if it has one; a message box is written to standard error and stays unanswered, as
// nobody could choose; every other command needs a window and does nothing.
class AbsentWindowDriver : public InterfaceDriver
{
    Q_OBJECT
public:
    static const QString DriverName; // "Absent"

    // What takes the place of one window.
    class StandIn
    {
    public:
        virtual ~StandIn() = default;
        virtual void Loaded(AbsentWindowDriver& driver) { }
        virtual void Unloaded() { }
        virtual void Data(const QString& keyword, const QString& indexKey, const velmoro::Value& value) { }
        virtual void Message(const QString& message) { }
    };
    // The stand-in for an interface keyword; nullptr when the interface needs none.
    using StandInFactory = std::function<std::unique_ptr<StandIn>(const QString& ifKeyword)>;

    explicit AbsentWindowDriver(StandInFactory makeStandIn = {});
    ~AbsentWindowDriver() override;

    void SetIFDriverBridge(std::unique_ptr<DriverBridge> bridge) override;
    void SetInterface(const QString& decisionId,
                      const QString& areaKeyword,
                      const QString& ifKeyword,
                      std::unique_ptr<QWidget> window) override;
    void LoadInterface() override { }
    void LoadComplete() override;
    void UnloadInterface() override;
    void ReceiveIFCommand(const QString& command) override;
    void ReceiveData(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

    // To the logic of the interface's area, as a window's button would.
    void SendMessage(const QString& message);
    QString IFKeyword() const { return m_ifKeyword; }

private:
    StandInFactory m_makeStandIn;
    std::unique_ptr<StandIn> m_standIn;
    std::unique_ptr<DriverBridge> m_bridge;
    QString m_decisionId;
    QString m_areaKeyword;
    QString m_ifKeyword;
};

} // namespace velmoro
