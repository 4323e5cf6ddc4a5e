#pragma once

#include "base/Value.h"
#include "keywords/Areas.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace velmoro {

class AuctionSession;
class CookieList;
class FormBridge;

// The browser panel inside the main window: the auction site in an embedded browser, four navigation
// buttons on the left and a status line below. Every address the browser goes to is sent to the
// panel's logic as "AccessURL". The browser is signed in as the program: the program's site cookies
// are copied into an in-memory profile whenever the program signed in again. The browser itself is
// made when the panel is first shown, so a user who never opens it pays nothing for it.
class BrowserWindow : public QWidget
{
    Q_OBJECT
public:
    // Area and interface keyword.
    static QString keyword() { return Areas::Browser; }

    explicit BrowserWindow(AuctionSession& session, QWidget* parent = nullptr);
    ~BrowserWindow() override;

    FormBridge* bridge() const { return m_bridge; }
    // nullptr until the panel was first shown.
    QWebEngineView* view() const { return m_view; }
    QLabel* status() const { return m_status; }
    // Why the browser could not be made here (shown in its place); nullptr while nothing stands in its way.
    QLabel* notice() const { return m_notice; }
    // The auction top page: the site's scheme (https unless the settings name http), main host, path "/".
    QString topPageUrl() const;

    QSize sizeHint() const override;

    // The panel's main frame shows only http and https pages of the site's domains and of the hosts
    // the settings name; anything else opens in the desktop's browser.
    bool mayShow(const QUrl& url) const;
    // An address the panel does not show: to the desktop's browser when open is set and it is a web
    // address; the status line says what happened.
    void leaveThePanel(const QUrl& url, bool open);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class BrowserPage;
    void createBrowser();
    void relayout();
    void navigating(const QUrl& url);
    void copyCookiesIfSignedInAgain();
    void showStatus(const QString& text);

    AuctionSession& m_session;
    FormBridge* m_bridge;
    QPushButton* m_top;
    QPushButton* m_refresh;
    QPushButton* m_forward;
    QPushButton* m_back;
    QLabel* m_status;
    QLabel* m_notice = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    // The jar last copied into the browser; the program replaces its jar at every successful sign-in.
    std::weak_ptr<CookieList> m_copiedJar;
    bool m_copiedAny = false;
};

} // namespace velmoro
