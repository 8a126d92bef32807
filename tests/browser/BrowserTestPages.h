#pragma once
// A small web server on 127.0.0.1 for the browser tests. It answers GET requests with the page
// kept for the path (its query aside); a path without a page gets `fallback`'s page, or a 404
// "Missing" page when there is no fallback. It never answers "/hold" (a resource that keeps its
// page loading) and sends only the start of "/partial" (a page that stays half loaded). It
// keeps every path asked for and the User-Agent header sent with each.
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>

class BrowserTestPages : public QTcpServer {
public:
    QHash<QString, QByteArray> pages;
    std::function<QByteArray(const QString& path)> fallback;
    QList<QTcpSocket*> held;
    QStringList paths;
    QHash<QString, QByteArray> agents;

    BrowserTestPages()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }

    // The address of `path` on this server, under a host name that resolves to it.
    QUrl url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        paths.append(path);
        for (const QByteArray& line : request.split('\n'))
            if (line.toLower().startsWith("user-agent:"))
                agents.insert(path, line.mid(11).trimmed());
        const QString page = path.section(u'?', 0, 0);
        if (page == QLatin1String("/hold")) {
            held.append(socket);
            return;
        }
        if (page == QLatin1String("/partial")) {
            const QByteArray start = "<html><head><title>Partial</title></head><body>" + QByteArray(4096, ' ');
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 100000\r\n\r\n"
                          + start);
            held.append(socket);
            return;
        }
        const bool found = pages.contains(page) || fallback;
        const QByteArray body = pages.contains(page) ? pages.value(page)
                                : fallback          ? fallback(path)
                                                    : QByteArray("<html><title>Missing</title></html>");
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + QByteArray("Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: ")
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
};
