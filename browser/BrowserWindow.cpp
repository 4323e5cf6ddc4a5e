#include "BrowserWindow.h"

#include "auction/AuctionSession.h"
#include "browser/BrowserSandbox.h"
#include "framework/FormBridge.h"
#include "framework/JapaneseFonts.h"
#include "framework/Twips.h"
#include "keywords/BrowserKeywords.h"
#include "web/CookieList.h"
#include "windows/PanelLayout.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace velmoro {

using PanelLayout::fromTwips;

namespace {
Q_LOGGING_CATEGORY(lcBrowser, "velmoro.browser")
constexpr int StripPixels = 55; // the buttons' strip on the left
constexpr int StatusPixels = 18;

// A page another page asked to open as a new window: its first address is loaded in the panel
// instead when it lies on the site, else it goes to the desktop's browser when the user clicked a link
// to it; either way the page goes.
class NewWindowCatcher : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile* profile, QWebEnginePage* panelPage, BrowserWindow* window)
        : QWebEnginePage(profile, panelPage)
        , m_panelPage(panelPage)
        , m_window(window)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && !m_done) {
            m_done = true;
            if (m_window && m_window->mayShow(url)) {
                if (m_panelPage)
                    m_panelPage->setUrl(url);
            } else if (m_window) {
                m_window->leaveThePanel(url, type == NavigationTypeLinkClicked);
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWebEnginePage> m_panelPage;
    QPointer<BrowserWindow> m_window;
    bool m_done = false;
};
} // namespace

// The panel's page: its main frame stays on the site, and only the main frame's addresses are reported
// (an advertising frame must not change the toolbar's auction). New windows onto the site open in the
// panel. Certificate errors are refused, the engine's default.
class BrowserPage : public QWebEnginePage
{
public:
    BrowserPage(QWebEngineProfile* profile, BrowserWindow* window)
        : QWebEnginePage(profile, window)
        , m_window(window)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        if (!m_window->mayShow(url)) {
            m_window->leaveThePanel(url, true);
            return false;
        }
        m_window->navigating(url);
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return new NewWindowCatcher(profile(), this, m_window); }

private:
    BrowserWindow* m_window;
};

BrowserWindow::BrowserWindow(AuctionSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_bridge(new FormBridge(this))
    , m_top(new QPushButton(QStringLiteral("トップ"), this))
    , m_refresh(new QPushButton(QStringLiteral("更新"), this))
    , m_forward(new QPushButton(QStringLiteral("→"), this))
    , m_back(new QPushButton(QStringLiteral("←"), this))
    , m_status(new QLabel(QStringLiteral("..."), this))
{
    m_bridge->setFormDesignType(FormBridge::ChildWindow);
    // The main logic shows the panels one at a time.
    m_bridge->setDefaultVisible(false);
    setFont(JapaneseFonts::font(JapaneseFonts::gothic(), 9));
    m_top->setObjectName(QStringLiteral("BTトップ"));
    m_refresh->setObjectName(QStringLiteral("BT更新"));
    m_forward->setObjectName(QStringLiteral("BT進む"));
    m_back->setObjectName(QStringLiteral("BT戻る"));
    m_status->setObjectName(QStringLiteral("LStatus"));
    m_top->setGeometry(fromTwips(75, 120, 690, 300, this));
    m_refresh->setGeometry(fromTwips(75, 480, 690, 300, this));
    m_forward->setGeometry(fromTwips(75, 840, 690, 300, this));
    m_back->setGeometry(fromTwips(75, 1200, 690, 300, this));
    setTabOrder(m_top, m_refresh);
    setTabOrder(m_refresh, m_forward);
    setTabOrder(m_forward, m_back);
    resize(sizeHint());

    connect(m_top, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->setUrl(QUrl(topPageUrl()));
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->reload();
        m_bridge->sendMessage(BrowserKeys::Refresh);
    });
    // With no history the browser does nothing by itself.
    connect(m_forward, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->forward();
    });
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_view)
            m_view->back();
    });
}

BrowserWindow::~BrowserWindow()
{
    // The page must go before the profile it uses.
    delete m_view;
    delete m_page;
}

QString BrowserWindow::topPageUrl() const
{
    QUrl main(m_session.hosts().auction);
    main.setScheme(m_session.hosts().scheme());
    main.setPath(QStringLiteral("/"));
    return main.toString();
}

QSize BrowserWindow::sizeHint() const
{
    return QSize(Twips::toPixels(10875, this), Twips::toPixels(6345, this));
}

void BrowserWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loading the panel shows it for a moment before the main logic hides it again: only a panel that
    // stays shown gets its browser.
    QTimer::singleShot(0, this, [this] {
        if (!m_view && !m_notice && isVisible())
            createBrowser();
    });
}

void BrowserWindow::createBrowser()
{
    // Where the browser cannot start, making it would end the program and every pending bid with it.
    const QString obstacle = BrowserSandbox::obstacle(BrowserSandbox::current());
    if (!obstacle.isEmpty()) {
        qCWarning(lcBrowser).noquote() << "browser panel not started:" << obstacle;
        m_notice = new QLabel(obstacle, this);
        m_notice->setObjectName(QStringLiteral("LNotice"));
        m_notice->setWordWrap(true);
        m_notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_notice->setMargin(Twips::toPixels(150, this));
        relayout();
        m_notice->show();
        showStatus(QString());
        return;
    }
    // The site's host names may only resolve through the program's proxy (a stand-in of the site).
    const QString proxy = m_session.proxy().trimmed();
    if (!proxy.isEmpty()) {
        const qsizetype colon = proxy.lastIndexOf(u':');
        const QString host = colon < 0 ? proxy : proxy.left(colon);
        const quint16 port = colon < 0 ? 80 : proxy.mid(colon + 1).toUShort();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
    }
    // No storage name: off the record, nothing of the browser is written to disk.
    m_profile = new QWebEngineProfile(this);
    m_page = new BrowserPage(m_profile, this);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("WebBrowser1"));
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) { showStatus(url.toString()); });
    connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        showStatus(url.isEmpty() ? m_page->url().toString() : url);
    });
    relayout();
    m_view->show();
    copyCookiesIfSignedInAgain();
    m_view->setUrl(QUrl(topPageUrl()));
}

void BrowserWindow::copyCookiesIfSignedInAgain()
{
    const std::shared_ptr<CookieList> jar = m_session.cookieJar();
    if (!m_profile || !jar || (m_copiedAny && m_copiedJar.lock() == jar))
        return;
    m_copiedJar = jar;
    m_copiedAny = true;
    QWebEngineCookieStore* store = m_profile->cookieStore();
    store->deleteAllCookies();
    for (const CookieRecord& record : jar->records()) {
        if (record.value == CookieList::DeletedValue)
            continue;
        QNetworkCookie cookie(record.name.toUtf8(), record.value.toUtf8());
        cookie.setPath(record.path.isEmpty() ? QStringLiteral("/") : record.path);
        // The page's scripts must not read what the site marked HttpOnly, nor plain http carry Secure.
        cookie.setSecure(record.secure);
        cookie.setHttpOnly(record.httpOnly);
        if (record.expiry.isValid())
            cookie.setExpirationDate(record.expiry);
        QString host = record.host;
        if (!record.domain.isEmpty()) {
            QString domain = record.domain;
            if (!domain.startsWith(u'.'))
                domain.prepend(u'.');
            cookie.setDomain(domain);
            host = domain.mid(1);
        }
        if (host.isEmpty())
            host = QUrl(m_session.hosts().auction).host();
        const QString scheme = record.secure ? QStringLiteral("https") : QUrl(m_session.hosts().auction).scheme();
        store->setCookie(cookie, QUrl(scheme + QStringLiteral("://") + host + u'/'));
    }
}

void BrowserWindow::navigating(const QUrl& url)
{
    copyCookiesIfSignedInAgain();
    // The logic may fetch from the site and run the event loop: not inside the browser's own call.
    QTimer::singleShot(
        0, this, [this, address = url.toString()] { m_bridge->sendData(BrowserKeys::AccessUrl, Value(address)); });
}

bool BrowserWindow::mayShow(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && m_session.hosts().isKnownHost(url.host());
}

void BrowserWindow::leaveThePanel(const QUrl& url, bool open)
{
    const QString scheme = url.scheme().toLower();
    if (open && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        showStatus(QStringLiteral("サイトの外のページはブラウザで開きます: ") + url.toString());
        QTimer::singleShot(0, this, [url] { QDesktopServices::openUrl(url); });
        return;
    }
    showStatus(QStringLiteral("サイトの外のページは開きません: ") + url.toString());
}

void BrowserWindow::showStatus(const QString& text)
{
    m_status->setText(text);
}

void BrowserWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!PanelLayout::isMinimized(*this))
        relayout();
}

void BrowserWindow::relayout()
{
    const int strip = StripPixels;
    const int statusHeight = StatusPixels;
    const QRect page(strip, 0, std::max(0, width() - strip), std::max(0, height() - statusHeight));
    if (m_view)
        m_view->setGeometry(page);
    if (m_notice)
        m_notice->setGeometry(page);
    m_status->setGeometry(strip,
                          height() - statusHeight + Twips::toPixels(20, this),
                          std::max(0, width() - Twips::toPixels(100, this)),
                          statusHeight);
}

} // namespace velmoro
