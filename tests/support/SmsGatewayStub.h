#pragma once
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// The SMS gateway's stand-in on 127.0.0.1: each request's method, path and body kept, answered with the next
// reply in turn. "DROP" closes the connection unanswered and stops listening; "HANG" keeps
// it open unanswered.
class SmsGatewayStub
{
public:
    struct Request
    {
        QByteArray method, path;
        QString body;
    };
    explicit SmsGatewayStub(QStringList replies) : m_replies(std::move(replies))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { read(s); });
        });
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1/sms/api").arg(m_server.serverPort());
    }
    QList<Request> requests;

private:
    void read(QTcpSocket *s)
    {
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> head = buffer.left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray &h : head)
            if (h.toLower().startsWith("content-length:"))
                length = h.mid(15).trimmed().toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        const QList<QByteArray> first = head.first().trimmed().split(' ');
        requests << Request{first.value(0), first.value(1),
                            QString::fromUtf8(buffer.mid(end + 4, length))};
        m_buffers.remove(s);
        const QString reply = m_replies.isEmpty() ? QStringLiteral("?") : m_replies.takeFirst();
        if (reply == QLatin1String("DROP")) {
            m_server.close();
            s->abort();
            return;
        }
        if (reply == QLatin1String("HANG"))
            return;
        const QByteArray body = reply.toUtf8();
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QStringList m_replies;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
