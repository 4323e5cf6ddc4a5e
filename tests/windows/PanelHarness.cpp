/*
 * Builds a framework harness in which each of five areas gets a recording logic that writes to the
 * shared journal and reactions, the frame "Main" is a TestFrame, and the panel windows come from
 * PanelWindows. Each value set in the main data bag is also kept, keyed by area and keyword.
 * openArea loads the frame before the panel, then has the area's logic send the command that makes
 * the panel visible.
 */
#include "PanelHarness.h"

#include "framework/DataBag.h"
#include "framework/InterfaceCommands.h"
#include "framework/LogicAllocator.h"
#include "framework/WindowFactory.h"
#include "windows/PanelWindows.h"

#include <QApplication>

namespace velmoro::test {

using namespace velmoro::testkit;

PanelHarness::PanelHarness()
{
    auto logic = std::make_shared<LogicAllocator>();
    for (const QString& area : {u"Main"_qs, u"メインパネル"_qs, u"ログ"_qs, u"グルーピング"_qs, u"ユーザー登録"_qs})
        logic->add(area, [this] { return std::make_unique<RecordingLogic>(journal, reactions); });
    auto windows = std::make_shared<WindowFactory>();
    windows->add(u"Main"_qs, [this] { return std::make_unique<TestFrame>(journal); });
    PanelWindows::addTo(*windows);
    core->setLogicAllocator(logic);
    core->setIFAllocator(windows);
    // Each valueSet overwrites the entry for its area and keyword, so sentValue returns the last
    // value with the type it was sent as, while areaValue reads what the bag stored.
    QObject::connect(
        &core->mainDataBag(),
        &DataBag::valueSet,
        core.get(),
        [this](const QString&, const QString& area, const QString& keyword, const QString&, const Value& v) {
            m_sent[{area, keyword}] = v;
        });
}

QWidget* PanelHarness::openFrame()
{
    // The frame is loaded and made visible only on the first call; later calls return the existing
    // window.
    if (!window(u"Main"_qs, u"Main"_qs)) {
        load(u"Main"_qs, u"Main"_qs);
        inLogic(u"Main"_qs, [](LogicManagerBridge& lmb) { lmb.sendIFCommand(InterfaceCommands::ifCmdVisible(true)); });
    }
    return window(u"Main"_qs, u"Main"_qs);
}

QWidget* PanelHarness::openArea(const QString& area)
{
    openFrame();
    load(area, area);
    inLogic(area, [](LogicManagerBridge& lmb) { lmb.sendIFCommand(InterfaceCommands::ifCmdVisible(true)); });
    // The queued events from the visible command are processed before take() and before the window
    // is looked up.
    QApplication::processEvents();
    take();
    return window(area, area);
}

void PanelHarness::windowData(const QString& area, const QString& keyword, const Value& value, const QString& indexKey)
{
    inLogic(area, [&](LogicManagerBridge& lmb) {
        lmb.sendIFCommand(InterfaceCommands::ifCmdData(keyword, indexKey, value));
    });
}

Value PanelHarness::sentValue(const QString& area, const QString& keyword) const
{
    const auto it = m_sent.find({area, keyword});
    // An area and keyword that were never written give an empty Value rather than an error.
    return it == m_sent.end() ? Value() : it->second;
}

Value PanelHarness::areaValue(const QString& area, const QString& keyword) const
{
    return core->mainDataBag().value(QString(), area, keyword, QString());
}

} // namespace velmoro::test
