// Helper program for the single-instance test: the first start shows a window and reports what
// happens to it; a second start with the same title must leave without reaching "window".
#include "shared/SingleInstanceGuard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

class ProbeWindow : public QWidget
{
protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && !isMinimized())
            say("restored");
        QWidget::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override { say(("key " + event->text().toStdString()).c_str()); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString title = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString character = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    velmoro::SingleInstanceGuard::checkPrevInstance(title, true, character);
    ProbeWindow window;
    window.setWindowTitle(title);
    window.show();
    window.showMinimized();
    say("window minimized");
    return app.exec();
}
