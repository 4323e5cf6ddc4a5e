// The log window with a recording logic: the lines the main logic and the queues send.
#include "PanelHarness.h"

#include "controls/LogBox.h"
#include "framework/InterfaceCommands.h"
#include "windows/LogWindow.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::PanelHarness;

namespace {

// Area keyword the harness routes this window's data under; the log text itself travels under the
// keyword ログ inside it.
const QString Area = u"ログ"_qs;

class LogWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts with the log window open through the harness; a null window stops the
        // test here.
        window = fw.open<LogWindow>();
        ASSERT_NE(window, nullptr);
    }
    // Sends one log line as window data, the way the main logic does.
    void line(const QString& text) { fw.windowData(Area, u"ログ"_qs, Value(text)); }

    PanelHarness fw;
    LogWindow* window = nullptr;
};

TEST_F(LogWindowTest, ALineWithLineBreaksIsAddedUnchanged)
{
    const QString first = u"2024/03/10 12:00:00 s100000001 > 入札価格(1,500円)、 入札個数(1) 入札を受け付けました。"_qs;
    const QString answer
        = u"2024/03/10 12:00:05 e100000002 > 入札エラー\r\nこの商品は入札できません。\r\n(コード 12)"_qs;
    line(first);
    line(answer);
    // value() keeps only the latest line, while gdText() gathers every line, each followed by
    // CRLF.
    EXPECT_EQ(window->log()->value(), answer);
    EXPECT_EQ(window->log()->gdText(), first + u"\r\n"_qs + answer + u"\r\n"_qs);
    const QStringList shown = window->log()->textArea()->toPlainText().split(u'\n');
    // Four pieces: the first line and the answer's three, so the trailing CRLF shows no empty
    // line.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), first);
    // Trimmed so a carriage return left by splitting on \n alone does not break the match.
    EXPECT_EQ(shown.at(2).trimmed(), u"この商品は入札できません。"_qs);
    EXPECT_EQ(shown.at(3), u"(コード 12)"_qs);
}

TEST_F(LogWindowTest, LinesSentWhileHiddenAreThereWhenShownAndOtherDataIsIgnored)
{
    // Hidden through an interface command sent on the logic's bridge, not by calling the widget.
    fw.inLogic(Area, [](LogicManagerBridge& lmb) { lmb.sendIFCommand(InterfaceCommands::ifCmdVisible(false)); });
    ASSERT_FALSE(window->isVisible());
    line(u"a"_qs);
    line(u""_qs); // an empty line adds nothing
    // A different keyword in the same area must not reach the log.
    fw.windowData(Area, u"オークション入札リストXML"_qs, Value(u"b"_qs));
    line(u"c"_qs);
    fw.inLogic(Area, [](LogicManagerBridge& lmb) { lmb.sendIFCommand(InterfaceCommands::ifCmdVisible(true)); });
    EXPECT_TRUE(window->isVisible());
    // Only a and c were stored, each ending in CRLF.
    EXPECT_EQ(window->log()->gdText(), u"a\r\nc\r\n"_qs);
    EXPECT_TRUE(fw.take().filter(u"logic"_qs).isEmpty()) << "the log window sends nothing";
}

} // namespace
