#include "ProgramLogics.h"

#include "engine/AccountLogic.h"
#include "engine/BidQueueLogic.h"
#include "engine/BidQueueWindow.h"
#include "engine/BrowserLogic.h"
#include "engine/FetchQueueLogic.h"
#include "engine/FetchQueueWindow.h"
#include "engine/GroupingLogic.h"
#include "engine/MainLogic.h"
#include "engine/PanelLogic.h"
#include "engine/ProgramContext.h"
#include "framework/LogicAllocator.h"
#include "framework/WindowFactory.h"

namespace velmoro::ProgramLogics {

std::shared_ptr<LogicAllocator> All(ProgramContext& program)
{
    auto logic = std::make_shared<LogicAllocator>();
    logic->Register(QStringLiteral("Main"), [&program] { return std::make_unique<MainLogic>(program); });
    logic->Register(QStringLiteral("メインパネル"),
                    [] { return std::make_unique<PanelLogic>(QStringLiteral("メインパネル"), true); });
    logic->Register(QStringLiteral("ログ"), [] { return std::make_unique<PanelLogic>(QStringLiteral("ログ"), false); });
    logic->Register(QStringLiteral("グルーピング"), [] { return std::make_unique<GroupingLogic>(); });
    logic->Register(BrowserLogic::Keyword(), [] { return std::make_unique<BrowserLogic>(); });
    logic->Register(QStringLiteral("ユーザー登録"), [&program] { return std::make_unique<AccountLogic>(program); });
    logic->Register(QStringLiteral("ヤフオク情報キュー"), [&program] {
        return std::make_unique<FetchQueueLogic>(program.access,
                                                 [&program](const QString& line) { program.writeLogFile(line); });
    });
    logic->Register(QStringLiteral("ヤフオク入札キュー"), [&program] {
        return std::make_unique<BidQueueLogic>(program.access,
                                               [&program](const QString& line) { program.writeLogFile(line); });
    });
    return logic;
}

void RegisterQueueWindows(WindowFactory& windows, ProgramContext& program)
{
    windows.Register(QStringLiteral("ヤフオク情報キュー"),
                     [&program] { return std::make_unique<FetchQueueWindow>(program.session); });
    windows.Register(QStringLiteral("ヤフオク入札キュー"),
                     [&program] { return std::make_unique<BidQueueWindow>(program.session); });
}

} // namespace velmoro::ProgramLogics
