#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for service tests: each request is recorded and
// answered by the next scripted reply for its path (or the handler), so a test can
// play "401, then 200", malformed bodies or dropped connections.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <deque>
#include <functional>
#include <map>

struct RecordedRequest {
  QByteArray method;
  QByteArray target;  // path and query as sent
  QByteArray path;
  QByteArray query;
  QMap<QByteArray, QByteArray> headers;  // lower-case names
  QByteArray body;
};

struct ScriptedReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
  bool dropConnection = false;  // close without answering
  QList<QPair<QByteArray, QByteArray>> headers = {};  // extra headers (Location, Retry-After, ...)
  int delayMs = 0;                                // answer after this long
  int trickleMs = 0;  // when set, the body follows the headers one byte at a time, this far apart
  // When set, more body after `body`, a piece per call until an empty one; the answer then
  // has no Content-Length and ends when the connection closes.
  std::function<QByteArray()> more = {};
};

class ScriptedServer : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

  ScriptedServer();
  bool listen();
  int port() const;
  QString baseUrl() const;

  // Replies for a path, used in order; the last one repeats.
  void script(const QByteArray& path, QList<ScriptedReply> replies);
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  const QList<RecordedRequest>& requests() const { return requests_; }
  QList<RecordedRequest> requestsTo(const QByteArray& path) const;
  void clear();

 private:
  void onConnection();
  QTcpServer server_;
  std::map<QByteArray, std::deque<ScriptedReply>> scripts_;
  Handler handler_;
  QList<RecordedRequest> requests_;
};
