/*
 * Relays raw bytes between clients and a service, both on loopback, with one upstream socket for
 * each accepted client. The two read handlers of a pair share a flag: the client side sets it on a
 * matching request, and the upstream side then drops the answer. listen() has to succeed before
 * baseUrl() names a usable port.
 */
#include "support/answer_losing_proxy.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

AnswerLosingProxy::AnswerLosingProxy(int servicePort, QByteArray lostRequestLine, Loss loss)
    : servicePort_(servicePort), lostRequestLine_(std::move(lostRequestLine)), loss_(loss) {
  connect(&server_, &QTcpServer::newConnection, this, &AnswerLosingProxy::onConnection);
}

bool AnswerLosingProxy::listen() { return server_.listen(QHostAddress::LocalHost, 0); }

QString AnswerLosingProxy::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void AnswerLosingProxy::onConnection() {
  while (QTcpSocket* client = server_.nextPendingConnection()) {
    // Owned by the client socket and deleted with it.
    auto* upstream = new QTcpSocket(client);
    upstream->connectToHost(QHostAddress::LocalHost, quint16(servicePort_));
    // Set while a request whose answer is to be lost is on its way.
    auto losing = std::make_shared<bool>(false);
    QPointer<QTcpSocket> guard(client);
    connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, losing] {
      const QByteArray bytes = client->readAll();
      if (client->property("cutOff").toBool()) return;
      if (loss_ != Loss::none && bytes.startsWith(lostRequestLine_)) {
        ++lost_;
        if (loss_ == Loss::beforeService) {
          // Set before the abort, so that bytes still read from this client are not passed on.
          client->setProperty("cutOff", true);
          client->abort();
          return;
        }
        *losing = true;
      }
      upstream->write(bytes);
    });
    connect(upstream, &QTcpSocket::readyRead, this, [client, upstream, losing] {
      const QByteArray bytes = upstream->readAll();
      if (*losing) {
        // The service has answered: the client is cut off instead.
        client->abort();
        return;
      }
      client->write(bytes);
    });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    // The upstream socket may disconnect while its owner is being destroyed; the guard is null by
    // then.
    connect(upstream, &QTcpSocket::disconnected, this, [guard] {
      if (guard) guard->disconnectFromHost();
    });
  }
}
