/*
 * Extends MainWindowTest so the main window runs with its real panels. SetUp names the three panel
 * areas as real windows and writes three auctions into the AuctionID section, and
 * registerRealWindows adds the panel windows built with the settings path. The helpers find the
 * main panel's auction list by object name, read the key shown in a row and the toolbar's auction
 * id, and settle waits for input holds to end.
 */
#pragma once

#include "MainWindowFixture.h"

#include "controls/ListStoreModel.h"
#include "controls/SelectListView.h"
#include "controls/StringInputBox.h"
#include "framework/InputHold.h"
#include "windows/MainPanelWindow.h"
#include "windows/PanelWindows.h"

#include <QTreeView>

namespace velmoro::test {

// The main window with its real panels, three auctions registered in the settings file.
class RealPanelsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        realWindows << u"メインパネル"_qs << u"ログ"_qs << u"グルーピング"_qs;
        set(u"AuctionID"_qs, u"s100000001"_qs, u"1500,15,1,一発,"_qs);
        set(u"AuctionID"_qs, u"e100000002"_qs, u"3000,20,1,じわじわ,"_qs);
        set(u"AuctionID"_qs, u"t100000006"_qs, u"2000,10,1,一発,"_qs);
    }
    void registerRealWindows(WindowFactory& windows) override
    {
        MainWindowTest::registerRealWindows(windows);
        PanelWindows::addTo(windows, settings);
    }
    SelectListView* auctionList() const
    {
        auto* panel = window->findChild<MainPanelWindow*>();
        return panel ? panel->findChild<SelectListView*>(u"LVオークション入札リスト"_qs) : nullptr;
    }
    bool panelVisible(const char* objectName) const
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Matches on class name, not object name. The first match decides, and false means no
            // such widget was found.
            if (w->metaObject()->className() == QByteArray(objectName))
                return w->isVisible();
        }
        return false;
    }
    QString toolbarId() const { return bar().auctionId()->value(); }
    QString shownKey(int row) const
    {
        SelectListView* list = auctionList();
        return list->list(list->gdValueFieldIndex(), row).toString();
    }
    void settle() const
    {
        // Waits up to five seconds for the application's InputHold to release, then processes
        // events once more.
        ASSERT_TRUE(QTest::qWaitFor([] { return !InputHold::of(*qApp).holding(); }, 5000));
        QApplication::processEvents();
    }
};

} // namespace velmoro::test
