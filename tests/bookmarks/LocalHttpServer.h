/*
 * Serves canned HTTP answers on a free loopback port and keeps the head of each request, so a test
 * can set routes, run a client and then check what was asked. A new connection is tied to serve(),
 * which gathers bytes until the head is complete, records it, looks its path up in the routes and
 * writes the answer. All of it runs from Qt signals, so a test must keep the event loop turning
 * while it waits. Routes are looked up when a request comes in, so they can be added or replaced
 * between requests.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP/1.0 server on 127.0.0.1 for the page reader's tests: each path answers with
// a fixed status, headers and body, or sends its headers and then stalls.
class LocalHttpServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool stall = false; // headers only, then silence
        // False leaves Content-Length out, so the client learns where the body ends only from the
        // closed connection.
        bool announceLength = true;
    };

    LocalHttpServer()
    {
        // Port 0 lets the system pick a free port; base() reads it back, so no test depends on a
        // fixed one.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    QUrl url(const QByteArray &path) const { return QUrl::fromEncoded(base() + path); }
    void route(const QByteArray &path, Answer answer) { m_routes.insert(path, std::move(answer)); }
    // The request heads received, in order.
    const QList<QByteArray> &requests() const { return m_requests; }
    int count(const QByteArray &path) const
    {
        int n = 0;
        // The space after the path keeps count("/p1") from also counting a request for /p10.
        const QByteArray prefix = QByteArray("GET ") + path + QByteArray(" ");
        for (const QByteArray &r : m_requests)
            n += r.startsWith(prefix) ? 1 : 0;
        return n;
    }

    static Answer html(const QByteArray &body)
    {
        Answer a;
        a.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        a.body = body;
        return a;
    }
    static Answer redirect(const QByteArray &to, int status = 302)
    {
        Answer a;
        a.status = status;
        a.headers = {{"Location", to}};
        return a;
    }

private:
    void serve(QTcpSocket *socket)
    {
        // readyRead may bring only part of a head, so the bytes are kept per socket until the
        // blank line that ends it has come.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        m_requests.append(head);
        // A head starts like "GET /r1 HTTP/1.1", so the second piece between spaces is the path.
        const QByteArray path = head.split(' ').value(1);
        // A path without a route gets a 404 with a short body; tests use this for pages that
        // cannot be read.
        const Answer answer = m_routes.value(path, Answer{404, {}, "missing", false, true});
        QByteArray out = "HTTP/1.0 " + QByteArray::number(answer.status) + " X\r\n";
        for (const auto &[name, value] : answer.headers)
            out += name + ": " + value + "\r\n";
        if (answer.announceLength && !answer.stall)
            out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        socket->write(out);
        // The socket stays open with the body never sent, so the client is left waiting.
        if (answer.stall)
            return;
        socket->write(answer.body);
        // Closes only after the bytes still waiting have been written, so the body is not cut
        // short.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
};
