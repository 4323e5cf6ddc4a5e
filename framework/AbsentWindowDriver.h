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
        virtual void loaded(AbsentWindowDriver& driver) { }
        virtual void unloaded() { }
        virtual void data(const QString& keyword, const QString& indexKey, const velmoro::Value& value) { }
        virtual void message(const QString& message) { }
    };
    // The stand-in for an interface keyword; nullptr when the interface needs none.
    using StandInFactory = std::function<std::unique_ptr<StandIn>(const QString& ifKeyword)>;

    explicit AbsentWindowDriver(StandInFactory makeStandIn = {});
    ~AbsentWindowDriver() override;

    void setIFDriverBridge(std::unique_ptr<DriverBridge> bridge) override;
    void setInterface(const QString& decisionId,
                      const QString& areaKeyword,
                      const QString& ifKeyword,
                      std::unique_ptr<QWidget> window) override;
    void loadInterface() override { }
    void loadComplete() override;
    void unloadInterface() override;
    void receiveIFCommand(const QString& command) override;
    void receiveData(const QString& keyword, const QString& indexKey, const velmoro::Value& value) override;

    // To the logic of the interface's area, as a window's button would.
    void sendMessage(const QString& message);
    QString ifKeyword() const { return m_ifKeyword; }

private:
    StandInFactory m_makeStandIn;
    std::unique_ptr<StandIn> m_standIn;
    std::unique_ptr<DriverBridge> m_bridge;
    QString m_decisionId;
    QString m_areaKeyword;
    QString m_ifKeyword;
};

} // namespace velmoro
