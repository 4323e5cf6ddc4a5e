/*
 * Builds the table that turns each area keyword into a factory for its logic object, and registers
 * the factories for the three hidden queue windows. Every lambda captures the ProgramContext by
 * reference, so that context must outlive the allocator, the window factory and everything they
 * create. The queue logics write their error lines through program.writeLogFile, and their windows
 * all share program.session.
 */
#include "ProgramLogics.h"

#include "engine/AccountLogic.h"
#include "engine/BrowserLogic.h"
#include "engine/GroupingLogic.h"
#include "engine/MainLogic.h"
#include "engine/PanelLogic.h"
#include "engine/ProgramContext.h"
#include "engine/queues/BidCheckQueueWindow.h"
#include "engine/queues/BidQueueLogic.h"
#include "engine/queues/BidQueueWindow.h"
#include "engine/queues/FetchQueueLogic.h"
#include "engine/queues/FetchQueueWindow.h"
#include "engine/queues/QueueLogic.h"
#include "framework/LogicAllocator.h"
#include "framework/WindowFactory.h"
#include "keywords/Areas.h"
#include "keywords/QueueKeywords.h"

namespace velmoro::ProgramLogics {

std::shared_ptr<LogicAllocator> all(ProgramContext& program)
{
    // Only factories are stored here; no logic object is constructed until the allocator calls
    // one.
    auto logic = std::make_shared<LogicAllocator>();
    logic->add(Areas::Main, [&program] { return std::make_unique<MainLogic>(program); });
    logic->add(Areas::MainPanel, [] { return std::make_unique<PanelLogic>(Areas::MainPanel, true); });
    logic->add(Areas::Log, [] { return std::make_unique<PanelLogic>(Areas::Log, false); });
    logic->add(Areas::Grouping, [] { return std::make_unique<GroupingLogic>(); });
    logic->add(BrowserLogic::keyword(), [] { return std::make_unique<BrowserLogic>(); });
    logic->add(Areas::Account, [&program] { return std::make_unique<AccountLogic>(program); });
    logic->add(Areas::FetchQueue, [&program] {
        // The sink holds a second reference to program and is called each time this queue logs a
        // line.
        return std::make_unique<FetchQueueLogic>(program.access,
                                                 [&program](const QString& line) { program.writeLogFile(line); });
    });
    logic->add(Areas::BidQueue, [&program] {
        return std::make_unique<BidQueueLogic>(program.access,
                                               [&program](const QString& line) { program.writeLogFile(line); });
    });
    logic->add(Areas::BidCheckQueue, [&program] {
        // The bid-check queue has no class of its own: the generic QueueLogic is driven entirely
        // by these Words.
        return std::make_unique<QueueLogic>(QueueLogic::Words{Areas::BidCheckQueue,
                                                              QueueKeys::CheckDone,
                                                              QStringLiteral(" の入札確認中...  "),
                                                              QStringLiteral("入札確認 > "),
                                                              QueueKeys::CheckResult},
                                            program.access,
                                            [&program](const QString& line) { program.writeLogFile(line); });
    });
    return logic;
}

void registerQueueWindows(WindowFactory& windows, ProgramContext& program)
{
    // The keys are the same three area keywords that the queue logics use in all().
    windows.add(Areas::FetchQueue, [&program] { return std::make_unique<FetchQueueWindow>(program.session); });
    windows.add(Areas::BidQueue, [&program] { return std::make_unique<BidQueueWindow>(program.session); });
    windows.add(Areas::BidCheckQueue, [&program] { return std::make_unique<BidCheckQueueWindow>(program.session); });
}

} // namespace velmoro::ProgramLogics
