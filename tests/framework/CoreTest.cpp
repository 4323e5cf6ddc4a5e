/*
 * Tests how the program core delivers messages, data and window requests to logic objects, which
 * the LogicAllocator makes for each root area keyword. RecordingInterfaceManager and ScriptedLogic
 * append to the one journal, so each test compares the exact order of events. ScriptedLogic's
 * behaviour comes from static scripts, because the allocator builds instances through
 * argument-less lambdas; SetUp resets these scripts, the journal and the instance counter before
 * each test. Instance numbers climb with every object made, which shows that each delivery,
 * including initialisation, runs on a new object.
 */
#include "base/SharedList.h"
#include "framework/DataBag.h"
#include "framework/InterfaceManagerPort.h"
#include "framework/LogicAllocator.h"
#include "framework/LogicClass.h"
#include "framework/LogicManager.h"
#include "framework/ProgramCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

using namespace velmoro;

namespace {

// Everything the framework does in one test, in order, as text.
QStringList journal;

// Stands in for the windows' side and records what reaches it.
class RecordingInterfaceManager : public InterfaceManagerPort
{
public:
    // Holds the core so that window loads can be passed back to it.
    explicit RecordingInterfaceManager(ProgramCore& core)
        : m_core(core)
    {
    }
    // Factories are ignored; these tests open no real windows.
    void setIFDriverAllocator(std::shared_ptr<DriverFactory>) override { }
    void setIFAllocator(std::shared_ptr<WindowFactory>) override { }
    // Records "IF data decision|area|keyword|index=value"; an empty decision ID shows as a leading
    // "|".
    void receiveData(const QString& d, const QString& area, const QString& k, const QString& i, const Value& v) override
    {
        journal << QStringLiteral("IF data %1|%2|%3|%4=%5").arg(d, area, k, i, v.toString());
    }
    void
    receiveIFCommand(const QString& d, const QString& area, const QString& ifKeyword, const QString& command) override
    {
        journal << QStringLiteral("IF command %1|%2|%3|%4").arg(d, area, ifKeyword, command);
    }
    void loadInterface(const QString& d, const QString& area, const QString& ifKeyword) override
    {
        journal << QStringLiteral("IF load %1|%2|%3").arg(d, area, ifKeyword);
        // Passes the load back to the core after writing the journal line. The tests therefore
        // expect the logic's LoadInterface entry after "IF load".
        m_core.notifyLoadInterface(d, area, ifKeyword);
    }
    void unloadInterface(const QString& d, const QString& area, const QString& ifKeyword) override
    {
        journal << QStringLiteral("IF unload %1|%2|%3").arg(d, area, ifKeyword);
    }
    void clearInterface(const QString& d) override { journal << QStringLiteral("IF clear %1").arg(d); }

private:
    ProgramCore& m_core;
};

// A logic class whose reactions the test scripts per message; each instance numbers itself.
class ScriptedLogic : public LogicClass
{
public:
    using Script = std::function<void(LogicManagerBridge&)>;
    // Scripts keyed by message text; a message with no script is only logged.
    static inline std::map<QString, Script> onMessage;
    static inline Script onInitialize;
    // Counts instances made in this test, so the first object logs as #1.
    static inline int instances = 0;

    ScriptedLogic()
        : m_instance(++instances)
    {
    }
    void logicInitialize() override
    {
        log(u"LogicInitialize"_qs);
        // Runs the initialisation script with this instance's bridge, when a test has set one.
        if (onInitialize)
            onInitialize(LMB);
    }
    void loadInterface(const QString& ifKeyword) override { log(u"LoadInterface "_qs + ifKeyword); }
    void unloadInterface(const QString& ifKeyword) override { log(u"UnloadInterface "_qs + ifKeyword); }
    void receiveData(const QString& keyword, const QString& keyIndex, const Value& value) override
    {
        log(QStringLiteral("ReceiveData %1|%2=%3").arg(keyword, keyIndex, value.toString()));
    }
    void receiveMessage(const QString& message) override
    {
        log(u"ReceiveMessage "_qs + message);
        const auto it = onMessage.find(message);
        if (it != onMessage.end())
            it->second(LMB);
    }

private:
    // Writes "#n area@decision what"; an empty decision ID gives "Main@ ".
    void log(const QString& what)
    {
        journal << QStringLiteral("#%1 %2@%3 %4")
                       .arg(QString::number(m_instance), LMB.CurrentAreaKeyword, LMB.CurrentDecisionID, what);
    }
    int m_instance;
};

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        journal.clear();
        ScriptedLogic::onMessage.clear();
        ScriptedLogic::onInitialize = nullptr;
        ScriptedLogic::instances = 0;
        // The core gets a factory for its interface side, which builds a RecordingInterfaceManager
        // bound to that core.
        core = std::make_unique<ProgramCore>(
            [](ProgramCore& c, DataBag&) { return std::make_unique<RecordingInterfaceManager>(c); });
        auto logic = std::make_shared<LogicAllocator>();
        // Only Main and ログ have logic; any other root, such as Nobody, gets none.
        for (const QString& root : {u"Main"_qs, u"ログ"_qs})
            logic->add(root, [] { return std::make_unique<ScriptedLogic>(); });
        core->setLogicAllocator(logic);
    }
    // Returns and clears the journal, so each expectation sees only the events since the previous
    // take.
    QStringList take()
    {
        QStringList out = journal;
        journal.clear();
        return out;
    }
    std::unique_ptr<ProgramCore> core;
};

TEST_F(CoreTest, FirstMessageInitialisesOnceOnSeparateInstances)
{
    ScriptedLogic::onInitialize = [](LogicManagerBridge& lmb) { lmb.setValue(u"Reflesh"_qs, Value(1)); };
    core->sendMessage(u"Main"_qs, u"開始"_qs);
    // LogicInitialize and the message run on instances #1 and #2; the next message to Main gets no
    // second initialisation.
    EXPECT_EQ(take(), (QStringList{u"#1 Main@ LogicInitialize"_qs, u"#2 Main@ ReceiveMessage 開始"_qs}));
    core->sendMessage(u"Main"_qs, u"again"_qs);
    EXPECT_EQ(take(), (QStringList{u"#3 Main@ ReceiveMessage again"_qs}));
    // What the logic set up during initialisation became the decided baseline.
    EXPECT_TRUE(core->mainDataBag().exportDecidedXML(u""_qs, u"Main"_qs).contains(u"id=\"Reflesh\""_qs));
    // Sub-areas and other decision IDs: a sub-area inherits the flag, another decision ID does not.
    core->sendMessage(u"Main.Sub"_qs, u"x"_qs);
    // The sub-area needs no initialisation of its own, but decision ID D is initialised
    // separately, as #5.
    EXPECT_EQ(take(), (QStringList{u"#4 Main.Sub@ ReceiveMessage x"_qs}));
    core->sendMessage(u"Main"_qs, u"y"_qs, u"D"_qs);
    EXPECT_EQ(take(), (QStringList{u"#5 Main@D LogicInitialize"_qs, u"#6 Main@D ReceiveMessage y"_qs}));
}

TEST_F(CoreTest, NestedDeliveryDuringInitialisationDoesNotInitialiseAgain)
{
    ScriptedLogic::onInitialize = [](LogicManagerBridge& lmb) { lmb.sendMessage(u"inner"_qs); };
    // The message sent during initialisation is delivered before outer, and LogicInitialize runs
    // only once.
    core->sendMessage(u"Main"_qs, u"outer"_qs);
    EXPECT_EQ(take(),
              (QStringList{u"#1 Main@ LogicInitialize"_qs,
                           u"#2 Main@ ReceiveMessage inner"_qs,
                           u"#3 Main@ ReceiveMessage outer"_qs}));
}

TEST_F(CoreTest, MessagesFromLogicReachAFreshInstance)
{
    ScriptedLogic::onMessage[u"go"_qs] = [](LogicManagerBridge& lmb) { lmb.sendMessage(u"X"_qs); };
    core->sendMessage(u"Main"_qs, u"go"_qs);
    // X is handled by a new instance, #3, not by #2, the one that sent it.
    EXPECT_EQ(take(),
              (QStringList{
                  u"#1 Main@ LogicInitialize"_qs, u"#2 Main@ ReceiveMessage go"_qs, u"#3 Main@ ReceiveMessage X"_qs}));
}

TEST_F(CoreTest, SilentWritesVersusSentData)
{
    core->sendMessage(u"Main"_qs, u"init"_qs);
    // Discards the #1 and #2 lines of initialisation, so numbering continues at #3.
    take();
    ScriptedLogic::onMessage[u"silent"_qs] = [](LogicManagerBridge& lmb) { lmb.setValue(u"K"_qs, Value(1)); };
    ScriptedLogic::onMessage[u"send"_qs] = [](LogicManagerBridge& lmb) { lmb.sendData(u"K"_qs, Value(2), u"i"_qs); };
    core->sendMessage(u"Main"_qs, u"silent"_qs);
    // setValue stores K in the data bag but produces no interface or ReceiveData line.
    EXPECT_EQ(take(), (QStringList{u"#3 Main@ ReceiveMessage silent"_qs}));
    EXPECT_EQ(core->mainDataBag().value(u""_qs, u"Main"_qs, u"K"_qs, u""_qs), Value(1));
    core->sendMessage(u"Main"_qs, u"send"_qs);
    // sendData reaches the interface side first and then the logic's ReceiveData, on a new
    // instance.
    EXPECT_EQ(
        take(),
        (QStringList{u"#4 Main@ ReceiveMessage send"_qs, u"IF data |Main|K|i=2"_qs, u"#5 Main@ ReceiveData K|i=2"_qs}));
    core->sendMessage(u"Main"_qs, u"send"_qs);
    // Sending the unchanged value 2 again produces only the message line.
    EXPECT_EQ(take(), (QStringList{u"#6 Main@ ReceiveMessage send"_qs}));
}

TEST_F(CoreTest, InterfaceCommandsGoToTheDefaultInterface)
{
    ScriptedLogic::onMessage[u"cmd"_qs] = [](LogicManagerBridge& lmb) { lmb.sendIFCommand(u"VISIBLE"_qs); };
    ScriptedLogic::onMessage[u"unload"_qs] = [](LogicManagerBridge& lmb) { lmb.unloadInterface(); };
    ScriptedLogic::onMessage[u"load"_qs] = [](LogicManagerBridge& lmb) { lmb.loadInterface(u"FMain"_qs); };
    core->sendMessage(u"Main"_qs, u"cmd"_qs);
    core->sendMessage(u"Main"_qs, u"unload"_qs);
    // Before any load the default interface keyword is empty; the unload then produces no IF line.
    EXPECT_EQ(take().filter(u"IF"_qs), (QStringList{u"IF command |Main||VISIBLE"_qs})); // "" = every window of the area
    core->sendMessage(u"Main"_qs, u"load"_qs);
    core->sendMessage(u"Main"_qs, u"cmd"_qs);
    core->sendMessage(u"Main"_qs, u"unload"_qs);
    // Once FMain is loaded it becomes the default, so the command and the unload both name it.
    EXPECT_EQ(
        take().filter(u"IF"_qs),
        (QStringList{u"IF load |Main|FMain"_qs, u"IF command |Main|FMain|VISIBLE"_qs, u"IF unload |Main|FMain"_qs}));
}

TEST_F(CoreTest, LoadingAWindowInitialisesItsAreaFirst)
{
    ScriptedLogic::onMessage[u"open log"_qs]
        = [](LogicManagerBridge& lmb) { lmb.loadInterface(u"ログ"_qs, u"ログ"_qs); };
    core->sendMessage(u"Main"_qs, u"open log"_qs);
    // The ログ area is initialised (#3) before the window loads, and the loaded keyword becomes that
    // area's default.
    EXPECT_EQ(take(),
              (QStringList{u"#1 Main@ LogicInitialize"_qs,
                           u"#2 Main@ ReceiveMessage open log"_qs,
                           u"#3 ログ@ LogicInitialize"_qs,
                           u"IF load |ログ|ログ"_qs,
                           u"#4 ログ@ LoadInterface ログ"_qs}));
    EXPECT_EQ(core->logicManager().getDefaultIFKeyword(u""_qs, u"ログ"_qs), u"ログ"_qs);
}

TEST_F(CoreTest, ImportedDecidedDataMarksTheAreaInitialised)
{
    DataBag source;
    source.setValue(u""_qs, u"ログ"_qs, u"Lines"_qs, u""_qs, Value(u"a"_qs));
    // commit turns the set value into decided data, which exportDecidedXML then writes.
    source.commit(u""_qs, u"ログ"_qs);
    const QString xml = source.exportDecidedXML(u""_qs, u"ログ"_qs);
    ScriptedLogic::onMessage[u"import"_qs] = [xml](LogicManagerBridge& lmb) { lmb.importDecidedData(u"ログ"_qs, xml); };
    core->sendMessage(u"Main"_qs, u"import"_qs);
    EXPECT_EQ(take().filter(u"IF data"_qs), (QStringList{u"IF data |ログ|Lines|=a"_qs}));
    core->sendMessage(u"ログ"_qs, u"hello"_qs);
    // The import sent Lines to the interface side and marked ログ initialised, so hello gets no
    // LogicInitialize.
    EXPECT_EQ(take(), (QStringList{u"#3 ログ@ ReceiveMessage hello"_qs}));
}

TEST_F(CoreTest, UnknownAreasAndFailingLogicAreHarmless)
{
    core->sendMessage(u"Nobody"_qs, u"x"_qs);
    core->sendData(u"Nobody"_qs, u"K"_qs, u""_qs, Value(1));
    // Nobody has no logic class, so the message leaves no line; its data still reaches the
    // interface side, and the area counts as initialised.
    EXPECT_EQ(take(), (QStringList{u"IF data |Nobody|K|=1"_qs}));
    EXPECT_TRUE(core->logicManager().isInitialized(u""_qs, u"Nobody"_qs));

    ScriptedLogic::onMessage[u"boom"_qs] = [](LogicManagerBridge&) { throw std::runtime_error("boom"); };
    core->sendMessage(u"Main"_qs, u"boom"_qs);
    core->sendMessage(u"Main"_qs, u"after"_qs);
    // The exception from boom does not stop the delivery after it: #1 initialises, #2 throws, #3
    // receives.
    EXPECT_EQ(take().last(), u"#3 Main@ ReceiveMessage after"_qs);
}

TEST_F(CoreTest, PlaceholdersResolve)
{
    // A bridge set up by hand, outside any delivery, to test placeholder resolution directly.
    LogicManagerBridge lmb;
    lmb.LM = &core->logicManager();
    lmb.CurrentAreaKeyword = u"Main"_qs;
    lmb.CurrentDecisionID = u"D"_qs;
    EXPECT_EQ(lmb.resolveAreaKeyword(u"OWN AREA KEYWORD"_qs), u"Main"_qs);
    EXPECT_EQ(lmb.resolveDecisionID(u"OWN DECISION ID"_qs), u"D"_qs);
    EXPECT_EQ(lmb.resolveDecisionID(u""_qs), u""_qs);
    EXPECT_EQ(lmb.resolveAreaKeyword(u"own area keyword"_qs), u"own area keyword"_qs); // exact words only
    // The default interface keyword stays empty until setDefaultIFKeyword is called.
    EXPECT_EQ(lmb.resolveIFKeyword(u"DEF IF KEYWORD"_qs), u""_qs);
    lmb.setDefaultIFKeyword(u"FMain"_qs);
    EXPECT_EQ(lmb.resolveIFKeyword(u"DEF IF KEYWORD"_qs), u"FMain"_qs);

    lmb.setValue(u"K"_qs, Value(7));
    lmb.commit();
    // SAME ROOT KEYWORD / SAME DECISION ID take the call's other (resolved) arguments.
    EXPECT_TRUE(lmb.exportDecidedData(u"Main"_qs).contains(u"<areakeyword id=\"Main\" decisionid=\"D\">"_qs));
    // Given explicit target names, the exported header carries Copy and X instead of the source's
    // names.
    EXPECT_TRUE(lmb.exportDecidedData(u"Main"_qs, u"OWN DECISION ID"_qs, u"Copy"_qs, u"X"_qs)
                    .contains(u"<areakeyword id=\"Copy\" decisionid=\"X\">"_qs));
    EXPECT_EQ(lmb.value(u"K"_qs, u""_qs, u"Main"_qs, u"D"_qs), Value(7));
    // The same key under another decision ID holds nothing.
    EXPECT_TRUE(lmb.value(u"K"_qs, u""_qs, u"Main"_qs, u""_qs).isEmpty());
}

// Answers ID for the ID field and the price for any other field name. The field "boom" throws, to
// test how errors are handled.
class FakeList : public SharedList
{
public:
    // Rows of (ID, price).
    std::vector<std::pair<QString, int>> rows{{u"a1"_qs, 100}, {u"b2"_qs, 200}};
    int searchIndex(const Value& field, const Value& value) override
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            // Comparison uses the string form, so Value(100) matches the price 100.
            const Value cell = field.toString() == u"ID" ? Value(rows[i].first) : Value(rows[i].second);
            if (cell.toString() == value.toString())
                return static_cast<int>(i);
        }
        return -1;
    }
    Value list(const Value& field, int row) override
    {
        if (field.toString() == u"boom")
            throw std::out_of_range("no such field");
        return field.toString() == u"ID" ? Value(rows.at(row).first) : Value(rows.at(row).second);
    }
    // Writes the price whatever field is named, and throws for a row out of range.
    void setList(const Value& field, int row, const Value& value) override { rows.at(row).second = value.toLong(); }
    int listCount() override { return static_cast<int>(rows.size()); }
    QString getResultValueXML() override { return u"<xml/>"_qs; }
};

TEST_F(CoreTest, SharedListRegistry)
{
    LogicManagerBridge lmb;
    lmb.LM = &core->logicManager();
    auto list = std::make_shared<FakeList>();
    lmb.setList(u"オークション入札リストXML"_qs, Value(u"ID"_qs), list);
    const QString name = u"オークション入札リストXML"_qs;
    // The list is registered with ID as its key field: the row is found by the key b2, and then
    // its price is read.
    EXPECT_EQ(lmb.getListValue(name, Value(u"price"_qs), Value(u"b2"_qs)), Value(200));
    lmb.setListValue(name, Value(u"price"_qs), Value(u"b2"_qs), Value(250));
    EXPECT_EQ(list->rows[1].second, 250);
    // getListIndex searches the named field itself, here price, and finds 100 in row 0.
    EXPECT_EQ(lmb.getListIndex(name, Value(u"price"_qs), Value(100)), 0);
    EXPECT_EQ(lmb.getListCount(name), 2);
    EXPECT_EQ(lmb.getListXML(name), u"<xml/>"_qs);
    EXPECT_EQ(lmb.getList(name), list);
    // Misses and errors give the empty answers.
    EXPECT_TRUE(lmb.getListValue(name, Value(u"price"_qs), Value(u"zz"_qs)).isEmpty());
    EXPECT_EQ(lmb.getListIndex(name, Value(u"price"_qs), Value(999)), -1);
    EXPECT_TRUE(lmb.getListValue(name, Value(u"boom"_qs), Value(u"a1"_qs)).isEmpty());
    EXPECT_TRUE(lmb.getListValue(u"none"_qs, Value(u"ID"_qs), Value(u"a1"_qs)).isEmpty());
    EXPECT_EQ(lmb.getListIndex(u"none"_qs, Value(u"ID"_qs), Value(u"a1"_qs)), -1);
    EXPECT_EQ(lmb.getListCount(u"none"_qs), 0);
    EXPECT_EQ(lmb.getListXML(u"none"_qs), QString());
}

TEST(LogicAllocator, EveryCallMakesANewObjectAndUnknownNamesNone)
{
    LogicAllocator allocator;
    allocator.add(u"Main"_qs, [] { return std::make_unique<LogicClass>(); });
    auto a = allocator.getLogicClass(u"Main"_qs);
    auto b = allocator.getLogicClass(u"Main"_qs);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    // Names must match exactly, case included; an unregistered or empty name gives null.
    EXPECT_EQ(allocator.getLogicClass(u"main"_qs), nullptr);
    EXPECT_EQ(allocator.getLogicClass(u""_qs), nullptr);
}

} // namespace
