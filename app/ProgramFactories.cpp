#include "ProgramFactories.h"

#include "engine/Fヤフオク入札キュー.h"
#include "engine/Fヤフオク情報キュー.h"
#include "engine/Lヤフオク入札キュー.h"
#include "engine/Lヤフオク情報キュー.h"
#include "framework/IFAllocator.h"
#include "framework/LogicAllocator.h"

namespace velmoro::ProgramFactories {

std::shared_ptr<LogicAllocator> Logic()
{
    auto logic = std::make_shared<LogicAllocator>();
    logic->Register(QStringLiteral("ヤフオク情報キュー"), [] { return std::make_unique<Lヤフオク情報キュー>(); });
    logic->Register(QStringLiteral("ヤフオク入札キュー"), [] { return std::make_unique<Lヤフオク入札キュー>(); });
    return logic;
}

std::shared_ptr<IFAllocator> Interfaces(AuctionSession& session)
{
    auto windows = std::make_shared<IFAllocator>();
    windows->Register(QStringLiteral("ヤフオク情報キュー"),
                      [&session] { return std::make_unique<Fヤフオク情報キュー>(session); });
    windows->Register(QStringLiteral("ヤフオク入札キュー"),
                      [&session] { return std::make_unique<Fヤフオク入札キュー>(session); });
    return windows;
}

} // namespace velmoro::ProgramFactories
