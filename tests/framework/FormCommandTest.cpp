/*
 * Drives one window, "Solo" of area "Main", through the interface commands its logic sends, using
 * FrameworkHarness. send hands command text to the logic bridge. fw.answers holds queued answers
 * for any dialog and records each question in asked, and fw.take drains the messages the window
 * and the logic received. snapshot folds title, visibility, input lock, window state, questions
 * asked and pending messages into one string, so a test can tell whether a command changed
 * anything. Commands are a word and arguments joined by IFCommandText's separator, which the last
 * test shows is NUL CR LF.
 */
#include "support/WindowTestKit.h"

#include "framework/DataBag.h"
#include "framework/IFCommandText.h"
#include "framework/InputHold.h"
#include "framework/InterfaceCommands.h"
#include "framework/SimpleMessageBox.h"
#include "framework/Twips.h"
#include "shared/ModalAnswers.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <QApplication>

#include <gtest/gtest.h>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

const QString Sep = IFCommandText::separator();

// One stand-alone window "Solo" of area "Main", shown, driven by commands from its logic.
class FormCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading the window produces messages of its own; take discards them so every test starts
        // with nothing pending.
        fw.load(u"Main"_qs, u"Solo"_qs);
        fw.take();
    }
    void send(const QString& command)
    {
        // Runs inside area Main's logic and addresses the command to the window Solo, as a command
        // from that logic would be.
        fw.inLogic(u"Main"_qs, [&](LogicManagerBridge& lmb) { lmb.sendIFCommand(command, u"Solo"_qs); });
    }
    void send(const QString& word, const QStringList& arguments)
    {
        send(IFCommandText::join(QStringList{word} + arguments));
    }
    QWidget* host() const { return fw.host(u"Main"_qs, u"Solo"_qs); }
    // Everything a command could change, as text.
    QString snapshot()
    {
        // snapshot also drains fw.take. Two calls in a row are equal only if nothing new arrived
        // and nothing else changed in between.
        QWidget* w = host();
        return QStringList{w->windowTitle(),
                           w->isVisible() ? u"visible"_qs : u"hidden"_qs,
                           InputHold::of(*qApp).isLocked(w) ? u"locked"_qs : u"open"_qs,
                           QString::number(w->windowState().toInt()),
                           QString::number(fw.answers.asked.size())}
                   .join(u'|')
            + u'|' + fw.take().join(u';');
    }

    FrameworkHarness fw;
};

// Each command with a right and with wrong argument counts: a wrong count changes nothing at all, the
// right count changes something (so the comparison is known to see the command's effect).
TEST_F(FormCommandTest, ArgumentCountsDecideWhetherACommandRuns)
{
    // For each wrong count, the arguments are cut from the right list or padded with "1". DATA
    // with 3 sends K, "", long, and with 5 sends the four plus "1". The answer is queued only
    // before the right-count send, and an empty queue afterwards shows that the dialog was opened
    // and took it. Rows with no wrong counts accept any count; CHANGE_TITLE uses only its first
    // argument.
    struct Row
    {
        QString word;
        QStringList arguments; // a right count
        std::vector<int> wrongCounts;
        std::optional<QString> answer; // for the dialog the right count opens
    };
    const QString existing = QDir::tempPath();
    const std::vector<Row> rows{
        {u"DATA"_qs, {u"K"_qs, u""_qs, u"long"_qs, u"15"_qs}, {0, 3, 5}, std::nullopt},
        {u"MSG"_qs, {u"hello"_qs}, {0, 2}, std::nullopt},
        {u"MSGBOX"_qs, {u"K"_qs, u"YesNo"_qs, u"title"_qs, u"text"_qs}, {0, 3, 5}, u"No"_qs},
        {u"SAVE_FILE"_qs, {u"K"_qs, u""_qs, u""_qs}, {0, 2, 4}, u"/tmp/out.csv"_qs},
        {u"LOAD_FILE"_qs, {u"K"_qs, u""_qs, u""_qs}, {0, 2, 4}, u""_qs},
        {u"SELECT_DIR"_qs, {u"K"_qs}, {0, 3}, existing},
        {u"SELECT_DIR"_qs, {u"K"_qs, existing}, {}, existing},
        {u"VISIBLE"_qs, {u"FALSE"_qs}, {0, 2}, std::nullopt},
        {u"CHANGE_WINDOW_STATE"_qs, {u"0"_qs}, {0, 2}, std::nullopt},
        {u"CHANGE_TITLE"_qs, {u" new "_qs, u"ignored"_qs}, {0}, std::nullopt},
        {u"ACCESS_LOCK"_qs, {u"any"_qs, u"count"_qs}, {}, std::nullopt},
        {u"TASKTRAY_DELETE"_qs, {}, {1, 2}, std::nullopt},
        {u"SET_FOCUS"_qs, {}, {1}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word.toStdString());
        // A known starting point: shown, minimised, open to input, titled.
        host()->show();
        InputHold::of(*qApp).unlock(host());
        host()->setWindowTitle(u"T"_qs);
        host()->setWindowState(Qt::WindowMinimized);
        fw.take();
        const QString before = snapshot();
        for (int count : row.wrongCounts) {
            QStringList arguments = row.arguments.mid(0, count);
            while (arguments.size() < count)
                arguments << u"1"_qs;
            send(row.word, arguments);
            EXPECT_EQ(snapshot(), before) << count << " arguments";
        }
        if (row.answer)
            fw.answers.queued.push_back(row.answer);
        send(row.word, row.arguments);
        // A changed snapshot shows the command took effect, so the equal snapshots above are
        // meaningful.
        EXPECT_NE(snapshot(), before);
        EXPECT_TRUE(fw.answers.queued.empty());
    }
}

TEST_F(FormCommandTest, UnknownWordsAndMalformedTextsDoNothing)
{
    const QString before = snapshot();
    // Word matching is exact and case-sensitive: a lower-case word or a leading space is unknown.
    // Empty text, bare separators and a long run of NUL characters are ignored too.
    for (const QString& text : QStringList{u""_qs,
                                           Sep,
                                           Sep + Sep,
                                           u"visible"_qs + Sep + u"FALSE"_qs,
                                           u"NOPE"_qs,
                                           u" VISIBLE"_qs + Sep + u"FALSE"_qs,
                                           QString(100000, QChar(u'\0'))}) {
        send(text);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(FormCommandTest, MessageBoxRepliesReachTheAreaLogicAsKeywordAndWord)
{
    struct Row
    {
        QString keyword;
        QString buttons;
        QString answer;
        QStringList choices;
        QString reply;
    };
    // The button-set argument is read in any letter case and any order: "noyes" gives Yes and No,
    // "CancelNoYes" gives Yes, No and Cancel. An unrecognised set such as "Yes" shows OK only. The
    // logic receives keyword plus chosen word, or only the word when the keyword is empty. An
    // answer that is no choice, "Maybe", gives the first button.
    const std::vector<Row> rows{
        {u"掃除確認"_qs, u"YesNo"_qs, u"Yes"_qs, {u"Yes"_qs, u"No"_qs}, u"掃除確認Yes"_qs},
        {u"END"_qs, u"noyes"_qs, u"No"_qs, {u"Yes"_qs, u"No"_qs}, u"ENDNo"_qs},
        {u"K"_qs, u"Yes"_qs, u"OK"_qs, {u"OK"_qs}, u"KOK"_qs}, // unknown sets show OK only
        {u"K"_qs, u"CancelNoYes"_qs, u"Cancel"_qs, {u"Yes"_qs, u"No"_qs, u"Cancel"_qs}, u"KCancel"_qs},
        {u""_qs, u"OKOnly"_qs, u"OK"_qs, {u"OK"_qs}, u"OK"_qs},
        {u"K"_qs, u"YesNo"_qs, u"Maybe"_qs, {u"Yes"_qs, u"No"_qs}, u"KYes"_qs}, // a box always answers
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.buttons.toStdString());
        fw.answers.queued = {row.answer};
        send(InterfaceCommands::ifCmdMsgBox(row.keyword, row.buttons, u"確認"_qs, u"削除しますか？"_qs));
        ASSERT_FALSE(fw.answers.asked.empty());
        const ModalRequest& asked = fw.answers.asked.back();
        EXPECT_EQ(asked.kind, ModalRequest::Kind::MessageBox);
        EXPECT_EQ(asked.title, u"確認"_qs);
        EXPECT_EQ(asked.text, u"削除しますか？"_qs);
        EXPECT_EQ(asked.choices, row.choices);
        EXPECT_EQ(fw.take(), (QStringList{u"logic Main ReceiveMessage "_qs + row.reply}));
    }
}

// The box belongs to the window that asked: its child, centred on it, on its screen.
TEST_F(FormCommandTest, AMessageBoxIsCentredOnTheWindowThatAsksAndBelongsToIt)
{
    // This provider is asked while the box is shown. It finds the SimpleMessageBox among all
    // widgets and records its parent, centre and whether it is a window of its own. The harness
    // provider is installed again after the send, so later answers come from the queue.
    struct Watching : ModalAnswers
    {
        std::optional<QString> answer(const ModalRequest&) override
        {
            for (QWidget* widget : QApplication::allWidgets()) {
                if (auto* box = qobject_cast<SimpleMessageBox*>(widget)) {
                    owner = box->parentWidget();
                    centre = box->geometry().center();
                    isWindow = box->isWindow();
                }
            }
            return u"OK"_qs;
        }
        QWidget* owner = nullptr;
        QPoint centre;
        bool isWindow = false;
    } watching;
    QWidget* solo = host();
    solo->show();
    solo->setGeometry(300, 200, 500, 400);
    ModalAnswers::install(&watching);
    send(InterfaceCommands::ifCmdMsgBox(u"K"_qs, u"OK"_qs, u"確認"_qs, u"よろしいですか？"_qs));
    ModalAnswers::install(&fw.answers);
    EXPECT_EQ(watching.owner, solo);
    EXPECT_TRUE(watching.isWindow) << "a dialog of its own, not a widget inside the window";
    // Up to 2 pixels of difference are allowed for rounding between the two centres.
    EXPECT_LE((watching.centre - solo->frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(FormCommandTest, DataConvertsByTypeNameWithoutPassingTheBag)
{
    // The type name is matched in any letter case. "date" yields an empty value with empty text,
    // "variant" is kept as a string, and a CRLF string passes unchanged. The window gets a data
    // message showing text and type, while the main bag stays empty, so DATA does not write there.
    const std::vector<std::pair<QStringList, QString>> rows{
        {{u"long"_qs, u"15"_qs}, u"15 (long)"_qs},
        {{u"LONG"_qs, u"15"_qs}, u"15 (long)"_qs},
        {{u"date"_qs, u"2024/01/02 03:04:05"_qs}, u" (empty)"_qs},
        {{u"boolean"_qs, u"True"_qs}, u"True (boolean)"_qs},
        {{u"currency"_qs, u"12.5"_qs}, u"12.5 (currency)"_qs},
        {{u"variant"_qs, u"x"_qs}, u"x (string)"_qs},
        {{u"string"_qs, u"a\r\nb"_qs}, u"a\r\nb (string)"_qs},
    };
    for (const auto& [typed, shown] : rows) {
        send(u"DATA"_qs, QStringList{u"K"_qs, u"i"_qs} + typed);
        EXPECT_EQ(fw.take(), (QStringList{u"window Solo data K|i="_qs + shown}));
    }
    EXPECT_TRUE(fw.core->mainDataBag().value(u""_qs, u"Main"_qs, u"K"_qs, u"i"_qs).isEmpty());
}

TEST_F(FormCommandTest, VisibilityAndWindowState)
{
    struct Row
    {
        QString word;
        QString argument;
        bool visible;
        Qt::WindowStates state;
    };
    // VISIBLE reads a trimmed TRUE or FALSE in any letter case, and other text shows the window.
    // CHANGE_WINDOW_STATE 2 maximises and 1 minimises. "x" and "7" leave the state already set,
    // maximised and minimised. SET_FOCUS brings a minimised window back to normal state.
    const std::vector<Row> rows{
        {u"VISIBLE"_qs, u"FALSE"_qs, false, Qt::WindowNoState},
        {u"VISIBLE"_qs, u" true "_qs, true, Qt::WindowNoState},
        {u"VISIBLE"_qs, u"maybe"_qs, true, Qt::WindowNoState},
        {u"CHANGE_WINDOW_STATE"_qs, u"2"_qs, true, Qt::WindowMaximized},
        {u"CHANGE_WINDOW_STATE"_qs, u"x"_qs, true, Qt::WindowMaximized},
        {u"CHANGE_WINDOW_STATE"_qs, u"1"_qs, true, Qt::WindowMinimized},
        {u"CHANGE_WINDOW_STATE"_qs, u"7"_qs, true, Qt::WindowMinimized},
        {u"SET_FOCUS"_qs, QString(), true, Qt::WindowNoState},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString(row.word + u' ' + row.argument).toStdString());
        send(row.word, row.argument.isNull() ? QStringList() : QStringList{row.argument});
        EXPECT_EQ(host()->isVisible(), row.visible);
        EXPECT_EQ(host()->windowState(), row.state);
    }
    // Modeless display leaves a hidden window hidden and re-shows a visible one.
    send(u"FORM_MODELESS"_qs);
    EXPECT_TRUE(host()->isVisible());
    send(InterfaceCommands::ifCmdVisible(false));
    send(u"FORM_MODELESS"_qs);
    EXPECT_FALSE(host()->isVisible());
}

TEST_F(FormCommandTest, ModalDisplayReturnsOnlyOnceTheWindowIsHidden)
{
    Qt::WindowModality whileShown = Qt::NonModal;
    // With a null answer queued, the window is shown for real and the command waits. This
    // zero-delay timer fires inside that wait, records the modality and hides the window, which
    // ends it. Modality is back to NonModal afterwards.
    QTimer::singleShot(0, host(), [&] {
        whileShown = host()->windowModality();
        host()->hide();
    });
    fw.answers.queued = {std::nullopt}; // show it for real
    send(InterfaceCommands::ifCmdFormModal());
    EXPECT_EQ(whileShown, Qt::ApplicationModal);
    EXPECT_FALSE(host()->isVisible());
    EXPECT_EQ(host()->windowModality(), Qt::NonModal);

    // Answered without a display: shown, and the command returns at once.
    fw.answers.queued = {u""_qs};
    send(InterfaceCommands::ifCmdFormModal());
    EXPECT_TRUE(host()->isVisible());
}

TEST_F(FormCommandTest, GeometryCommands)
{
    host()->resize(300, 200);
    // CENTER_IN_SCREEN centres the frame, not the client area, on the window's own screen.
    send(InterfaceCommands::ifCmdCenterInScreen());
    const QRect screen = host()->screen()->geometry();
    const QRect frame = host()->frameGeometry();
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);

    // Arguments are left, top, width and height of an area in twips. The window's inner size is
    // converted to twips, and the position is left + (width - inner) / 2, and likewise for top,
    // converted back to pixels.
    send(InterfaceCommands::ifCmdCenterInMDI(1500, 750, 9000, 6000));
    const int innerWidth = Twips::fromPixels(300);
    const int innerHeight = Twips::fromPixels(200);
    EXPECT_EQ(
        host()->pos(),
        QPoint(Twips::toPixels(1500 + (9000 - innerWidth) / 2.0), Twips::toPixels(750 + (6000 - innerHeight) / 2.0)));
    const QPoint centred = host()->pos();
    // Three numbers, or four with one that does not parse, leave the window where it is.
    send(u"CENTER_IN_MDI"_qs, {u"1"_qs, u"2"_qs, u"x"_qs}); // too few numbers: no move
    send(u"CENTER_IN_MDI"_qs, {u"1"_qs, u"2"_qs, u"x"_qs, u"4"_qs});
    EXPECT_EQ(host()->pos(), centred);

    // Qt hides a widget whose window flags change. These checks show that the topmost commands
    // leave it visible with the same geometry.
    const QRect before = host()->geometry();
    send(InterfaceCommands::ifCmdFormTopMost());
    EXPECT_TRUE(host()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(host()->isVisible());
    EXPECT_EQ(host()->geometry(), before);
    send(InterfaceCommands::ifCmdFormNoTopMost());
    EXPECT_FALSE(host()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(host()->geometry(), before);

    // The title is trimmed of surrounding spaces before it is set.
    send(u"CHANGE_TITLE"_qs, {u"  見出し  "_qs});
    EXPECT_EQ(host()->windowTitle(), u"見出し"_qs);
    send(u"ANIME_WINDOW"_qs);
    EXPECT_TRUE(host()->isVisible());
}

TEST_F(FormCommandTest, FileAndFolderDialogsSendTheChosenPathAsData)
{
    velmoro::test::TempDir temp;
    // temp.path() ends with a separator; chopped(1) gives the folder as a dialog would return it.
    const QString folder = temp.path().chopped(1);
    const QString file = temp.file(u"list.csv"_qs);
    QFile(file).open(QIODevice::WriteOnly);
    const QString missing = temp.file(u"none.csv"_qs);
    struct Row
    {
        QString command;
        QString answer;
        QStringList sent; // what the area hears
    };
    // A save dialog accepts a path that does not exist yet. A load dialog sends nothing for a
    // missing file. An empty answer is a cancel and sends nothing. A chosen path goes both to the
    // window as string data and to the logic as ReceiveData.
    const std::vector<Row> rows{
        {InterfaceCommands::ifCmdSaveFile(u"保存先"_qs, u""_qs, temp.path()),
         missing,
         {u"window Solo data 保存先|="_qs + missing + u" (string)"_qs,
          u"logic Main ReceiveData 保存先|="_qs + missing}},
        {InterfaceCommands::ifCmdSaveFile(u"保存先"_qs, u""_qs, u""_qs), u""_qs, {}},
        {InterfaceCommands::ifCmdLoadFile(u"読込"_qs, u"CSV|*.csv"_qs, u""_qs),
         file,
         {u"window Solo data 読込|="_qs + file + u" (string)"_qs, u"logic Main ReceiveData 読込|="_qs + file}},
        {InterfaceCommands::ifCmdLoadFile(u"読込"_qs, u"CSV|*.csv"_qs, u""_qs), missing, {}},
        {InterfaceCommands::ifCmdSelectDir(u"フォルダ"_qs, folder),
         folder,
         {u"window Solo data フォルダ|="_qs + folder + u" (string)"_qs,
          u"logic Main ReceiveData フォルダ|="_qs + folder}},
        {u"SELECT_DIR"_qs + Sep + u"フォルダ"_qs, u""_qs, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command.toStdString());
        fw.answers.queued = {row.answer};
        send(row.command);
        EXPECT_EQ(fw.take(), row.sent);
    }
    // Where each dialog started.
    ASSERT_EQ(fw.answers.asked.size(), rows.size());
    EXPECT_EQ(fw.answers.asked[0].title, u"ファイル名を付けて保存"_qs);
    // The save dialog's text ends with its start folder, the given path without its trailing
    // separator.
    EXPECT_TRUE(fw.answers.asked[0].text.endsWith(u' ' + folder)); // trailing separator dropped
    EXPECT_EQ(fw.answers.asked[2].title, u"開く"_qs);
    EXPECT_EQ(fw.answers.asked[4].title, u"フォルダを選択してください"_qs);
    EXPECT_EQ(fw.answers.asked[4].text, folder);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // SELECT_DIR without a start folder begins at the desktop if it exists, else at the home
    // folder.
    EXPECT_EQ(fw.answers.asked[5].text, QDir(desktop).exists() ? desktop : QDir::homePath());

    // The page setup dialog is asked with its own title and sends nothing back.
    fw.answers.queued = {u""_qs};
    send(InterfaceCommands::ifCmdPrinterSetting());
    EXPECT_EQ(fw.answers.asked.back().title, u"ﾍﾟｰｼﾞ設定"_qs);
    EXPECT_EQ(fw.take(), QStringList());
}

TEST(FormCommandBuilders, TextsJoinWithNulCrLf)
{
    const QString s = QString(QChar(u'\0')) + u"\r\n"_qs;
    EXPECT_EQ(Sep, s);
    // ifCmdData writes keyword, index key, type name and text. An empty Value gives type "empty"
    // and an empty last argument, so the text ends with the separator.
    EXPECT_EQ(InterfaceCommands::ifCmdData(u"K"_qs, u""_qs, Value(15)),
              u"DATA"_qs + s + u"K"_qs + s + s + u"long"_qs + s + u"15"_qs);
    EXPECT_EQ(InterfaceCommands::ifCmdData(u"K"_qs, u"i"_qs, Value()),
              u"DATA"_qs + s + u"K"_qs + s + u"i"_qs + s + u"empty"_qs + s);
    // An empty button set becomes "OK" and an empty title becomes the application display name.
    EXPECT_EQ(InterfaceCommands::ifCmdMsgBox(u"K"_qs, u""_qs, u""_qs, u"m"_qs),
              u"MSGBOX"_qs + s + u"K"_qs + s + u"OK"_qs + s + QGuiApplication::applicationDisplayName() + s + u"m"_qs);
    EXPECT_EQ(InterfaceCommands::ifCmdVisible(false), u"VISIBLE"_qs + s + u"FALSE"_qs);
    EXPECT_EQ(InterfaceCommands::ifCmdChangeWindowState(2), u"CHANGE_WINDOW_STATE"_qs + s + u"2"_qs);
    EXPECT_EQ(InterfaceCommands::ifCmdCenterInMDI(1, -2, 3, 4),
              u"CENTER_IN_MDI"_qs + s + u"1"_qs + s + u"-2"_qs + s + u"3"_qs + s + u"4"_qs);
    EXPECT_EQ(InterfaceCommands::ifCmdSelectDir(u"K"_qs, u""_qs), u"SELECT_DIR"_qs + s + u"K"_qs + s);
    EXPECT_EQ(InterfaceCommands::ifCmdTaskTrayNimModify(u"a.ico"_qs, u"tip"_qs),
              u"TASKTRAY_NIM_MODIFY"_qs + s + u"a.ico"_qs + s + u"tip"_qs);
    EXPECT_EQ(InterfaceCommands::ifCmdSetFocus(), u"SET_FOCUS"_qs);

    // Arguments may hold CR LF; only the three characters together separate.
    const auto parsed
        = IFCommandText::parse(InterfaceCommands::ifCmdMsgBox(u"K"_qs, u"OK"_qs, u"t"_qs, u"line1\r\nline2"_qs));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->word, u"MSGBOX"_qs);
    EXPECT_EQ(parsed->arguments, (QStringList{u"K"_qs, u"OK"_qs, u"t"_qs, u"line1\r\nline2"_qs}));
    EXPECT_FALSE(IFCommandText::parse(QString()));
}

} // namespace
