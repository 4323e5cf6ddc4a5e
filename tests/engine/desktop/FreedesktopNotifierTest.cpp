#include "PrivateBus.h"
#include "StandInNotifications.h"

#include "engine/desktop/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::PrivateBus;
using velmoro::test::StandInNotifications;

namespace {

// A bound on each wait; it is only reached when a check fails.
constexpr int WaitMs = 15000;

// Lines of the "velmoro.notify" log while it lives.
class NotifyLog
{
public:
    // qInstallMessageHandler takes a plain function, so the lambda captures nothing and stores
    // into the static list. While this object lives, messages of other categories go nowhere, not
    // to the previous handler.
    NotifyLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (context.category && QByteArrayView(context.category) == "velmoro.notify")
                s_lines << text;
        });
    }
    // The previous handler comes back here; because the constructor clears the shared list, only
    // one NotifyLog should live at a time.
    ~NotifyLog() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class FreedesktopNotifierTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_bus.start()) << m_bus.error().toStdString(); }
    void TearDown() override
    {
        for (const QString& name : m_connectionNames)
            QDBusConnection::disconnectFromBus(name);
    }

    // The name is the test name plus the role. QDBusConnection returns the existing connection
    // when the name repeats, so each role within a test must be distinct, as in service0 and
    // service1. An empty address means the private bus.
    QDBusConnection connectAs(const QString& role, const QString& address = QString())
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        const QString name = QString::fromUtf8(info->name()) + u'.' + role;
        m_connectionNames << name;
        return QDBusConnection::connectToBus(address.isEmpty() ? m_bus.address() : address, name);
    }

    PrivateBus m_bus;
    QStringList m_connectionNames;
};

TEST_F(FreedesktopNotifierTest, SendsTheNoticeWithTheProgramsNameIconAndDesktopEntry)
{
    const struct
    {
        bool urgent;
        uchar urgency;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urgent ? "urgent" : "normal");
        QDBusConnection service = connectAs(u"service%1"_qs.arg(c.urgent));
        StandInNotifications notifications;
        ASSERT_TRUE(notifications.registerOn(service)) << service.lastError().message().toStdString();
        QList<DesktopNotice> fallenBack;
        FreedesktopNotifier notifier(
            [&](const DesktopNotice& notice) {
                fallenBack << notice;
                return true;
            },
            connectAs(u"client%1"_qs.arg(c.urgent)));
        const DesktopNotice notice{u"落札しました"_qs, u"s100000001 <新品> 箱 & 説明書\n2行目"_qs, c.urgent};
        notifier.show(notice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.waiting() == 0; }, WaitMs));

        ASSERT_EQ(notifications.calls().size(), 1);
        const StandInNotifications::Call& call = notifications.calls().constFirst();
        EXPECT_EQ(call.appName, u"Velmoro"_qs);
        EXPECT_EQ(call.replacesId, 0u);
        EXPECT_EQ(call.appIcon, u"io.github.velmoro.Velmoro"_qs);
        EXPECT_EQ(call.summary, notice.summary);
        EXPECT_EQ(call.body, notice.body) << "a service without markup gets the text as it is";
        EXPECT_TRUE(call.actions.isEmpty());
        EXPECT_EQ(call.hints.value(u"desktop-entry"_qs).toString(), u"io.github.velmoro.Velmoro"_qs);
        const QVariant urgency = call.hints.value(u"urgency"_qs);
        EXPECT_EQ(urgency.metaType(), QMetaType::fromType<uchar>()) << "urgency travels as a byte";
        EXPECT_EQ(urgency.value<uchar>(), c.urgency);
        EXPECT_EQ(call.expireTimeout, -1);
        EXPECT_TRUE(fallenBack.isEmpty());
        service.unregisterService(FreedesktopNotifier::Service);
    }
}

TEST_F(FreedesktopNotifierTest, EscapesTheBodyForAServiceThatReadsMarkup)
{
    QDBusConnection service = connectAs(u"service"_qs);
    StandInNotifications notifications(StandInNotifications::Answer::Show, {u"body"_qs, u"body-markup"_qs});
    ASSERT_TRUE(notifications.registerOn(service));
    FreedesktopNotifier notifier({}, connectAs(u"client"_qs));
    // show is called only once the capabilities are answered, so the notifier already knows the
    // service reads markup.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.waiting() == 0; }, WaitMs)); // the capabilities
    notifier.show({u"落札しました"_qs, u"s100000001 <新品> 箱 & 説明書"_qs});
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.calls().size() == 1; }, WaitMs));
    // Only the body is escaped; the summary stays as given.
    EXPECT_EQ(notifications.calls().constFirst().body, u"s100000001 &lt;新品&gt; 箱 &amp; 説明書"_qs);
    EXPECT_EQ(notifications.calls().constFirst().summary, u"落札しました"_qs);
}

// Without a service the tray's balloon shows the notice; without either, one log line is all.
TEST_F(FreedesktopNotifierTest, WithoutAServiceTheFallbackShowsTheNotice)
{
    const struct
    {
        const char* name;
        bool busReachable;
        bool fallbackShows;
    } cases[] = {
        {"no service on the bus, a tray", true, true},
        {"no session bus, a tray", false, true},
        {"no service, no tray", true, false},
        {"no bus, no tray", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NotifyLog log;
        QList<DesktopNotice> fallenBack;
        const QDBusConnection client
            = connectAs(QString::fromUtf8(c.name), c.busReachable ? QString() : m_bus.deadAddress());
        ASSERT_EQ(client.isConnected(), c.busReachable);
        FreedesktopNotifier notifier(
            [&](const DesktopNotice& notice) {
                fallenBack << notice;
                return c.fallbackShows;
            },
            client);
        const DesktopNotice notice{
            u"ログインできません"_qs, u"alice\n通信エラーのためログインできませんでした。"_qs, true};
        notifier.show(notice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.waiting() == 0; }, WaitMs));
        // The fallback gets the notice exactly once, with the bus reachable or not.
        ASSERT_EQ(fallenBack.size(), 1);
        EXPECT_EQ(fallenBack.constFirst().summary, notice.summary);
        EXPECT_EQ(fallenBack.constFirst().body, notice.body);
        EXPECT_TRUE(fallenBack.constFirst().urgent);
        const QStringList lines = NotifyLog::lines();
        // A fallback that returns true shows the notice and nothing is logged; returning false
        // leaves one log line that names the summary.
        if (c.fallbackShows) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines.constFirst().contains(notice.summary)) << lines.constFirst().toStdString();
        }
    }
}

// A hung service holds nothing up: Show returns with the call unanswered, and the next notice goes out
// behind it without waiting for it.
TEST_F(FreedesktopNotifierTest, AServiceThatNeverAnswersHoldsNothingUp)
{
    QDBusConnection service = connectAs(u"service"_qs);
    StandInNotifications notifications(StandInNotifications::Answer::Silence);
    ASSERT_TRUE(notifications.registerOn(service));
    int fallbacks = 0;
    FreedesktopNotifier notifier(
        [&](const DesktopNotice&) {
            ++fallbacks;
            return true;
        },
        connectAs(u"client"_qs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.waiting() == 0; }, WaitMs)); // the capabilities
    notifier.show({u"落札しました"_qs, u"s100000001"_qs});
    notifier.show({u"入札されずに終了しました"_qs, u"e100000002"_qs});
    // Both calls are pending right after the two shows, without any wait between them.
    EXPECT_EQ(notifier.waiting(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.calls().size() == 2; }, WaitMs));
    EXPECT_EQ(notifier.waiting(), 2) << "both still unanswered";
    EXPECT_EQ(notifications.summaries(), (QStringList{u"落札しました"_qs, u"入札されずに終了しました"_qs}));
    EXPECT_EQ(fallbacks, 0);
}

} // namespace
