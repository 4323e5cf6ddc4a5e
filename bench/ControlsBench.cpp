// The panels reload the whole auction list after every change and update single state cells once a
// second while the countdown runs; both must stay well inside one frame at a thousand auctions.
#include "../tests/controls/SampleAuctionList.h"
#include "controls/ListStoreModel.h"
#include "controls/SelectListView.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

using namespace velmoro;

namespace {

constexpr int Rows = 1000;

// The main panel's auction list as its window sets it up, shown.
std::unique_ptr<SelectListView> auctionListView()
{
    auto view = std::make_unique<SelectListView>();
    view->setGdColumns(u"オークションID;品名;状態;Disp設定価格;設定個数;Disp現在の価格;最高額入札者;出品者;終了時間;"
                       u"Disp設定時間;数量;Disp入札単位;自動延長;最低落札価格;入札件数"_qs);
    view->setGdColumnsHead(u"オークションID;品名;状態;設定価格;設定個数;現在の価格;最高額入札者;出品者;終了時間;"
                           u"設定時間;数量;入札単位;自動延長;最低落札価格;入札件数"_qs);
    view->setGdColumnsWidth(u"85;330;80;80;30;80;100;100;160;80;30;80;30;30;50"_qs);
    view->setGdColumnsAlignment(u"L;L;C;C;C;C;C;C;C;C;C;C;C;C;C"_qs);
    view->setGdValueFieldIndex(u"オークションID"_qs);
    view->resize(1200, 600);
    view->show();
    return view;
}

void ReloadThousandRows(benchmark::State& state)
{
    auto view = auctionListView();
    const QString xml = testdata::manyAuctionsXml(Rows);
    view->setValueXML(xml);
    view->setValue(u"x1000000500"_qs);
    for (auto _ : state) {
        view->setValueXML(xml);
        // Paint what the user sees, as the window would after the reload.
        view->view()->viewport()->repaint();
    }
    if (view->listCount() != Rows || view->listIndex() != 500)
        state.SkipWithError("reload lost rows or the selection");
}
BENCHMARK(ReloadThousandRows)->Unit(benchmark::kMillisecond);

void StateCellUpdate(benchmark::State& state)
{
    auto view = auctionListView();
    view->setValueXML(testdata::manyAuctionsXml(Rows));
    const QString words[] = {u"入札中"_qs, u"待機中"_qs};
    int i = 0;
    for (auto _ : state) {
        const QString key = QStringLiteral("x%1").arg(1000000000 + (i * 37) % Rows);
        view->updateCell(key, u"状態"_qs, Value(words[i % 2]));
        QCoreApplication::processEvents();
        ++i;
    }
}
BENCHMARK(StateCellUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
