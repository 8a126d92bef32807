// main() of the screen check: an X server and window manager of its own first (on one screen of
// MAVU_SCREEN_SIZE, 1440x900 when unset), then the application object on them, then the check.
#include "X11TestServer.h"

#include <QApplication>
#include <QtTest>
#include <memory>

std::unique_ptr<QObject> makeScreenCheck();

int main(int argc, char** argv)
{
    QSize size(1440, 900);
    const QList<QByteArray> asked = qgetenv("MAVU_SCREEN_SIZE").split('x');
    if (asked.size() == 2 && asked.at(0).toInt() > 0 && asked.at(1).toInt() > 0)
        size = QSize(asked.at(0).toInt(), asked.at(1).toInt());
    std::unique_ptr<testsupport::X11TestServer> desktop = testsupport::startOwnDesktop(size);
    if (!desktop)
        return 1;
    int status = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        std::unique_ptr<QObject> check = makeScreenCheck();
        status = QTest::qExec(check.get(), argc, argv);
    }
    desktop.reset(); // after the application object has let go of it
    return status;
}
