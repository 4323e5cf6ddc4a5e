// Loads one address in a browser view, prints "title: <the page's title>" and stays until stopped.
// Run from an unpacked portable folder with the folder's libraries, it shows that the browser panel's
// runtime there (page process, resources, locales) works without this machine's Qt.
//   webengine_probe URL
#include <QApplication>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: webengine_probe URL\n");
        return 2;
    }
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&view, &app](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "the page did not load\n");
            app.exit(1);
            return;
        }
        std::printf("title: %s\n", view.title().toUtf8().constData());
        std::fflush(stdout);
    });
    view.resize(400, 300);
    view.show();
    view.setUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    return app.exec();
}
