// The web page in a real browser at a phone's size, in front of the real program without a screen and
// the simulator as the site: signed in, a snipe added by pasting its item address, seen in the list,
// bid at its moment, and the bid in the log page. The list page's screenshot must show the list.
#include "WebDriverSession.h"

#include "support/HeadlessProgramFixture.h"

#include "common/IniFile.h"
#include "common/TextEncryption.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>

using namespace velmoro;
using velmoro::test::WebDriverSession;

namespace {

const char* const Scenario = R"({
    "name": "browser",
    "site": {"endSeconds": true},
    "accounts": [{"id": "alice", "password": "secret"}],
    "auctions": [
        {"id": "b100000001", "title": "ブラウザの品", "startPrice": 1000, "bidUnit": 100, "endsIn": 900,
         "autoExtend": false}
    ]
})";

const QString PagePassword = u"browser-pass-1"_qs;
constexpr int Width = 390;
constexpr int Height = 844;

class BrowserEndToEnd : public test::HeadlessProgramFixture
{
protected:
    void SetUp() override
    {
        if (!WebDriverSession::available())
            GTEST_SKIP() << "Chromium or chromedriver is not installed (Debian: chromium chromium-driver); "
                            "the browser test cannot run";
        ASSERT_NO_FATAL_FAILURE(launch(Scenario));
        ASSERT_TRUE(IniFile::setIniValue(u"Application Setting"_qs, u"LoginID"_qs, u"alice"_qs, settings));
        ASSERT_TRUE(IniFile::setIniValue(
            u"Application Setting"_qs, u"EncodedPasswd"_qs, TextEncryption::encodePassword(u"secret"_qs), settings));
        // Any free port: "velmoro web on" tells which.
        ASSERT_TRUE(IniFile::setIniValue(u"Web"_qs, u"Port"_qs, u"0"_qs, settings));
    }
    void TearDown() override
    {
        browser.reset();
        HeadlessProgramFixture::TearDown();
    }
    // Reloads the page until its text holds what is awaited.
    bool pageShows(const QString& url, const QString& selector, const QString& text, int ms)
    {
        return QTest::qWaitFor(
            [&] {
                browser->open(url);
                return browser->text(selector).contains(text);
            },
            ms);
    }

    std::unique_ptr<WebDriverSession> browser = std::make_unique<WebDriverSession>();
};

TEST_F(BrowserEndToEnd, APhoneSignsInAddsASnipeSeesItListedAndTheBidGoesInAtItsMoment)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());

    // The command line sets the page's password (read from standard input, never an argument) and turns
    // it on.
    CommandRun run = velmoro({u"web"_qs, u"password"_qs}, PagePassword.toUtf8() + '\n');
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(IniFile::getIniValue(u"Web"_qs, u"PasswordHash"_qs, settings).startsWith(u"$argon2id$"_qs));
    QFile stored(settings);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains(PagePassword.toUtf8())) << "the hash is stored, never the password";
    run = velmoro({u"web"_qs, u"on"_qs});
    ASSERT_EQ(run.code, 0) << run.err.toStdString() << errorText().toStdString();
    const QRegularExpressionMatch address
        = QRegularExpression(u"address:\\s+(http://127\\.0\\.0\\.1:\\d+/)"_qs).match(run.out);
    ASSERT_TRUE(address.hasMatch()) << run.out.toStdString();
    const QString page = address.captured(1);
    EXPECT_TRUE(run.out.contains(u"web page:     on"_qs)) << run.out.toStdString();
    run = velmoro({u"web"_qs, u"status"_qs});
    EXPECT_TRUE(run.out.contains(page)) << run.out.toStdString();

    const QString error = browser->start(folder.file(u"profile"_qs), Width, Height);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(browser->open(page));
    EXPECT_TRUE(browser->currentUrl().endsWith(u"/signin"_qs)) << browser->currentUrl().toStdString();
    EXPECT_EQ(browser->script(u"return window.innerWidth;"_qs).toInt(), Width);
    ASSERT_TRUE(browser->type(browser->find(u"input[name=password]"_qs), PagePassword));
    ASSERT_TRUE(browser->click(browser->find(u"form button[type=submit]"_qs)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->currentUrl() == page; }, 10000))
        << browser->currentUrl().toStdString();
    EXPECT_TRUE(pageShows(page, u"#status"_qs, u"ログイン中 (alice)"_qs, 20000))
        << browser->text(u"#status"_qs).toStdString();

    // The item address as a phone's share sheet gives it.
    endIn(u"b100000001"_qs, clearOfMinuteTurn(30));
    ASSERT_TRUE(browser->type(browser->find(u"#add input[name=id]"_qs),
                              u"https://page.auctions.yahoo.co.jp/jp/auction/b100000001"_qs));
    ASSERT_TRUE(browser->type(browser->find(u"#add input[name=limit]"_qs), u"1500"_qs));
    ASSERT_TRUE(browser->type(browser->find(u"#add input[name=lead]"_qs), u"5"_qs));
    ASSERT_TRUE(browser->click(browser->find(u"#add button[type=submit]"_qs)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return browser->text(u"body"_qs).contains(u"b100000001 を登録しました。"_qs); }, 10000))
        << browser->text(u"body"_qs).toStdString();
    // Listed, with its title once the first fetch has brought it.
    ASSERT_TRUE(pageShows(page, u"#auctions"_qs, u"ブラウザの品"_qs, 15000)) << errorText().toStdString();
    const QString listed = browser->text(u"#auctions"_qs);
    for (const QString& shown :
         {u"b100000001"_qs, u"ブラウザの品"_qs, u"1,500円"_qs, u"待機中"_qs, u"一発 ・ 5秒前"_qs})
        EXPECT_TRUE(listed.contains(shown)) << shown.toStdString() << " not in: " << listed.toStdString();

    // What a phone shows: the page fills the 390-pixel width and the list's region holds the auction's
    // text, not an empty box.
    const QRect box = browser->boxOf(u"#auctions li.auction"_qs);
    const QImage shot = QImage::fromData(browser->screenshotPng(), "PNG");
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(QStringLiteral(VELMORO_TEST_OUTPUT_DIR));
    shot.save(QStringLiteral(VELMORO_TEST_OUTPUT_DIR "/web-list-390.png"));
    EXPECT_EQ(shot.width(), Width);
    EXPECT_EQ(shot.height(), Height);
    EXPECT_EQ(browser->script(u"return document.documentElement.scrollWidth;"_qs).toInt(), Width)
        << "nothing wider than the phone";
    const QRect region = box.intersected(shot.rect());
    ASSERT_GT(region.height(), 100) << "the auction's card is on screen";
    EXPECT_GE(box.width(), Width - 40) << "the card spans the phone's width";
    int dark = 0;
    QSet<QRgb> colours;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            colours.insert(pixel.rgb());
            if (pixel.lightness() < 100)
                ++dark;
        }
    }
    EXPECT_GT(dark, region.width() * region.height() / 100) << "text in the list's region";
    EXPECT_GT(colours.size(), 20) << "the region is drawn, not one flat colour";
    const QString button = browser->text(u"#auctions li.auction a.button"_qs);
    EXPECT_EQ(button, u"変更・削除"_qs);
    EXPECT_GE(browser->script(u"return document.querySelector('#auctions a.button').getBoundingClientRect().height;"_qs)
                  .toDouble(),
              44.0)
        << "a tap target a finger finds";

    // The program bids at its moment against the site.
    ASSERT_TRUE(QTest::qWaitFor([&] { return auction(u"b100000001"_qs).value(u"closed").toBool(); }, 90000))
        << errorText().toStdString();
    const QJsonArray own = ownBids(u"b100000001"_qs);
    ASSERT_EQ(own.size(), 1) << errorText().toStdString();
    EXPECT_EQ(own[0].toObject().value(u"amount").toInteger(), 1500);
    const qint64 end = auction(u"b100000001"_qs).value(u"end").toObject().value(u"ms").toInteger();
    const double before = double(end - own[0].toObject().value(u"at").toObject().value(u"ms").toInteger()) / 1000.0;
    EXPECT_GT(before, 0.0);
    EXPECT_LT(before, 6.0);

    const QString bidLine = u"b100000001 > 入札価格(1,500円)、 入札個数(1) 入札完了"_qs;
    EXPECT_TRUE(pageShows(page + u"log"_qs, u"#log"_qs, bidLine, 15000)) << browser->text(u"#log"_qs).toStdString();

    run = velmoro({u"quit"_qs});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_TRUE(program.waitForFinished(15000));
    // Every request was logged without its secrets: no password, no session token.
    EXPECT_TRUE(errorText().contains(u"web: POST /signin 303 127.0.0.1"_qs)) << errorText().toStdString();
    EXPECT_TRUE(errorText().contains(u"web: POST /add 303 127.0.0.1"_qs));
    EXPECT_FALSE(errorText().contains(PagePassword));
    EXPECT_FALSE(errorText().contains(u"velmoro_session="_qs));
}

} // namespace
