#pragma once
// A small web server on 127.0.0.1 for the browser tests: it answers GET requests with the page
// kept for the path, never answers "/hold" (a resource that keeps its page loading), and sends
// only the start of "/partial" (a page that stays half loaded).
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class BrowserTestPages : public QTcpServer {
public:
    QHash<QString, QByteArray> pages;
    QList<QTcpSocket*> held;

    BrowserTestPages()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QString path = QString::fromLatin1(request.split(' ').value(1)).section(u'?', 0, 0);
        if (path == QLatin1String("/hold")) {
            held.append(socket);
            return;
        }
        if (path == QLatin1String("/partial")) {
            const QByteArray start = "<html><head><title>Partial</title></head><body>" + QByteArray(4096, ' ');
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 100000\r\n\r\n"
                          + start);
            held.append(socket);
            return;
        }
        const QByteArray body = pages.value(path, "<html><title>Missing</title></html>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
};
