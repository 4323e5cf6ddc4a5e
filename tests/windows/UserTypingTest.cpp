// The main window typed into as a user types: keys go to whatever has the focus, from the moment the
// window opens; the test never puts the focus anywhere itself. Leaving the ID box looks the auction up
// on the simulator, which the tests slow down so that the user types on while the window is locked.
#include "MainWindowFixture.h"

#include "controls/NumericInputBox.h"
#include "controls/StringInputBox.h"
#include "controls/TextDisplay.h"
#include "framework/InputHold.h"
#include "windows/AuctionIdBox.h"
#include "windows/Statusbar.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>

using namespace velmoro;
using velmoro::test::MainWindowTest;

namespace {

class UserTypingTest : public MainWindowTest
{
protected:
    QString typedIn(InputBoxBase* box) const { return box->textField()->text(); }
    // A click on a toolbar button as the window system delivers it: to the window, at the button's place.
    void userClick(const QString& buttonName)
    {
        auto* button = bar().findChild<Button*>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        QWidget* face = button->innerButton();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, face->mapTo(window, face->rect().center()));
    }
    // Until what the user did meanwhile has all been handed over.
    void caughtUp() const
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return !InputHold::of(*qApp).holding(); }, 5000));
    }
    void TearDown() override
    {
        caughtUp();
        MainWindowTest::TearDown();
    }
    // The auctions the item page was asked for.
    int lookUps(const QString& id) const { return requested(u"/jp/auction/"_qs + id).size(); }
};

TEST_F(UserTypingTest, KeysTypedDuringASlowLookUpLandInTheBoxTheUserTabbedTo)
{
    open();
    slowPage(u"/jp/auction/s100000001"_qs, 1000);
    keys(u"s100000001"_qs); // the window opens with the focus in the ID box
    QString titleMeanwhile = u"?"_qs;
    meanwhile(300, [&] {
        titleMeanwhile = bar().title()->value();
        keys(u"2500"_qs);
    });
    meanwhile(600, [&] { press(Qt::Key_Tab); }); // on to 個数
    meanwhile(700, [&] { keys(u"2"_qs); });
    press(Qt::Key_Tab); // leaving the ID box starts the look-up
    ASSERT_TRUE(QTest::qWaitFor([&] { return typedIn(bar().quantity()) == u"2"_qs; }, 5000))
        << "price box: " << typedIn(bar().limit()).toStdString();
    EXPECT_EQ(lockedMeanwhile, (std::vector<bool>{true, true, true})) << "typed while the window was locked";
    EXPECT_EQ(titleMeanwhile, u""_qs) << "typed before the look-up was done";
    EXPECT_EQ(bar().title()->value(), u"テスト品 シフトJIS"_qs);
    EXPECT_EQ(bar().limit()->value().toString(), u"2500"_qs);
    EXPECT_TRUE(bar().quantity()->textField()->hasFocus());
    caughtUp();

    press(Qt::Key_Tab); // 時間
    press(Qt::Key_Tab); // 方法
    press(Qt::Key_Tab); // 登録/更新
    press(Qt::Key_Return);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"2500,15,2,一発,"_qs);
}

// A click during the look-up waits too: it lands after the keys typed before it, and 登録/更新 clicked
// while the window is locked registers what was typed.
TEST_F(UserTypingTest, AClickDuringTheLookUpComesAfterTheKeysTypedBeforeIt)
{
    open();
    slowPage(u"/jp/auction/s100000001"_qs, 1000);
    keys(u"s100000001"_qs);
    meanwhile(300, [&] { keys(u"1800"_qs); });
    meanwhile(500, [&] { userClick(u"BT登録更新"_qs); });
    press(Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !get(u"AuctionID"_qs, u"s100000001"_qs).isEmpty(); }, 5000));
    EXPECT_EQ(lockedMeanwhile, (std::vector<bool>{true, true}));
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"1800,15,1,一発,"_qs);
}

// Keys and input-method text typed while the window is locked go to the box they were typed into, even
// when another window of the program has come to the front and has the focus by the time the access ends.
TEST_F(UserTypingTest, TypingHeldDuringALookUpLandsInItsBoxWhicheverWindowIsInFrontWhenItEnds)
{
    open();
    slowPage(u"/jp/auction/s100000001"_qs, 1000);
    keys(u"s100000001"_qs);
    QWidget other;
    other.setWindowTitle(u"another window"_qs);
    auto* otherBox = new QLineEdit(&other);
    meanwhile(300, [&] {
        keys(u"25"_qs);
        commitFromInputMethod(u"００"_qs);
    });
    meanwhile(500, [&] {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    });
    press(Qt::Key_Tab); // leaving the ID box starts the look-up; the focus moves on to 価格
    caughtUp();
    EXPECT_EQ(lockedMeanwhile, (std::vector<bool>{true, true}));
    EXPECT_TRUE(otherBox->hasFocus()) << "the other window lost the focus";
    EXPECT_EQ(otherBox->text(), u""_qs) << "typed into the main window";
    EXPECT_EQ(typedIn(bar().limit()), u"2500"_qs);
}

// Another window taking the activation (a message box, a window switch) neither commits the ID being
// typed nor selects it for replacement when the user comes back.
TEST_F(UserTypingTest, SwitchingWindowsWhileTypingKeepsTheTextAndDoesNotCommitIt)
{
    open();
    keys(u"s1000"_qs);
    QWidget other;
    other.setWindowTitle(u"another program"_qs);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(lookUps(u"s1000"_qs), 0) << "committed on a window switch";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    keys(u"00001"_qs);
    EXPECT_EQ(typedIn(bar().auctionId()), u"s100000001"_qs) << "the text was selected and replaced";
    press(Qt::Key_Tab);
    caughtUp(); // the look-up's answer
    EXPECT_EQ(bar().title()->value(), u"テスト品 シフトJIS"_qs);
    EXPECT_EQ(lookUps(u"s100000001"_qs), 1);
}

// Digits from a Japanese input method, typed full-width or committed after conversion, are digits; an
// item page's address pasted into the ID box gives its ID.
TEST_F(UserTypingTest, FullWidthDigitsAndAPastedItemAddressAreTakenAsTheUserMeansThem)
{
    open();
    QGuiApplication::clipboard()->setText(u"http://page.auctions.example/jp/auction/s100000001?ref=watch"_qs);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(typedIn(bar().auctionId()), u"s100000001"_qs);
    press(Qt::Key_Tab);
    caughtUp(); // the look-up's answer
    EXPECT_EQ(bar().title()->value(), u"テスト品 シフトJIS"_qs);
    keys(u"１５００"_qs);
    EXPECT_EQ(typedIn(bar().limit()), u"1500"_qs);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab); // past 個数 to 時間
    commitFromInputMethod(u"３０"_qs);
    EXPECT_EQ(typedIn(bar().leadSeconds()), u"30"_qs);
    press(Qt::Key_Tab);
    click(u"BT登録更新"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u"1500,30,1,一発,"_qs);
}

// Text dropped on a box the user is not typing in becomes its value at once: 登録/更新 then registers
// the dropped auction, not the one shown before.
TEST_F(UserTypingTest, TextDroppedOnABoxIsItsValue)
{
    open();
    keys(u"s100000001"_qs);
    press(Qt::Key_Tab);
    keys(u"1200"_qs);
    const auto drop = [](InputBoxBase* box, const QString& text) {
        QMimeData data;
        data.setText(text);
        QLineEdit* field = box->textField();
        const QPoint at = field->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    };
    drop(bar().auctionId(), u"http://page.auctions.example/jp/auction/e100000002"_qs);
    EXPECT_EQ(typedIn(bar().auctionId()), u"e100000002"_qs);
    caughtUp(); // the look-up's answer
    EXPECT_EQ(lookUps(u"e100000002"_qs), 1);
    EXPECT_EQ(mainValue(u"オークションID"_qs).toString(), u"e100000002"_qs);
    drop(bar().leadSeconds(), u"45"_qs);
    click(u"BT登録更新"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"e100000002"_qs), u"1200,45,1,一発,"_qs);
    EXPECT_EQ(get(u"AuctionID"_qs, u"s100000001"_qs), u""_qs);
}

// The addresses users copy from their browser give the auction ID; anything else stays as it was.
TEST(AuctionIdBox, AnItemAddressGivesItsId)
{
    const std::pair<QString, QString> cases[] = {
        {u"https://page.auctions.yahoo.co.jp/jp/auction/x123456789"_qs, u"x123456789"_qs},
        {u"https://auctions.yahoo.co.jp/jp/auction/b100000001?ref=watch#top"_qs, u"b100000001"_qs},
        {u"http://page3.auctions.example/jp/show/bid_hist?aID=e100000002&apg=1"_qs, u"e100000002"_qs},
        {u"http://page.auctions.example/now?s100000001"_qs, u"s100000001"_qs},
        {u"  page.auctions.example/jp/auction/t100000006  "_qs, u"t100000006"_qs},
        {u"s100000001"_qs, u"s100000001"_qs},
        {u"https://example.com/other/page"_qs, u"https://example.com/other/page"_qs},
    };
    for (const auto& [text, id] : cases)
        EXPECT_EQ(AuctionIdBox::idFromText(text), id) << text.toStdString();
}

// An auction registered in the window that cannot be bid on is told there: an ID the site does not
// know once its first fetch comes back, a limit of 0 at once. The status bar and the row say why; the
// log has one line for it.
TEST_F(UserTypingTest, AnAuctionThatCannotBeBidOnIsToldWhenRegistered)
{
    realQueues = true;
    const struct
    {
        const char16_t* id;
        const char16_t* limit;
        const char16_t* told;
        const char16_t* check;
    } cases[] = {
        {u"z99999999", u"1500", u"このオークションはサイトに見つかりません。", u"オークションなし"},
        {u"s100000001", u"0", u"設定価格が0のため", u"入札しない（設定価格0）"},
    };
    open();
    for (const auto& c : cases) {
        const QString id = QString::fromUtf16(c.id);
        SCOPED_TRACE(id.toStdString());
        const qsizetype warningsBefore = wholeLogLines(u"(警告)"_qs).size();
        // Back to the ID box from wherever the last registration left the focus.
        for (int tabs = 0; tabs < 40 && !bar().auctionId()->textField()->hasFocus(); ++tabs)
            press(Qt::Key_Tab);
        ASSERT_TRUE(bar().auctionId()->textField()->hasFocus());
        press(Qt::Key_A, Qt::ControlModifier);
        keys(id);
        press(Qt::Key_Tab);
        caughtUp();
        press(Qt::Key_A, Qt::ControlModifier);
        keys(QString::fromUtf16(c.limit));
        click(u"BT登録更新"_qs);
        Statusbar* status = window->statusbar();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return status->statusMessage().contains(QString::fromUtf16(c.told)); }, 15000))
            << status->statusMessage().toStdString() << logLines().join(u'\n').toStdString();
        EXPECT_TRUE(status->statusMessage().startsWith(u"警告: "_qs)) << status->statusMessage().toStdString();
        EXPECT_EQ(cell(id, u"入札確認"_qs), QString::fromUtf16(c.check));
        EXPECT_FALSE(get(u"AuctionID"_qs, id).isEmpty()) << "registered all the same";
        const QStringList warnings = wholeLogLines(u"(警告)"_qs);
        ASSERT_EQ(warnings.size(), warningsBefore + 1) << logLines().join(u'\n').toStdString();
        EXPECT_TRUE(warnings.back().contains(QString::fromUtf16(c.told)));
    }
}

} // namespace
