#include "HeadlessWindows.h"

#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "framework/AbsentWindowDriver.h"
#include "framework/DriverFactory.h"
#include "framework/WindowFactory.h"
#include "keywords/Areas.h"
#include "keywords/MainKeywords.h"

#include <QLoggingCategory>
#include <QTimer>

namespace velmoro::HeadlessWindows {

namespace {

Q_LOGGING_CATEGORY(lcHeadless, "velmoro.headless")

const QString AbsentWindows[]
    = {Areas::Main, Areas::MainPanel, Areas::Log, Areas::Grouping, Areas::Account, Areas::Browser};

// The main window's countdown timer without the window: "MSGカウントダウン" every countdown interval,
// stopped while its own tick runs so that a slow tick delays the next instead of overlapping it.
class MainStandIn : public AbsentWindowDriver::StandIn
{
public:
    MainStandIn(ProgramContext& program, std::function<void()> onUnloaded)
        : m_program(program)
        , m_onUnloaded(std::move(onUnloaded))
    {
        // Single-shot, so each tick restarts the timer itself only after its work is done.
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    // The driver is kept so tick can send through it; ticks before loaded do nothing.
    void loaded(AbsentWindowDriver& driver) override { m_driver = &driver; }
    void unloaded() override
    {
        // The countdown stops before the callback, which in a headless run ends the program.
        m_timer.stop();
        m_on = false;
        if (m_onUnloaded)
            m_onUnloaded();
    }
    void message(const QString& message) override
    {
        if (message == MainWindowCommands::TimerOn) {
            // The interval is read only when the timer turns on: a countdown of 5 s gives 5000 ms.
            // Zero or less leaves the timer off.
            m_on = m_program.countdownSeconds > 0;
            if (m_on) {
                m_timer.setInterval(m_program.countdownSeconds * 1000);
                m_timer.start();
                qCInfo(lcHeadless) << "countdown started";
            }
        } else if (message == MainWindowCommands::TimerOff) {
            m_on = false;
            m_timer.stop();
        }
    }

private:
    void tick()
    {
        if (!m_driver)
            return;
        m_timer.stop();
        // m_on is read after sending, so a TimerOff handled during the countdown message keeps the
        // timer from restarting.
        m_driver->sendMessage(MainMessages::Countdown);
        if (m_on)
            m_timer.start();
    }

    ProgramContext& m_program;
    std::function<void()> m_onUnloaded;
    AbsentWindowDriver* m_driver = nullptr;
    QTimer m_timer;
    bool m_on = false;
};

// The account window opens when no ID is stored; without a screen nobody could type into it.
class AccountStandIn : public AbsentWindowDriver::StandIn
{
public:
    void loaded(AbsentWindowDriver&) override
    {
        // Logged each time the account window would load, since nobody can type into it.
        qCWarning(lcHeadless).noquote() << "no Yahoo! JAPAN ID is stored: give one with \"velmoro account\"; "
                                           "Velmoro waits for it and signs in then";
    }
};

} // namespace

void addTo(WindowFactory& windows,
           DriverFactory& drivers,
           ProgramContext& program,
           std::function<void()> onMainUnloaded)
{
    // The queue windows stay the real ones.
    ProgramLogics::registerQueueWindows(windows, program);
    // Each of these keywords gets a factory returning an empty widget pointer, bound to the
    // absent-window driver's name.
    for (const QString& keyword : AbsentWindows)
        windows.add(
            keyword, [] { return std::unique_ptr<QWidget>(); }, AbsentWindowDriver::DriverName);
    // program is captured by reference, so it must outlive the driver factory; onMainUnloaded is
    // copied into each driver's chooser.
    drivers.add(AbsentWindowDriver::DriverName, [&program, onMainUnloaded] {
        return std::make_unique<AbsentWindowDriver>(
            [&program, onMainUnloaded](const QString& ifKeyword) -> std::unique_ptr<AbsentWindowDriver::StandIn> {
                if (ifKeyword == Areas::Main)
                    return std::make_unique<MainStandIn>(program, onMainUnloaded);
                if (ifKeyword == Areas::Account)
                    return std::make_unique<AccountStandIn>();
                return nullptr;
            });
    });
}

} // namespace velmoro::HeadlessWindows
