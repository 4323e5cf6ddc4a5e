#pragma once

#include "framework/FormBridge.h"
#include "framework/LogicClass.h"
#include "framework/ProgramCore.h"
#include "shared/ModalAnswers.h"

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <ostream>

class QPushButton;

namespace velmoro::testkit {

// Everything that happened in one test, in order, as text.
using Journal = QStringList;

// A window as the application builds them: a bridge, one button that reports its name, and handlers that
// write what reaches the window into the journal, with whether it was shown at the time.
class TestWindow : public QWidget
{
    Q_OBJECT
public:
    TestWindow(Journal& journal, int designType, bool defaultVisible);
    FormBridge* bridge() const { return m_bridge; }
    QPushButton* button() const { return m_button; }
    static int instances;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void log(const QString& what);
    Journal& m_journal;
    FormBridge* m_bridge;
    QPushButton* m_button;
};

// The frame window: child windows live in its QMdiArea.
class TestFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit TestFrame(Journal& journal);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    Journal& m_journal;
};

// A logic class that writes every call into the journal and runs the test's reaction to a message.
class RecordingLogic : public LogicClass
{
public:
    using Reactions = std::map<QString, std::function<void(LogicManagerBridge&)>>;
    RecordingLogic(Journal& journal, const Reactions& reactions);

    void loadInterface(const QString& ifKeyword) override;
    void unloadInterface(const QString& ifKeyword) override;
    void receiveData(const QString& keyword, const QString& keyIndex, const Value& value) override;
    void receiveMessage(const QString& message) override;

private:
    void log(const QString& what);
    Journal& m_journal;
    const Reactions& m_reactions;
};

// Answers modal dialogs from a queue and remembers what was asked. A dialog the test did not expect fails
// the test and is answered with its first choice, so nothing ever waits for a click.
class ScriptedAnswers : public ModalAnswers
{
public:
    std::optional<QString> answer(const ModalRequest& request) override;

    std::deque<std::optional<QString>> queued;
    std::vector<ModalRequest> asked;
};

// The framework as the program runs it: the core with its own interface manager, the logic manager and
// the window driver, with test logic for every area and these interface keywords:
//   "Frame" (frame window), "Child" (child window), "Solo" (stand-alone, shown at once),
//   "Quiet" (stand-alone, not shown at once).
class FrameworkHarness
{
public:
    FrameworkHarness();
    ~FrameworkHarness();

    // Runs a reaction in the logic of area: as if the logic had received a message.
    void inLogic(const QString& area, const std::function<void(LogicManagerBridge&)>& action);
    void load(const QString& area, const QString& ifKeyword);
    // The window registered under the keys, or nullptr.
    QWidget* window(const QString& area, const QString& ifKeyword, const QString& decisionId = {}) const;
    // What is shown and hidden for it (the frame's sub-window for a child window).
    QWidget* host(const QString& area, const QString& ifKeyword, const QString& decisionId = {}) const;
    QStringList take();
    static void flushDeletions();

    Journal journal;
    RecordingLogic::Reactions reactions;
    ScriptedAnswers answers;
    std::unique_ptr<ProgramCore> core;
};

} // namespace velmoro::testkit
