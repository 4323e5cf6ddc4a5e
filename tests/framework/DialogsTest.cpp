/*
 * Tests the dialog helpers. SimpleMessageBox's twip arithmetic sizes the box and places its
 * buttons. Dialogs running with no display and no installed ModalAnswers provider answer at once
 * and print their question to stderr. Further tests cover Escape handling per button set,
 * DialogBase's filter and start-path conversion, tray tip trimming, and font lookup for the two
 * design font names. A last test grabs two windows and saves their pictures to a folder given at
 * build time.
 */
#include "framework/DialogBase.h"
#include "framework/JapaneseFonts.h"
#include "framework/SimpleMessageBox.h"
#include "framework/TrayIcon.h"
#include "framework/Twips.h"
#include "shared/ModalAnswers.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

using namespace velmoro;

namespace {

// Worked numbers for the layout. Width is the wider of the label and the button row, plus 600,
// where a button is 1400 wide with 100 between buttons. OK only: max(500, 1400) + 600 = 2000, and
// OK sits at (2000 - 1400) / 2 = 300. Buttons start 200 below the label's bottom, 200 + 180 + 200
// = 580. Height adds the last argument, the button height and 200. YesNo: 2 * 1400 + 100 + 600 =
// 3500, Yes at 300, No at 1800.
TEST(SimpleMessageBoxLayout, BoxWidthAndButtonPlacesFollowTheMessage)
{
    // A short one-line message with OK only: 1400 + 600 wide, OK centred.
    const auto ok = SimpleMessageBox::computeLayout(SimpleMessageBox::OkOnly, 500, 180, 375, 300);
    EXPECT_EQ(ok.width, 2000);
    EXPECT_EQ(ok.okLeft, 300);
    EXPECT_EQ(ok.labelLeft, 300);
    EXPECT_EQ(ok.buttonTop, 200 + 180 + 200);
    EXPECT_EQ(ok.height, 300 + 580 + 375 + 200);

    const auto yesNo = SimpleMessageBox::computeLayout(SimpleMessageBox::YesNo, 500, 180, 375, 300);
    EXPECT_EQ(yesNo.width, 3500);
    EXPECT_EQ(yesNo.yesLeft, (3500 - 100) / 2 - 1400);
    EXPECT_EQ(yesNo.noLeft, (3500 + 100) / 2);

    // A message wider than the three buttons: 600 wider than the label, buttons centred as a group with
    // 100 between them.
    const auto three = SimpleMessageBox::computeLayout(SimpleMessageBox::YesNoCancel, 6000, 180, 375, 300);
    // The label of 6000 is wider than three buttons (4400), so the width is 6600. The group is
    // centred: Yes's left edge equals the gap right of Cancel.
    EXPECT_EQ(three.width, 6600);
    EXPECT_EQ(three.noLeft - (three.yesLeft + 1400), 100);
    EXPECT_EQ(three.cancelLeft - (three.noLeft + 1400), 100);
    EXPECT_EQ(three.yesLeft, three.width - (three.cancelLeft + 1400));
}

class ModalAnswersTest : public ::testing::Test
{
protected:
    // Clears any provider before each test so the headless default answers.
    void SetUp() override { ModalAnswers::install(nullptr); }
};

// Without a display and without an installed provider, dialogs say what they would ask and answer at once.
TEST_F(ModalAnswersTest, HeadlessRunsAnswerWithTheFirstButtonOrNoPath)
{
    // The headless default picks the first button of the set, and the reply is keyword plus button
    // word: "END" + "Yes". Title and message are printed to stderr. fileSaveMsg likewise prints
    // its dialog title, keeps the keyword and records a null path.
    ASSERT_TRUE(ModalAnswers::withoutDisplay());
    SimpleMessageBox box;
    box.setKeyword(u"END"_qs);
    box.setTitle(u"Velmoro"_qs);
    box.setType(SimpleMessageBox::YesNo);
    box.setMessage(u"終了してもよろしいですか？"_qs);
    testing::internal::CaptureStderr();
    EXPECT_EQ(box.run(), u"ENDYes"_qs);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Velmoro"), std::string::npos);
    EXPECT_NE(printed.find("終了してもよろしいですか？"), std::string::npos);

    DialogBase dialogs;
    testing::internal::CaptureStderr();
    dialogs.fileSaveMsg(u"K"_qs, u""_qs, u"/tmp"_qs);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ファイル名を付けて保存"), std::string::npos);
    EXPECT_EQ(dialogs.saveKeyword(), u"K"_qs);
    EXPECT_EQ(dialogs.savePath(), QString());
}

// Escape is the way out where the box has one: キャンセル, else いいえ; a box with only OK waits for it.
TEST(SimpleMessageBox, EscapeAnswersCancelOrNo)
{
    const struct
    {
        int type;
        QString reply;
    } cases[] = {{SimpleMessageBox::YesNoCancel, u"KCancel"_qs},
                 {SimpleMessageBox::YesNo, u"KNo"_qs},
                 {SimpleMessageBox::OkOnly, u""_qs}};
    for (const auto& c : cases) {
        SimpleMessageBox box;
        box.setKeyword(u"K"_qs);
        box.setType(c.type);
        box.setMessage(u"よろしいですか？"_qs);
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.replyText(), c.reply) << c.type;
    }
}

// toQtFilter reads "description|patterns" pairs. Semicolons between patterns become spaces, a
// parenthesised part of the description is rebuilt from the patterns, and pairs are joined with
// ";;". An empty filter gives an all-files entry. startPath drops one trailing separator of either
// kind but leaves a bare "/" as it is.
TEST(DialogBase, FiltersAndStartPaths)
{
    const std::vector<std::pair<QString, QString>> filters{
        {u""_qs, u"すべてのﾌｧｲﾙ (*.*)"_qs},
        {u"CSV|*.csv"_qs, u"CSV (*.csv)"_qs},
        {u"テキスト (*.txt)|*.txt;*.log|すべて|*.*"_qs, u"テキスト (*.txt *.log);;すべて (*.*)"_qs},
    };
    for (const auto& [filter, qt] : filters)
        EXPECT_EQ(DialogBase::toQtFilter(filter), qt) << filter.toStdString();
    EXPECT_EQ(DialogBase::startPath(u"/tmp/dir/"_qs), u"/tmp/dir"_qs);
    EXPECT_EQ(DialogBase::startPath(u"C:\\data\\"_qs), u"C:\\data"_qs);
    EXPECT_EQ(DialogBase::startPath(u"/"_qs), u"/"_qs);
}

// fitTip cuts to 100 characters, then to a byte-counted field that lets 63 one-byte characters or
// 31 two-byte characters through. A short tip is kept whole.
TEST(TrayIcon, TipIsCutToOneHundredCharactersThenToTheTipField)
{
    EXPECT_EQ(TrayIcon::fitTip(QString(120, u'a')), QString(63, u'a'));
    EXPECT_EQ(TrayIcon::fitTip(QString(120, u'入')), QString(31, u'入')); // two bytes each
    EXPECT_EQ(TrayIcon::fitTip(u"Velmoro"_qs), u"Velmoro"_qs);
    // Without a notification area every action is a no-op.
    TrayIcon tray;
    QWidget window;
    tray.apply(TrayIcon::Add, &window, QIcon(), u"tip"_qs);
    EXPECT_FALSE(tray.isShown());
}

// Every character of the sample, half-width katakana included, must be in the resolved font. Its
// family must differ from the design name, showing that another installed font was picked.
TEST(JapaneseFonts, DesignFontNamesResolveToAnInstalledJapaneseFont)
{
    const QString sample = u"はい(&Y)いいえ(&N)キャンセル終了してもよろしいですか？ﾍﾟｰｼﾞ設定"_qs;
    for (const QString& design : {JapaneseFonts::gothic(), JapaneseFonts::pGothic()}) {
        const QFont font = JapaneseFonts::font(design, 9);
        const QFontMetrics metrics(font);
        for (const QChar c : sample)
            EXPECT_TRUE(metrics.inFont(c)) << design.toStdString() << " lacks U+" << std::hex << int(c.unicode());
        EXPECT_NE(QFontInfo(font).family(), design); // the stand-in, not a missing font
    }
}

// Writes what the windows look like for a person to check; the pictures are not kept in the repository.
TEST(Screenshots, SampleWindowAndMessageBox)
{
    // The output folder comes from a macro supplied by the build, and mkpath creates it if absent.
    const QString folder = QStringLiteral(VELMORO_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));

    QWidget window;
    window.setWindowTitle(u"ユーザー登録"_qs);
    window.setFont(JapaneseFonts::font(JapaneseFonts::pGothic(), 9));
    auto* grid = new QGridLayout(&window);
    grid->addWidget(new QLabel(u"Yahoo! JAPAN ID"_qs), 0, 0);
    grid->addWidget(new QLineEdit(u"velmoro_user"_qs), 0, 1);
    grid->addWidget(new QLabel(u"パスワード"_qs), 1, 0);
    grid->addWidget(new QLineEdit(u"********"_qs), 1, 1);
    grid->addWidget(new QLabel(u"設定価格・設定個数・設定時間（秒前）"_qs), 2, 0, 1, 2);
    grid->addWidget(new QPushButton(u"登録/更新"_qs), 3, 1);
    // The window size is given in twips and converted to pixels, as the message box layout is.
    window.resize(Twips::toPixels(5400), Twips::toPixels(2400));

    SimpleMessageBox box;
    box.setTitle(u"Velmoro"_qs);
    box.setType(SimpleMessageBox::YesNoCancel);
    box.setMessage(u"終了してもよろしいですか？\n入札中のオークションがあります。"_qs);

    for (const auto& [widget, name] : {std::pair<QWidget*, QString>{&window, u"sample-window.png"_qs},
                                       std::pair<QWidget*, QString>{&box, u"message-box.png"_qs}}) {
        const QImage image = widget->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Something was drawn besides the background.
        const QRgb background = image.pixel(1, 1);
        int differing = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                differing += image.pixel(x, y) != background;
        EXPECT_GT(differing, 50) << name.toStdString();
        EXPECT_TRUE(image.save(folder + u'/' + name)) << name.toStdString();
    }
}

} // namespace
