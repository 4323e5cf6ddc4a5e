#pragma once

#include "support/SiteFixture.h"
#include "support/TempDir.h"
#include "support/WindowTestKit.h"

#include "engine/ProgramContext.h"
#include "framework/ProgramCore.h"

#include <memory>

namespace velmoro::test {

// The whole program as it starts, with the real logic classes and the real panel windows: a test frame
// stands in for the main window and recording windows for the queues, the simulator is the site and the
// settings file lives in a scratch folder.
class ProgramWindowsTest : public SiteFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void set(const QString& section, const QString& key, const QString& value);
    QString get(const QString& section, const QString& key) const;
    // The account alice/secret, which the simulator knows.
    void storeAccount();

    void start();
    void stop();

    // The real window of an area (interface keyword = area keyword), or nullptr when it is not loaded.
    template <typename Window>
    Window* window() const
    {
        return qobject_cast<Window*>(loaded(Window::keyword()));
    }
    QWidget* loaded(const QString& area) const;
    // What the user sees of it: the frame's sub-window for a panel, the window itself for the dialog.
    QWidget* host(const QString& area) const;

    Value mainValue(const QString& keyword) const;
    // Enters an auction in the main window's toolbar and presses 登録/更新.
    void registerAuction(const QString& id, qint64 limitYen);
    void tick();
    // A fetch result as the fetch queue words it; the end is remaining seconds from now.
    void fetched(const QString& id, qint64 priceYen, int remaining);

    TempDir folder;
    QString settings;
    testkit::ScriptedAnswers answers;
    testkit::Journal journal;
    std::unique_ptr<ProgramContext> program;
    std::unique_ptr<ProgramCore> core;
};

} // namespace velmoro::test
