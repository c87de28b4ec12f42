#include "support/scripted_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

ScriptedServer::ScriptedServer() {
  connect(&server_, &QTcpServer::newConnection, this, &ScriptedServer::onConnection);
}

bool ScriptedServer::listen() { return server_.listen(QHostAddress::LocalHost, 0); }
int ScriptedServer::port() const { return server_.serverPort(); }
QString ScriptedServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

// Replaces what was scripted for the path. Replies are used in order and the last one stays: after
// {503, 200} the first request gets 503 and all later ones 200.
void ScriptedServer::script(const QByteArray& path, QList<ScriptedReply> replies) {
  auto& queue = scripts_[path];
  queue.clear();
  for (auto& reply : replies) queue.push_back(reply);
}

QList<RecordedRequest> ScriptedServer::requestsTo(const QByteArray& path) const {
  QList<RecordedRequest> out;
  for (const auto& r : requests_) {
    if (r.path == path) out.append(r);
  }
  return out;
}

void ScriptedServer::clear() {
  scripts_.clear();
  requests_.clear();
  handler_ = nullptr;
}

void ScriptedServer::onConnection() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
      buffer->append(socket->readAll());
      for (;;) {
        int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        RecordedRequest request;
        QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        int q = request.target.indexOf('?');
        request.path = q < 0 ? request.target : request.target.left(q);
        request.query = q < 0 ? QByteArray() : request.target.mid(q + 1);
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
          int colon = lines[i].indexOf(':');
          if (colon <= 0) continue;
          QByteArray name = lines[i].left(colon).trimmed().toLower();
          QByteArray value = lines[i].mid(colon + 1).trimmed();
          request.headers.insert(name, value);
          if (name == "content-length") length = value.toLongLong();
        }
        if (buffer->size() < headerEnd + 4 + length) return;
        request.body = buffer->mid(headerEnd + 4, length);
        buffer->remove(0, headerEnd + 4 + length);
        requests_.append(request);

        ScriptedReply reply{404, R"({"error":"not scripted"})"};
        auto it = scripts_.find(request.path);
        if (it != scripts_.end() && !it->second.empty()) {
          reply = it->second.front();
          if (it->second.size() > 1) it->second.pop_front();
        } else if (handler_) {
          reply = handler_(request);
        }
        if (reply.dropConnection) {
          socket->abort();
          return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        if (!reply.more) out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (reply.trickleMs > 0) {
          socket->write(out);
          auto* drip = new QTimer(socket);
          auto sent = std::make_shared<qsizetype>(0);
          connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body = reply.body] {
            if (*sent >= body.size()) {
              drip->stop();
              socket->disconnectFromHost();
              return;
            }
            socket->write(body.mid((*sent)++, 1));
          });
          drip->start(reply.trickleMs);
          return;
        }
        out += reply.body;
        if (reply.more) {
          // A piece whenever the last one has left, until the producer ends or the client
          // goes away.
          socket->write(out);
          auto more = std::make_shared<std::function<QByteArray()>>(std::move(reply.more));
          auto next = [socket, more] {
            if (!*more || socket->bytesToWrite() > 0) return;
            const QByteArray piece = (*more)();
            if (piece.isEmpty()) {
              *more = nullptr;
              socket->disconnectFromHost();
              return;
            }
            socket->write(piece);
          };
          connect(socket, &QTcpSocket::bytesWritten, socket, next);
          return;
        }
        auto answer = [socket, out] {
          socket->write(out);
          socket->disconnectFromHost();
        };
        if (reply.delayMs > 0) {
          QTimer::singleShot(reply.delayMs, socket, answer);
        } else {
          answer();
        }
        return;
      }
    });
  }
}
