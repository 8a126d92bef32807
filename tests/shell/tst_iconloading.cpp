// Icons named by links load from the web in the background, within a time and a size limit.
#include "platform/graphics/Image.h"
#include "shell/AppDelegate.h"
#include "shell/RequestHost.h"

#include "TestMain.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A local server that answers every request with the same fixed bytes and then closes the
// connection. An empty answer leaves the request hanging, which stands for a slow server;
// connections counts the sockets accepted.
class IconServer : public QTcpServer {
public:
    QByteArray answer; // empty: the request is never answered
    int connections = 0;

    IconServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // The loop drains every pending connection, since one newConnection signal can cover
            // several.
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request is read and thrown away; only the answer matters to these tests.
                    socket->readAll();
                    if (answer.isEmpty())
                        return;
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
            }
        });
    }
};

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Content-Length and Connection: close tell the client where the body ends.
QByteArray ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

class TestIconLoading : public QObject {
    Q_OBJECT

    struct Outcome {
        bool done = false;
        platform::Image image;
    };

    // The outcome is shared with the callback, so it stays valid after load returns until the test
    // reads it.
    std::shared_ptr<Outcome> load(AppDelegate& delegate, const QUrl& url)
    {
        auto outcome = std::make_shared<Outcome>();
        const shell::RequestHost host = shell::requestHostFor(delegate, nullptr);
        host.loadImage(url, [outcome](const platform::Image& image) {
            outcome->done = true;
            outcome->image = image;
        });
        // Never within the call: the interface goes on meanwhile.
        [&] { QVERIFY(!outcome->done); }();
        return outcome;
    }

private Q_SLOTS:
    void icons_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QSize>("size");
        // Rows with an invalid size expect a null image: a 3 MiB body is over the 2 MiB limit, a
        // 4000×10 picture is refused though the file is small, and HTML or a 404 load nothing.
        QTest::newRow("a small icon") << ok(png(QSize(48, 32))) << QSize(48, 32);
        QTest::newRow("more than 2 MiB") << ok(QByteArray(3 * 1024 * 1024, 'x')) << QSize();
        QTest::newRow("a huge picture in a small file") << ok(png(QSize(4000, 10))) << QSize();
        QTest::newRow("not an image") << ok("<html></html>") << QSize();
        QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n") << QSize();
    }

    void icons()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QSize, size);
        IconServer server;
        server.answer = answer;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        AppDelegate delegate;
        const auto outcome
            = load(delegate, QUrl(QStringLiteral("http://127.0.0.1:%1/w/mail.png").arg(server.serverPort())));
        // This load runs on real sockets and time, so the wait is generous.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        QCOMPARE(outcome->image.isNull(), !size.isValid());
        if (size.isValid())
            QCOMPARE(outcome->image.largestPixelSize(), size);
    }

    void aSlowServerIsLeftAfterTenSeconds()
    {
        testsupport::VirtualClock clock;
        IconServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        AppDelegate delegate;
        const auto outcome
            = load(delegate, QUrl(QStringLiteral("http://127.0.0.1:%1/w/mail.png").arg(server.serverPort())));
        // The test waits for the connection first, so the request is under way before virtual time
        // moves.
        QTRY_COMPARE(server.connections, 1);
        // At 9.9 seconds the load is still pending; 0.2 seconds more passes the ten-second limit
        // and ends it with a null image.
        clock.advance(9.9);
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        clock.advance(0.2);
        QTRY_VERIFY(outcome->done);
        QVERIFY(outcome->image.isNull());
    }

    void onlyWebAddresses()
    {
        AppDelegate delegate;
        // A local file address is refused, but the callback is still called with a null image,
        // after one event-loop pass and not within the call.
        const auto outcome = load(delegate, QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
        testsupport::endEventLoopPass();
        QVERIFY(outcome->done);
        QVERIFY(outcome->image.isNull());
    }
};

MAVU_TEST_MAIN(TestIconLoading)
#include "tst_iconloading.moc"
