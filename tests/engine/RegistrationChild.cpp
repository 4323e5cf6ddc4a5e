// A stand-in for the program while the user registers auctions: the real main logic on the settings
// file given, its windows recording, no site (nothing answers on 127.0.0.1:1). It registers the IDs
// "k" + counter one after another and prints each ID once its registration has returned, so a test
// can kill it at any moment and know which registrations had finished.
//   registration_child SETTINGS_FILE FIRST_NUMBER
#include "support/WindowTestKit.h"

#include "auction/AuctionSession.h"
#include "engine/ProgramContext.h"
#include "engine/ProgramLogics.h"
#include "framework/DriverFactory.h"
#include "framework/ProgramCore.h"
#include "framework/WindowFactory.h"
#include "shared/ModalAnswers.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

using namespace velmoro;
using namespace velmoro::testkit;

namespace {

// Every dialog is answered at once as a user closing it.
class CloseEveryDialog : public ModalAnswers
{
public:
    std::optional<QString> answer(const ModalRequest& request) override
    {
        return request.choices.isEmpty() ? QString() : request.choices.first();
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "velmoro.*=false");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    CloseEveryDialog answers;
    ModalAnswers::install(&answers);
    SiteHosts nowhere;
    for (QString* host : {&nowhere.auction, &nowhere.login, &nowhere.maker, &nowhere.update})
        *host = QStringLiteral("http://127.0.0.1:1");
    AuctionSession session(nowhere);
    ProgramContext program(session);
    program.settingsPath = QString::fromLocal8Bit(argv[1]);
    Journal journal;
    auto core = std::make_unique<ProgramCore>();
    auto windows = std::make_shared<WindowFactory>();
    for (const char16_t* keyword : {u"Main",
                                    u"メインパネル",
                                    u"ログ",
                                    u"グルーピング",
                                    u"ユーザー登録",
                                    u"Bidブラウザ",
                                    u"ヤフオク情報キュー",
                                    u"ヤフオク入札キュー",
                                    u"ヤフオク入札確認キュー"})
        windows->add(QString::fromUtf16(keyword),
                     [&journal] { return std::make_unique<TestWindow>(journal, FormBridge::StandAloneWindow, false); });
    core->setLogicAllocator(ProgramLogics::all(program));
    core->setIFDriverAllocator(std::make_shared<DriverFactory>());
    core->setIFAllocator(windows);
    core->sendMessage(QStringLiteral("Main"), QStringLiteral("開始"));
    std::printf("started\n");
    std::fflush(stdout);
    for (long number = QString::fromLocal8Bit(argv[2]).toLong();; ++number) {
        const QString id = QStringLiteral("k%1").arg(number, 9, 10, QChar(u'0'));
        core->sendData(QStringLiteral("Main"), QStringLiteral("オークションID"), QString(), Value(id));
        core->sendData(QStringLiteral("Main"), QStringLiteral("設定価格"), QString(), Value(Currency::fromYen(1000)));
        core->sendMessage(QStringLiteral("Main"), QStringLiteral("BT登録更新"));
        journal.clear();
        std::printf("%s\n", qPrintable(id));
        std::fflush(stdout);
    }
}
