#include "support/WindowTestKit.h"

#include "framework/DriverFactory.h"
#include "framework/FormDriver.h"
#include "framework/InterfaceManager.h"
#include "framework/LogicAllocator.h"
#include "framework/WindowFactory.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmoro::testkit {

// Counts TestWindow constructions. It is never decremented.
int TestWindow::instances = 0;

TestWindow::TestWindow(Journal& journal, int designType, bool defaultVisible)
    : m_journal(journal)
    , m_bridge(new FormBridge(this))
    , m_button(new QPushButton(u"登録/更新"_qs, this))
{
    ++instances;
    m_bridge->setFormDesignType(designType);
    m_bridge->setDefaultVisible(defaultVisible);
    m_button->setObjectName(u"BT登録更新"_qs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { m_bridge->sendMessage(m_button->objectName()); });
    connect(m_bridge, &FormBridge::dataReceived, this, [this](const QString& k, const QString& i, const Value& v) {
        // Each data arrival is logged with its value type, plus " hidden" when the window is not
        // visible. Tests can tell data delivered to a hidden window this way.
        log(QStringLiteral("data %1|%2=%3 (%4)%5").arg(k, i, v.toString(), v.typeName(), isVisible() ? "" : " hidden"));
    });
    connect(m_bridge, &FormBridge::messageReceived, this, [this](const QString& m) { log(u"message "_qs + m); });
}

void TestWindow::showEvent(QShowEvent* event)
{
    log(u"shown"_qs);
    QWidget::showEvent(event);
}

void TestWindow::hideEvent(QHideEvent* event)
{
    log(u"hidden"_qs);
    QWidget::hideEvent(event);
}

void TestWindow::log(const QString& what)
{
    m_journal << QStringLiteral("window %1 %2").arg(m_bridge->ifKeyword(), what);
}

TestFrame::TestFrame(Journal& journal)
    : m_journal(journal)
{
    auto* bridge = new FormBridge(this);
    bridge->setFormDesignType(FormBridge::FrameWindow);
    setCentralWidget(new QMdiArea(this));
    resize(800, 600);
}

void TestFrame::hideEvent(QHideEvent* event)
{
    // The frame keeps no bridge pointer and looks up the one made in its constructor with
    // FormBridge::of.
    m_journal << QStringLiteral("window %1 hidden").arg(FormBridge::of(this)->ifKeyword());
    QMainWindow::hideEvent(event);
}

RecordingLogic::RecordingLogic(Journal& journal, const Reactions& reactions)
    : m_journal(journal)
    , m_reactions(reactions)
{
}

void RecordingLogic::loadInterface(const QString& ifKeyword)
{
    log(u"LoadInterface "_qs + ifKeyword);
}

void RecordingLogic::unloadInterface(const QString& ifKeyword)
{
    log(u"UnloadInterface "_qs + ifKeyword);
}

void RecordingLogic::receiveData(const QString& keyword, const QString& keyIndex, const Value& value)
{
    log(QStringLiteral("ReceiveData %1|%2=%3").arg(keyword, keyIndex, value.toString()));
}

void RecordingLogic::receiveMessage(const QString& message)
{
    log(u"ReceiveMessage "_qs + message);
    // Only messages the test put in reactions do anything. The reaction gets this logic's LMB so
    // it can act as the logic.
    if (const auto it = m_reactions.find(message); it != m_reactions.end())
        it->second(LMB);
}

void RecordingLogic::log(const QString& what)
{
    m_journal << QStringLiteral("logic %1 %2").arg(LMB.CurrentAreaKeyword, what);
}

std::optional<QString> ScriptedAnswers::answer(const ModalRequest& request)
{
    // Every request is recorded, expected or not.
    asked.push_back(request);
    if (queued.empty()) {
        ADD_FAILURE() << "unexpected modal dialog: " << request.title.toStdString();
        return request.choices.isEmpty() ? QString() : request.choices.first();
    }
    // Each dialog uses up one queue entry. A queued nullopt comes back as nullopt, and a queued
    // string comes back as itself.
    const bool answered = queued.front().has_value();
    const QString reply = queued.front().value_or(QString());
    queued.pop_front();
    return answered ? std::optional<QString>(reply) : std::nullopt;
}

FrameworkHarness::FrameworkHarness()
    : core(std::make_unique<ProgramCore>())
{
    // The counter is static, so without this reset it would carry counts from earlier harnesses.
    TestWindow::instances = 0;
    ModalAnswers::install(&answers);
    auto logic = std::make_shared<LogicAllocator>();
    for (const QString& root : {u"Main"_qs, u"ログ"_qs, u"MainX"_qs})
        logic->add(root, [this] { return std::make_unique<RecordingLogic>(journal, reactions); });
    auto interfaces = std::make_shared<WindowFactory>();
    interfaces->add(u"Frame"_qs, [this] { return std::make_unique<TestFrame>(journal); });
    interfaces->add(u"Child"_qs,
                    [this] { return std::make_unique<TestWindow>(journal, FormBridge::ChildWindow, false); });
    interfaces->add(u"Solo"_qs,
                    [this] { return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, true); });
    interfaces->add(u"Quiet"_qs,
                    [this] { return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, false); });
    core->setLogicAllocator(logic);
    core->setIFDriverAllocator(std::make_shared<DriverFactory>());
    core->setIFAllocator(interfaces);
}

FrameworkHarness::~FrameworkHarness()
{
    // The core goes first, then deferred deletions are flushed. Widgets it scheduled with
    // deleteLater are deleted while the journal and answerer still exist, and only after that is
    // the answerer uninstalled.
    core.reset();
    flushDeletions();
    ModalAnswers::install(nullptr);
}

void FrameworkHarness::inLogic(const QString& area, const std::function<void(LogicManagerBridge&)>& action)
{
    // The action is registered under one fixed message, sent to the area, and removed once
    // sendMessage returns. It therefore runs only if the core delivers the message before
    // returning.
    const QString message = u"test step"_qs;
    reactions[message] = action;
    core->sendMessage(area, message);
    reactions.erase(message);
}

void FrameworkHarness::load(const QString& area, const QString& ifKeyword)
{
    inLogic(area, [&](LogicManagerBridge& lmb) { lmb.loadInterface(ifKeyword); });
}

QWidget* FrameworkHarness::window(const QString& area, const QString& ifKeyword, const QString& decisionId) const
{
    auto* manager = static_cast<InterfaceManager*>(core->interfaceManager());
    const auto driver = manager->registry().searchInterface(decisionId, area, ifKeyword);
    // Returns nullptr when the registry finds no driver or the driver is not a FormDriver.
    auto* formDriver = qobject_cast<FormDriver*>(driver.get());
    return formDriver ? formDriver->interface() : nullptr;
}

QWidget* FrameworkHarness::host(const QString& area, const QString& ifKeyword, const QString& decisionId) const
{
    auto* manager = static_cast<InterfaceManager*>(core->interfaceManager());
    const auto driver = manager->registry().searchInterface(decisionId, area, ifKeyword);
    auto* formDriver = qobject_cast<FormDriver*>(driver.get());
    return formDriver ? formDriver->host() : nullptr;
}

QStringList FrameworkHarness::take()
{
    QStringList out = journal;
    journal.clear();
    // The negative lookahead keeps every line except those inLogic produces. "logic Main
    // ReceiveMessage test step" is dropped, while "logic Main LoadInterface Child" is kept.
    return out.filter(QRegularExpression(u"^(?!logic \\S+ ReceiveMessage test step$)"_qs));
}

void FrameworkHarness::flushDeletions()
{
    // Only DeferredDelete events are dispatched, so pending deletions happen now without running
    // other posted events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velmoro::testkit
