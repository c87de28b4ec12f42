// Hostile and huge answers, replayed end to end: the client runs offscreen in this process
// against the reference service started for the run, through a small bending proxy (on its
// own thread) that changes chosen answers: JSON nested 100,000 deep, 10,000 appointments,
// 200 MB bodies, a gzip bomb, a redirect loop, 50 MB photos, photos that trickle a byte a
// second, wrong types, partly readable histories reloaded again and again.
//
// For each row it prints what the patient ends with (the screen's sentence or the data),
// the longest UI-thread stall (the lateness of a 5 ms timer), peak and final resident memory
// (VmHWM / VmRSS of /proc/self/status) and the time to that end state. Without --row every
// row runs in a fresh process of its own (so each peak is the row's own), one after another,
// and the table follows. Nothing is asserted: the program exits non-zero when a row crashes,
// times out or ends in a state other than the one it should, so that a person sees it.
//
//   cmake --build <build> --target hostile_bench provider-search-service
//   <build>/bench/hostile/hostile_bench [--row NAME] [--pause SECONDS] [--rounds N]
//       [--log FILE] [--trace] [--list]
//   --pause: the quiet time between the history's bursts of reloads (default 10 s)
//   --rounds: bursts of four reloads of the partly readable history (default 7)
//   --log: where the client's log goes (default a temporary file, removed)
//   --trace: also lists the row's longest UI-thread events by receiver and type

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "screens/appointments/appointment_history_list.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/patient_dashboard.h"
#include "screens/detail/search_detail.h"
#include "screens/login/app_login.h"
#include "screens/search/provider_search_widget.h"
#include "screens/search/search_matches_page.h"
#include "screens/search/search_typeahead_widget.h"
#include "services/app_preferences.h"
#include "services/web_context.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "support/gzip_bomb.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "utilities/app_log.h"
#include "utilities/json_bounds.h"
#include "viewmodels/search_results_model.h"
#include "widgets/failure_view.h"
#include "widgets/network_image.h"

#include "../stall_watch.h"

namespace {

using Json = nlohmann::json;
// Binary megabyte, 1,048,576 bytes. It is also the size of one streamed piece, so 200 * kMb is
// sent as exactly 200 pieces.
constexpr qint64 kMb = 1024 * 1024;

// ---------------------------------------------------------------------------------------
// The bending proxy.

struct ProxyRequest {
  QByteArray method;
  QByteArray target;  // path and query
  // The target up to its question mark, or all of it when there is none. Benders compare this, and
  // requests are counted by it, so a query string changes neither.
  QByteArray path;
  // Names are lower-cased on arrival, so the comparisons in handle() can be exact. The order and
  // any repeated headers are kept.
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
};

// One answer in the making. send() decides by its members how it goes out: trickleMs first (then
// only the body is sent), otherwise the body at once, followed by whatever `more` produces.
struct Answer {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;  // besides the length and Connection
  QByteArray body;
  // Further body after `body`, one piece per call, until an empty piece; the answer then
  // has no Content-Length and ends when the connection closes.
  std::function<QByteArray()> more;
  // Counts only for `body`. The full Content-Length is announced at the start, so the client knows
  // how much is still to come and keeps waiting for it.
  int trickleMs = 0;  // when set, `body` goes out one byte every this many milliseconds
};

// A bender's decision about one request. With pass and change the request goes on to the service,
// and with reply the service is not asked at all. The factories below set the kind together with
// the member that belongs to it, since handle() reads only the member the kind names.
struct Bend {
  enum class Kind { pass, change, reply };
  Kind kind = Kind::pass;
  std::function<Answer(Answer)> change;  // of the service's answer
  Answer reply;                          // instead of asking the service
  static Bend pass() { return {}; }
  static Bend changed(std::function<Answer(Answer)> change) {
    Bend bend;
    bend.kind = Kind::change;
    bend.change = std::move(change);
    return bend;
  }
  static Bend replied(Answer answer) {
    Bend bend;
    bend.kind = Kind::reply;
    bend.reply = std::move(answer);
    return bend;
  }
};

// Runs on the proxy's thread.
using Bender = std::function<Bend(const ProxyRequest&)>;

// The server, its sockets and their timers all live on thread_, so that bending and sending large
// answers does not hold the UI thread whose stalls are measured. The UI thread touches only what
// is shared on purpose: port_ and bendingNs_ are atomic, and counts_ is read under mutex_. The
// bender runs on the proxy's thread too, so state it captures must not be used from the UI thread
// without a lock.
class BendingProxy {
 public:
  BendingProxy(quint16 servicePort, Bender bender)
      : servicePort_(servicePort), bender_(std::move(bender)) {
    // A lambda invoked on anchor_ runs on the thread the anchor belongs to. This move is what
    // carries the setup and the teardown over to thread_.
    anchor_.moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(&anchor_, [this] {
      // Created inside the lambda so that the server, and the sockets it hands out as its
      // children, belong to the proxy's thread. Port 0 below lets the system choose a free port.
      // The blocking call makes the constructor wait until port_ holds that number, so baseUrl()
      // can be used as soon as the object exists.
      server_ = new QTcpServer;
      QObject::connect(server_, &QTcpServer::newConnection, server_, [this] { onConnection(); });
      server_->listen(QHostAddress::LocalHost, 0);
      port_ = server_->serverPort();
    }, Qt::BlockingQueuedConnection);
  }
  ~BendingProxy() {
    // The server has to go on its own thread while that thread still runs its event loop, so this
    // comes before quit(). Deleting it also deletes its client sockets, and with them the upstream
    // sockets and trickle timers that are their children.
    QMetaObject::invokeMethod(&anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  quint16 port() const { return port_; }
  // The time the proxy spent changing answers (part of every time to the end, not the client's).
  double bendingMs() const { return static_cast<double>(bendingNs_.load()) / 1e6; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  // Counts requests once they have arrived whole, including those the proxy answers itself. Called
  // from the UI thread while the proxy may be counting, hence the lock.
  int requestsTo(const QByteArray& path) const {
    QMutexLocker lock(&mutex_);
    const auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  // Sums the counts of all paths that begin with the prefix. Each bent photo has a path of its
  // own, so three photos asked once each give 3 here, while requestsTo() would give 1 for each of
  // them.
  int requestsStartingWith(const QByteArray& prefix) const {
    QMutexLocker lock(&mutex_);
    int n = 0;
    for (const auto& [path, count] : counts_) {
      if (path.startsWith(prefix)) n += count;
    }
    return n;
  }

 private:
  void onConnection() {
    while (QTcpSocket* client = server_->nextPendingConnection()) {
      // A request can arrive in several pieces. The lambda keeps this buffer between its calls and
      // starts the reading over from the first byte each time, until the whole request is there.
      auto buffer = std::make_shared<QByteArray>();
      QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
        // One request is served per connection. Whatever arrives after it is read, so that it does
        // not pile up in the socket, and dropped.
        if (client->property("taken").toBool()) {
          client->readAll();
          return;
        }
        buffer->append(client->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        ProxyRequest request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
        qint64 length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
          const QByteArray line = lines[i].trimmed();
          const qsizetype colon = line.indexOf(':');
          if (colon <= 0) continue;
          const QByteArray name = line.left(colon).trimmed().toLower();
          const QByteArray value = line.mid(colon + 1).trimmed();
          if (name == "content-length") length = value.toLongLong();
          request.headers.append({name, value});
        }
        // The 4 is the blank line's two line ends. With the headers ending at 200 and a
        // content-length of 50, the request is whole at 254 bytes; until then this returns and
        // waits for the next piece. Without a content-length the body counts as empty.
        if (buffer->size() < end + 4 + length) return;
        request.body = buffer->mid(end + 4, length);
        // Set before handle(), so that bytes arriving later on this connection cannot start a
        // second answer to the same request.
        client->setProperty("taken", true);
        {
          // The lock covers only the count. It is released before handle(), which runs the bender
          // and may take long.
          QMutexLocker lock(&mutex_);
          ++counts_[request.path];
        }
        handle(client, std::move(request));
      });
      QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
  }

  // Asks the bender, then either sends its reply or fetches the service's answer on a fresh
  // connection. The answer is collected whole, changed if the bender wants it, and only then sent
  // on. So the service's answer is held in memory here, and only what a bend adds through `more`
  // is streamed.
  void handle(QTcpSocket* client, ProxyRequest request) {
    Bend bend = bender_(request);
    if (bend.kind == Bend::Kind::reply) {
      send(client, std::move(bend.reply));
      return;
    }
    // A child of the client's socket: when the client goes away, the request to the service goes
    // with it.
    auto* upstream = new QTcpSocket(client);
    auto received = std::make_shared<QByteArray>();
    QByteArray out = request.method + ' ' + request.target + " HTTP/1.1\r\n";
    for (const auto& [name, value] : request.headers) {
      // One answer per connection, and a plain one, so that it can be changed.
      if (name == "connection" || name == "accept-encoding" || name == "keep-alive") continue;
      out += name + ": " + value + "\r\n";
    }
    // The request asks the service to close the connection, because its closing is the sign that
    // the answer is complete. The disconnected handler below depends on that and does not look at
    // the answer's length.
    out += "Connection: close\r\n\r\n" + request.body;
    QObject::connect(upstream, &QTcpSocket::connected, upstream,
                     [upstream, out] { upstream->write(out); });
    QObject::connect(upstream, &QTcpSocket::readyRead, upstream,
                     [upstream, received] { received->append(upstream->readAll()); });
    // Left empty for a passed answer, which then goes on without being timed or changed.
    auto change = bend.kind == Bend::Kind::change ? bend.change : std::function<Answer(Answer)>();
    // The client is the context object, so this does not run once the client's socket has been
    // deleted. The last bytes are read first, as they may still be waiting when the connection
    // ends.
    QObject::connect(upstream, &QTcpSocket::disconnected, client,
                     [this, client, upstream, received, change] {
                       received->append(upstream->readAll());
                       Answer answer = parseAnswer(*received);
                       if (change) {
                         // Only the change itself is timed, not the fetching or sending. runRow()
                         // takes the sum off the row's time, so work done by the bench is not
                         // counted as the client's.
                         QElapsedTimer timer;
                         timer.start();
                         answer = change(std::move(answer));
                         bendingNs_ += timer.nsecsElapsed();
                       }
                       send(client, std::move(answer));
                     });
    upstream->connectToHost(QHostAddress::LocalHost, servicePort_);
  }

  // Splits the raw bytes into status, headers and body and undoes chunked transfer, so that the
  // change functions see plain JSON. If the blank line after the headers is missing, the result is
  // an empty 502.
  static Answer parseAnswer(const QByteArray& raw) {
    Answer answer;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0) {
      answer.status = 502;
      return answer;
    }
    const QList<QByteArray> lines = raw.left(end).split('\n');
    answer.status = lines.value(0).trimmed().split(' ').value(1).toInt();
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "transfer-encoding") chunked = value.toLower().contains("chunked");
      // These describe the connection to the service and the body as it was sent there. send()
      // writes its own length and Connection header, which must fit the changed body.
      if (name == "content-length" || name == "transfer-encoding" || name == "connection" ||
          name == "keep-alive")
        continue;
      answer.headers.append({name, value});
    }
    QByteArray body = raw.mid(end + 4);
    if (chunked) {
      QByteArray plain;
      qsizetype at = 0;
      // Each chunk is a size in hexadecimal on its own line, the data, and a line end. For a chunk
      // of 5 starting at 0, the line ends at 1, the data is at 3 to 7, and the next chunk starts
      // at 1 + 2 + 5 + 2 = 10. A size of 0, or one that cannot be read, ends the loop with what
      // was gathered so far.
      while (at < body.size()) {
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        if (lineEnd < 0) break;
        const qint64 size = body.mid(at, lineEnd - at).trimmed().toLongLong(nullptr, 16);
        if (size <= 0) break;
        plain += body.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
      }
      body = plain;
    }
    answer.body = body;
    return answer;
  }

  static QByteArray reasonOf(int status) {
    switch (status) {
      case 200: return "OK";
      case 307: return "Temporary Redirect";
      case 401: return "Unauthorized";
      case 404: return "Not Found";
      default: return "Status";
    }
  }

  // Writes the head and then the body in one of three ways: trickled by a timer, whole at once, or
  // whole and then continued by the pump. Each way ends with disconnectFromHost(), which closes
  // the socket only after the bytes already written have gone out. Must run on the proxy's thread,
  // like everything that uses the socket.
  static void send(QTcpSocket* client, Answer answer) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonOf(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    // An answer with `more` has no length that is known here, so none is given and the closing
    // connection marks its end.
    if (!answer.more) head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    client->write(head);
    if (answer.trickleMs > 0) {
      // A child of the client's socket, so the trickle stops when the client gives up. The
      // connection is closed one tick after the last byte. At 1000 ms a tick, 2000 bytes take more
      // than 33 minutes, far longer than a row waits.
      auto* timer = new QTimer(client);
      auto sent = std::make_shared<qsizetype>(0);
      QObject::connect(timer, &QTimer::timeout, client, [client, timer, sent, body = answer.body] {
        if (*sent >= body.size()) {
          timer->stop();
          client->disconnectFromHost();
          return;
        }
        client->write(body.mid((*sent)++, 1));
      });
      timer->start(answer.trickleMs);
      return;
    }
    client->write(answer.body);
    if (!answer.more) {
      client->disconnectFromHost();
      return;
    }
    // Shared, because the pump is called many times and they must all draw from the same producer
    // and see when it has been cleared.
    auto more = std::make_shared<std::function<QByteArray()>>(std::move(answer.more));
    // A few pieces a turn, so that the proxy's thread keeps sending while it produces.
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [client, more, weak = std::weak_ptr<std::function<void()>>(pump)] {
      // Stops producing while 4 MB wait to be written. Without that limit a slow reader would make
      // the proxy hold the whole answer, 200 MB or more, in its own memory. bytesWritten calls the
      // pump again when the socket has passed some on.
      for (int i = 0; i < 4 && *more && client->state() == QAbstractSocket::ConnectedState &&
                      client->bytesToWrite() < 4 * kMb;
           ++i) {
        QByteArray piece = (*more)();
        // An empty piece ends the answer. The producer is cleared first, because bytesWritten
        // still arrives for the remaining bytes and would otherwise ask it again.
        if (piece.isEmpty()) {
          *more = nullptr;
          client->disconnectFromHost();
          return;
        }
        client->write(piece);
      }
      // Goes on in a later turn of the event loop if there is still room, which lets other
      // connections have their turn. The pump knows itself only through a weak pointer; a strong
      // one would be a cycle that keeps it, and its producer, alive for good.
      if (auto self = weak.lock(); self && *more && client->bytesToWrite() < 4 * kMb) {
        QTimer::singleShot(0, client, [self] { (*self)(); });
      }
    };
    // This connection holds the pump's lasting reference, so the pump lives as long as the
    // client's socket does.
    QObject::connect(client, &QTcpSocket::bytesWritten, client, [pump] { (*pump)(); });
    (*pump)();
  }

  QThread thread_;
  // Has no work of its own; it is the object through which the constructor and destructor reach
  // thread_.
  QObject anchor_;
  QTcpServer* server_ = nullptr;
  quint16 servicePort_;
  std::atomic<quint16> port_{0};
  std::atomic<qint64> bendingNs_{0};
  Bender bender_;
  // Guards counts_, which the proxy's thread writes and the UI thread reads. Mutable so that the
  // const counting methods can lock it.
  mutable QMutex mutex_;
  std::map<QByteArray, int> counts_;
};

// ---------------------------------------------------------------------------------------
// Answers as the rows bend them.

QByteArray deepValue(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// The answer with a member nested `depth` deep first in its outermost object.
Answer nestedDeep(Answer answer, int depth) {
  // Edited as text, so the deep value is not parsed or written by a JSON library on this side. The
  // body {"a":1} with depth 2 becomes {"bend":[[]],"a":1}. Being first, the deep value meets the
  // reader before any real data. A body without a brace is sent as it came.
  const qsizetype brace = answer.body.indexOf('{');
  if (brace >= 0) answer.body.insert(brace + 1, "\"bend\":" + deepValue(depth) + ",");
  return answer;
}

// The answer grown to `bytes` by a long text member first in its outermost object, sent
// without a length as it is produced (the proxy never holds it).
Answer grownTo(Answer answer, qint64 bytes) {
  // The original text after the first brace is kept aside as the tail. The client gets the opening
  // of the long text, then the filler, then the closing quote with the tail, which together are
  // again one valid object with all its real members.
  const qsizetype brace = answer.body.indexOf('{');
  const QByteArray rest = answer.body.mid(brace + 1);
  answer.body = "{\"bend\":\"";
  static const QByteArray piece(kMb, 'x');
  // Held by shared pointers because a std::function may be copied, and all copies have to count
  // down the same number and give up the same tail.
  auto left = std::make_shared<qint64>(bytes);
  auto tail = std::make_shared<QByteArray>("\"," + rest);
  answer.more = [left, tail]() -> QByteArray {
    if (*left > 0) {
      *left -= piece.size();
      return piece;
    }
    // The swap hands the tail out once and leaves it empty, so the next call returns an empty
    // piece and the pump ends the answer. For 200 MB that is 200 fillers, the tail, then the end.
    QByteArray last;
    std::swap(last, *tail);
    return last;
  };
  return answer;
}

// A gzip body that inflates to `bytes` (an object opened, then spaces), sent as it is
// produced: a few megabytes on the wire, never held whole on either side of the proxy.
Answer gzipBomb(qint64 bytes) {
  // `bytes` is the size after inflating. The Content-Encoding header is what makes the client
  // inflate the body, so the few bytes on the wire turn into that size only on its side.
  Answer answer;
  answer.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
  answer.more = gzipBombPieces("{\"patient\":", bytes);
  return answer;
}

template <typename Change>
Answer changedJson(Answer answer, Change change) {
  // The body is replaced only after the parse, the change and the dump have all succeeded. If one
  // of them throws, the answer goes on unchanged and the message on stderr tells why the row then
  // ends differently.
  try {
    Json json = Json::parse(answer.body.toStdString());
    change(json);
    answer.body = QByteArray::fromStdString(json.dump());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the proxy could not change an answer: %s\n", e.what());
  }
  return answer;
}

// The answer with its appointments (`listOf`) grown to `count`, each copy with its own id
// and a time of its own: half in the coming months, half in the past years. Copies leave out
// the embedded location unless `withLocations` (about 10 KB of the 12 KB of a service
// appointment). Written a copy at a time, so the proxy never holds 10,000 decoded records.
Answer grownAppointments(Answer answer, Json& (*listOf)(Json&), int count, bool withLocations) {
  try {
    Json json = Json::parse(answer.body.toStdString());
    Json& list = listOf(json);
    // Without at least one appointment to copy there is nothing to grow, so the answer is left as
    // it is.
    if (!list.is_array() || list.empty()) return answer;
    const Json models = list;
    // The list is swapped for a short marker and the rest is dumped once. The grown list is then
    // built as text and put in the marker's place, so only one copy at a time exists as decoded
    // JSON.
    list = "@grown@";
    const std::string outer = json.dump();
    std::string grown = "[";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
      Json copy = models[static_cast<std::size_t>(i) % models.size()];
      copy["appointment_id"] = "B" + std::to_string(200000 + i);
      // Even copies lie ahead and odd ones behind: i = 0 gives +24 hours, 1 gives -27, 2 gives
      // +28, 3 gives -33. The steps are 4 hours on one side and 6 on the other, and the time is
      // cut to the full hour, so no two copies share one.
      const qint64 hours = i % 2 == 0 ? 24 + i * 2 : -(24 + i * 3);
      copy["appointment_date_time"] =
          now.addSecs(hours * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:00:00.000Z")).toStdString();
      // A copy moved into the past must not keep a status that fits a coming visit. Appointments
      // without a status do not get one.
      if (hours < 0 && copy.contains("status")) copy["status"] = "Completed";
      if (!withLocations) copy.erase("location");
      if (i > 0) grown += ',';
      grown += copy.dump();
    }
    grown += ']';
    const std::size_t at = outer.find("\"@grown@\"");
    // Nine characters are skipped: the seven of the marker and its two quotes.
    answer.body = QByteArray::fromStdString(outer.substr(0, at) + grown + outer.substr(at + 9));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the proxy could not change an answer: %s\n", e.what());
  }
  return answer;
}

// Every `every`-th appointment's id a number instead of a text.
void numberIds(Json& list, int every) {
  if (!list.is_array()) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // With `every` at 2, entries 0, 2 and 4 get the numbers 100000, 100002 and 100004, and the
    // others stay readable. With 1, no entry keeps a text.
    if (i % static_cast<std::size_t>(every) == 0) list[i]["appointment_id"] = 100000 + static_cast<int>(i);
  }
}

// Every photo address pointed at the proxy's own `prefix` + a number of its own.
void pointPhotos(Json& json, const std::string& base, int& next) {
  // Walks the whole document, since photos sit at different depths in different answers. `next` is
  // passed by reference and counts on through the walk, so every photo gets a different address
  // and none can be served from a picture already loaded. Only text values are replaced; a null
  // stays null.
  if (json.is_object()) {
    for (auto& [key, value] : json.items()) {
      if (key == "photo_profile_url" && value.is_string()) {
        value = base + std::to_string(next++) + ".jpg";
      } else {
        pointPhotos(value, base, next);
      }
    }
  } else if (json.is_array()) {
    for (Json& item : json) pointPhotos(item, base, next);
  }
}

// Picks the list for grownAppointments() and numberIds(). A missing member is created as null by
// the brackets, which the array checks in both of them then turn away.
Json& appointmentsOfRecord(Json& json) { return json["patient"]["appointments"]; }
Json& appointmentsOfHistory(Json& json) { return json["appointments"]; }

const QByteArray kSignIn = "/api/v1/authenticate";
const QByteArray kPatient = "/api/v1/patient/info";
const QByteArray kHistory = "/api/v1/patient/appointments";
const QByteArray kDetail = "/api/v1/provider-search/detail";
const QByteArray kDoctors = "/api/v1/provider-search/doctors";

// ---------------------------------------------------------------------------------------
// Measures.

struct Memory {
  double peakMb = 0;
  double nowMb = 0;
};

Memory memory() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // stod skips the blanks before the number and stops at the unit behind it. The file gives
    // kilobytes, hence the division. A line that is not found leaves its value at 0.
    if (line.rfind("VmHWM:", 0) == 0) m.peakMb = std::stod(line.substr(6)) / 1024.0;
    if (line.rfind("VmRSS:", 0) == 0) m.nowMb = std::stod(line.substr(6)) / 1024.0;
  }
  return m;
}

// Waits with the event loop running, so painting, timers and network answers go on. A plain sleep
// would hold the UI thread and show up as a stall.
void idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Asks every 2 ms while the event loop runs, so measured times are that coarse. After a timeout
// the condition is asked once more and that result is returned, so callers can tell a late success
// from none.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(2);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  poll.start();
  loop.exec();
  return done();
}

// With --trace: the longest events the UI thread delivered (outermost only), by receiver
// and type, so that a stall can be pinned on what caused it.
class TracingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool tracing = false;
  struct Event {
    double ms;
    QString what;
  };
  // The eight longest at most, longest first. runRow() empties it before the row starts, so the
  // events of the window's creation are left out.
  std::vector<Event> longest;

  bool notify(QObject* receiver, QEvent* event) override {
    // The UI thread's events only (the proxy and the network stack have threads of their own).
    if (!tracing || depth_ > 0 || QThread::currentThread() != thread()) {
      return QApplication::notify(receiver, event);
    }
    // Described before delivery, because handling the event may delete the receiver or the event.
    const QString what = QStringLiteral("%1 %2 type %3")
                             .arg(QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName())
                             .arg(static_cast<int>(event->type()));
    ++depth_;
    QElapsedTimer timer;
    timer.start();
    const bool result = QApplication::notify(receiver, event);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    --depth_;
    // Shorter events are not kept, which also spares the sort for nearly every event.
    if (ms >= 4) {
      longest.push_back({ms, what});
      std::sort(longest.begin(), longest.end(), [](const Event& a, const Event& b) { return a.ms > b.ms; });
      if (longest.size() > 8) longest.pop_back();
    }
    return result;
  }

 private:
  // Above zero while an event is being delivered. Events sent from inside its handler are not
  // listed by themselves; their time is part of the outer event's.
  int depth_ = 0;
};

// ---------------------------------------------------------------------------------------
// What the window shows.

template <typename T>
T* pageContent(Navigator* navigator, const QString& name) {
  // Searches from the top page down, so the newest page of that name is found first. A page that
  // is still loading ends the search with nullptr, even if an older page of the same name lies
  // below it, so the waits cannot take old content for the new.
  for (int i = navigator->pageCount() - 1; i >= 0; --i) {
    if (navigator->nameAt(i) != name) continue;
    if (auto* page = qobject_cast<TaskPage*>(navigator->pageAt(i))) {
      if (page->isLoading() || !page->content()) return nullptr;
      if (auto* content = qobject_cast<T*>(page->content())) return content;
      return page->content()->findChild<T*>();
    }
    if (auto* direct = qobject_cast<T*>(navigator->pageAt(i))) return direct;
    if (auto* inner = navigator->pageAt(i)->findChild<T*>()) return inner;
  }
  return nullptr;
}

// Inside the window and not hidden: what a patient can see.
bool seen(const QWidget* widget) {
  // isVisible() is also true for a widget scrolled or moved out of the window. So its box must
  // overlap the window and some of it must remain unclipped by its parents. Null is accepted and
  // counts as not seen, which lets callers pass findChild() results straight in.
  if (!widget || !widget->isVisible()) return false;
  const QWidget* window = widget->window();
  const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return window->rect().intersects(box) && !widget->visibleRegion().isEmpty();
}

// Line breaks and tabs become single spaces. The sentence ends up in the tab-separated ROW line,
// where either of them would shift or split the cells.
QString oneLine(QString text) { return text.simplified(); }

struct Shown {
  // Empty means that no failure shows. The waits test just this, so every kind returned for a
  // visible message has to be set.
  QString kind;      // "failure", "notice", "bar", ""
  QString sentence;  // with the detail after " / "
  bool tryAgain = false;
  bool loginAgain = false;  // a message bar on the login screen, its button ready again
};

// A failure page, the login screen's notice or a message bar, whichever shows.
Shown shownFailure(MyApp& window) {
  for (auto* failure : window.findChildren<FailureView*>()) {
    if (!seen(failure)) continue;
    Shown shown{QStringLiteral("failure"), oneLine(failure->sentence())};
    if (!failure->detail().isEmpty()) shown.sentence += " / " + oneLine(failure->detail());
    shown.tryAgain = seen(failure->retryButton());
    return shown;
  }
  // A failure page goes first, the notice second and a bar last, so when several show at once the
  // fuller message is reported. seen() turns away the null of a missing login screen.
  if (QWidget* notice = window.loginScreen() ? window.loginScreen()->notice() : nullptr; seen(notice)) {
    Shown shown{QStringLiteral("notice"), QString()};
    const auto* sentence = notice->findChild<QLabel*>(QStringLiteral("loginNoticeSentence"));
    const auto* detail = notice->findChild<QLabel*>(QStringLiteral("loginNoticeDetail"));
    shown.sentence = sentence ? oneLine(sentence->text()) : QString();
    if (detail && seen(detail) && !detail->text().isEmpty()) shown.sentence += " / " + oneLine(detail->text());
    shown.tryAgain = seen(notice->findChild<QPushButton*>(QStringLiteral("loginNoticeRetry")));
    return shown;
  }
  for (auto* bar : window.findChildren<QLabel*>(QStringLiteral("snackbar"))) {
    if (seen(bar)) {
      const bool loginAgain = window.loginScreen() && seen(window.loginScreen()->loginButton()) &&
                              window.loginScreen()->loginButton()->isEnabled();
      Shown shown{QStringLiteral("bar"), oneLine(bar->text())};
      shown.loginAgain = loginAgain;
      return shown;
    }
  }
  return {};
}

QString describe(const Shown& shown) {
  if (shown.kind == QLatin1String("bar")) {
    return "message bar \"" + shown.sentence + "\"" + (shown.loginAgain ? ", Login enabled, no Try again" : "");
  }
  return shown.kind + " \"" + shown.sentence + "\"" + (shown.tryAgain ? " + Try again" : ", no Try again");
}

struct Run {
  MyApp& window;
  Navigator* navigator;
  BendingProxy& proxy;
  int pauseSeconds;
  int rounds;
  QString logPath;
  // Extra lines a row gathers while it runs. runRow() prints them before the ROW line, each led by
  // the row's name.
  std::vector<std::string> details;
};

struct End {
  std::string text;
  // Whether the row ended as it should. It becomes the last cell of the ROW line and the exit code
  // of the row's process.
  bool right = false;
};

// Both are needed: the dashboard has to be the top page, and its content has to be showing its
// real pass. A dashboard that lies under another page does not count.
bool dashboardShown(Run& run) {
  auto* d = pageContent<PatientDashboard>(run.navigator, PageNames::patientDashboard);
  return run.navigator->topName() == PageNames::patientDashboard && d && d->isShowingRealPass();
}

// Goes through the login form as a patient would, and returns at once. The caller does the
// waiting, since rows wait for different ends.
void signIn(Run& run) {
  AppLogin* login = run.window.loginScreen();
  login->emailController()->setText(QStringLiteral("maria.garcia@example.com"));
  login->passwordController()->setText(QStringLiteral("Demo-Patient-1"));
  login->loginButton()->click();
}

// Signs in and waits for the dashboard or a failure.
bool signInToDashboard(Run& run, int timeoutMs = 60000) {
  signIn(run);
  // A visible failure ends the wait too, so a refused sign-in is reported at once instead of after
  // the full minute.
  waitFor([&] { return dashboardShown(run) || !shownFailure(run.window).kind.isEmpty(); }, timeoutMs);
  return dashboardShown(run);
}

End failureEnd(Run& run, const QString& expected, int timeoutMs) {
  waitFor([&] { return !shownFailure(run.window).kind.isEmpty(); }, timeoutMs);
  idle(200);  // the screen settles around its sentence
  // Read again after the pause, as the sentence seen first may have been completed or replaced by
  // then. If nothing shows now, the text names the page on top instead.
  const Shown shown = shownFailure(run.window);
  if (shown.kind.isEmpty()) return {"nothing said after " + std::to_string(timeoutMs / 1000) + " s (page " +
                                        run.navigator->topName().toStdString() + ")", false};
  // The expected sentence needs only to be contained, because shownFailure() may add a detail
  // after it.
  return {describe(shown).toStdString(), shown.sentence.contains(expected)};
}

End signInFailure(Run& run, const QString& expected) {
  signIn(run);
  return failureEnd(run, expected, 120000);
}

bool openHistory(Run& run, int timeoutMs) {
  // Uses the dashboard without a check, so it may be called only after signInToDashboard()
  // returned true.
  pageContent<PatientDashboard>(run.navigator, PageNames::patientDashboard)->openAppointmentHistory();
  waitFor([&] {
    auto* h = pageContent<PatientAppointmentsView>(run.navigator, PageNames::patientAppointments);
    return (h && h->isShowingRealPass()) || !shownFailure(run.window).kind.isEmpty();
  }, timeoutMs);
  auto* h = pageContent<PatientAppointmentsView>(run.navigator, PageNames::patientAppointments);
  return h && h->isShowingRealPass();
}

QString historyState(Run& run) {
  auto* h = pageContent<PatientAppointmentsView>(run.navigator, PageNames::patientAppointments);
  if (!h) return QStringLiteral("no history");
  auto* list = h->findChild<AppointmentHistoryList*>();
  const bool unread = seen(h->findChild<QLabel*>(QStringLiteral("unreadNotice")));
  // The rows judge their end by this wording: they look for " 0 cards", "of 10000 rows" and "could
  // not be read". The blank before the 0 keeps "10 cards" from matching. Changing the text here
  // means changing those checks.
  return QStringLiteral("history of %1 rows, %2 cards built%3")
      .arg(list ? list->appointmentRows() : 0)
      .arg(list ? list->builtCards() : 0)
      .arg(unread ? QStringLiteral(", \"Some appointments could not be read.\"") : QString());
}

// The tallest visible scrolling area under `root`, scrolled to its end a page a frame.
int scrollToEnd(QWidget* root) {
  QAbstractScrollArea* best = nullptr;
  for (auto* area : root->findChildren<QAbstractScrollArea*>()) {
    // Areas without a range have nothing to scroll. Of the others the tallest is taken, which
    // passes over small ones such as a list inside a card.
    if (!area->isVisible() || area->verticalScrollBar()->maximum() <= 0) continue;
    if (!best || area->height() > best->height()) best = area;
  }
  if (!best) return 0;
  QScrollBar* bar = best->verticalScrollBar();
  int pages = 0;
  // The maximum is read anew for each page, since it can move as the content is laid out. The
  // limit of 400 pages ends the loop if the end is not reached.
  for (; pages < 400 && bar->value() < bar->maximum(); ++pages) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    idle(16);
  }
  return pages;
}

// From the dashboard: the search page and a doctor search for `keyword`.
ProviderSearchWidget* searchDoctors(Run& run, const QString& keyword) {
  launchSearch(run.navigator->top());
  auto* page = qobject_cast<SearchMatches*>(run.navigator->top());
  if (!page) return nullptr;
  idle(100);
  ProviderSearchWidget* doctors = page->doctorSearch();
  QLineEdit* field = doctors->typeahead()->lineEdit();
  field->setFocus();
  // Typed key by key, so the typeahead sees the same text changes as from a keyboard. The Return
  // below comes after its list has opened, or after 10 seconds if it has not.
  QTest::keyClicks(field, keyword);
  waitFor([&] { return doctors->typeahead()->dropDownVisible(); }, 10000);
  QTest::keyClick(field, Qt::Key_Return);
  // Comes back also when no answer arrived in 30 seconds, so a page that is returned does not
  // prove that there are matches. Callers check the model for those.
  waitFor([&] { return doctors->searchResponse() && !doctors->loadingData(); }, 30000);
  idle(500);  // the list laid out and painted
  return doctors;
}

std::string text(const QString& s) { return s.toStdString(); }

int logLinesWith(const QString& path, const QString& needle, QString* first = nullptr) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  int n = 0;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine());
    if (!line.contains(needle)) continue;
    // Keeps the first matching line only, and only if the caller's text is still empty. Terminal
    // colour sequences are removed, so it prints plainly in a row's details.
    if (first && first->isEmpty()) {
      *first = line.trimmed();
      first->remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*m")));
    }
    ++n;
  }
  return n;
}

// ---------------------------------------------------------------------------------------
// The rows.

struct Row {
  const char* name;
  const char* what;
  // Given the proxy's address, because some rows point photos back at the proxy. Called once for
  // each run, so state created inside it starts fresh.
  std::function<Bender(const QString& proxyBase)> bender;
  // Runs on the UI thread against the open window and returns the end state. An exception from it
  // is caught in runRow() and becomes a wrong end with its message.
  std::function<End(Run&)> drive;
};

// A bender that changes the answers of one exact path and passes every other request to the
// service.
Bender on(QByteArray path, std::function<Answer(Answer)> change) {
  return [path, change](const ProxyRequest& r) { return r.path == path ? Bend::changed(change) : Bend::pass(); };
}

// The sentences the screen must show, word for word, as failureEnd() looks them up in what is
// displayed.
const QString kDeep = QStringLiteral("The answer was nested too deeply to read.");
const QString kLarge = QStringLiteral("The answer was too large to read.");

std::vector<Row> rows() {
  std::vector<Row> all;
  const auto deep = [](Answer a) { return nestedDeep(std::move(a), 100000); };

  all.push_back({"deep-signin", "a value nested 100,000 deep in the sign-in answer",
                 [=](const QString&) { return on(kSignIn, deep); },
                 [](Run& run) { return signInFailure(run, kDeep); }});
  all.push_back({"deep-patient", "a value nested 100,000 deep in the patient record",
                 [=](const QString&) { return on(kPatient, deep); },
                 [](Run& run) { return signInFailure(run, kDeep); }});
  all.push_back({"deep-history", "a value nested 100,000 deep in the history",
                 [=](const QString&) { return on(kHistory, deep); },
                 [](Run& run) -> End {
                   if (!signInToDashboard(run)) return {"no dashboard", false};
                   // The result is left aside, since the history is meant to fail here.
                   // failureEnd() then judges the message.
                   openHistory(run, 60000);
                   return failureEnd(run, kDeep, 60000);
                 }});
  all.push_back({"deep-detail", "a value nested 100,000 deep in a doctor's detail",
                 [=](const QString&) { return on(kDetail, deep); },
                 [](Run& run) -> End {
                   if (!signInToDashboard(run)) return {"no dashboard", false};
                   ProviderSearchWidget* doctors = searchDoctors(run, QStringLiteral("Spanish"));
                   const Doctor* doctor = doctors ? doctors->resultsModel()->doctorAt(0) : nullptr;
                   if (!doctor) return {"no search matches", false};
                   launchDetail(run.navigator->top(), *doctor, "Search");
                   return failureEnd(run, kDeep, 60000);
                 }});

  all.push_back(
      {"history-partial",
       "a history read only in part, reloaded 4 times, a pause, again: rounds of bursts",
       [](const QString&) {
         // Every second appointment loses its readable id, so each reload delivers a history that
         // is partly shown and partly reported as unread.
         return on(kHistory, [](Answer a) { return changedJson(std::move(a), [](Json& j) { numberIds(appointmentsOfHistory(j), 2); }); });
       },
       [](Run& run) -> End {
         if (!signInToDashboard(run)) return {"no dashboard", false};
         if (!openHistory(run, 60000)) return {"no history: " + text(describe(shownFailure(run.window))), false};
         auto* page = qobject_cast<TaskPage*>(run.navigator->top());
         if (!page) return {"the history is not a loading page", false};
         double first = 0;
         for (int round = 1; round <= run.rounds; ++round) {
           for (int i = 0; i < 4; ++i) {
             run.window.activateWindow();
             // Key events need a receiver. Offscreen there may be no focused widget, and then the
             // window itself gets the key.
             QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &run.window;
             QTest::keyClick(target, Qt::Key_F5);
             waitFor([&] { return !page->isLoading(); }, 30000);
             waitFor([&] {
               auto* h = pageContent<PatientAppointmentsView>(run.navigator, PageNames::patientAppointments);
               return h && h->isShowingRealPass();
             }, 30000);
             idle(50);
           }
           const Memory m = memory();
           // The baseline is taken after the first burst, not before it, so what the first reloads
           // allocate once is not reported as growth.
           if (round == 1) first = m.nowMb;
           char line[200];
           std::snprintf(line, sizeof line, "round %d: %d history requests, RSS %.0f MB (peak %.0f MB)", round,
                         run.proxy.requestsTo(kHistory), m.nowMb, m.peakMb);
           run.details.push_back(line);
           // No pause after the last round, as nothing follows it that the quiet time could
           // affect.
           if (round < run.rounds) idle(run.pauseSeconds * 1000);
         }
         char growth[120];
         std::snprintf(growth, sizeof growth, "RSS from the first round to the last: %+.0f MB", memory().nowMb - first);
         run.details.push_back(growth);
         QString field;
         const int unreadLines = logLinesWith(run.logPath, QStringLiteral("Some appointments could not be read"), &field);
         run.details.push_back("log: " + std::to_string(unreadLines) + " lines \"Some appointments could not be read...\"; " +
                               text(field.left(160)));
         const QString state = historyState(run);
         // Right only if the notice of unread appointments shows and at least one card was built:
         // the readable half must not be lost with the other.
         return {text(state), state.contains(QStringLiteral("could not be read")) && !state.contains(QStringLiteral(" 0 cards"))};
       }});

  all.push_back({"dashboard-10k", "10,000 appointments in the patient record at sign-in",
                 [](const QString&) {
                   return on(kPatient, [](Answer a) {
                     return grownAppointments(std::move(a), &appointmentsOfRecord, 10000, false);
                   });
                 },
                 [](Run& run) -> End {
                   if (!signInToDashboard(run, 300000)) {
                     return {"no dashboard: " + text(describe(shownFailure(run.window))), false};
                   }
                   auto* d = pageContent<PatientDashboard>(run.navigator, PageNames::patientDashboard);
                   auto* list = d->findChild<AppointmentHistoryList*>();
                   // Counted in the record the client holds, not on the screen. The dashboard may
                   // list fewer rows than that, so rows and cards are reported only for
                   // information.
                   const std::size_t n = webContext().patient().appointments.appointments.size();
                   return {"dashboard, " + std::to_string(n) + " appointments in the record, " +
                               std::to_string(list ? list->builtCards() : -1) + " cards built of " +
                               std::to_string(list ? list->appointmentRows() : -1) + " rows",
                           n == 10000};
                 }});
  all.push_back({"history-10k", "10,000 appointments in the history (scrolled to its end)",
                 [](const QString&) {
                   return on(kHistory, [](Answer a) {
                     return grownAppointments(std::move(a), &appointmentsOfHistory, 10000, false);
                   });
                 },
                 [](Run& run) -> End {
                   if (!signInToDashboard(run)) return {"no dashboard", false};
                   if (!openHistory(run, 300000)) return {"no history: " + text(describe(shownFailure(run.window))), false};
                   QElapsedTimer scrolling;
                   scrolling.start();
                   scrollToEnd(run.navigator->top());
                   run.details.push_back("scrolled to the end in " + std::to_string(scrolling.elapsed()) + " ms");
                   const QString state = historyState(run);
                   return {text(state), state.contains(QStringLiteral("of 10000 rows"))};
                 }});

  all.push_back({"dashboard-10k-full", "10,000 appointments at sign-in, each with its location as the service sends it",
                 [](const QString&) {
                   return on(kPatient, [](Answer a) {
                     return grownAppointments(std::move(a), &appointmentsOfRecord, 10000, true);
                   });
                 },
                 [](Run& run) -> End {
                   signIn(run);
                   // About 120 MB: over the answer bound, so the bound's sentence is the end.
                   return failureEnd(run, kLarge, 300000);
                 }});

  all.push_back(
      {"photos-50mb", "a search of 57 doctors, each with its own 50 MB photo (scrolled to the end)",
       [](const QString& base) -> Bender {
         const std::string photos = base.toStdString() + "/bend/big-photo-";
         return [photos](const ProxyRequest& r) {
           if (r.path == kDoctors) {
             return Bend::changed([photos](Answer a) {
               return changedJson(std::move(a), [&](Json& j) {
                 Json& matches = j["matches"];
                 // Cut to 57 so that the number of photos does not depend on how many doctors the
                 // service finds. The total below is kept in step with the shortened list.
                 if (matches.is_array() && matches.size() > 57) matches.erase(matches.begin() + 57, matches.end());
                 j["total_matches"] = matches.size();
                 int next = 0;
                 pointPhotos(matches, photos, next);
               });
             });
           }
           if (r.path.startsWith("/bend/big-photo-")) {
             Answer photo;
             photo.headers = {{"Content-Type", "image/jpeg"}};
             photo.body = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000");
             // Created for each request, so every photo has a count of its own even when several
             // are being sent at once. After the first few bytes come 50 pieces of 1 MB.
             auto left = std::make_shared<qint64>(50 * kMb);
             photo.more = [left]() -> QByteArray {
               static const QByteArray piece(kMb, '\x42');
               if (*left <= 0) return {};
               *left -= piece.size();
               return piece;
             };
             return Bend::replied(photo);
           }
           return Bend::pass();
         };
       },
       [](Run& run) -> End {
         if (!signInToDashboard(run)) return {"no dashboard", false};
         ProviderSearchWidget* doctors = searchDoctors(run, QStringLiteral("Spanish"));
         if (!doctors) return {"no search page", false};
         const int matches = doctors->resultsModel()->rowCount();
         run.details.push_back("pages scrolled " + std::to_string(scrollToEnd(doctors)));
         waitFor([] { return NetworkImageCache::instance().activeDownloads() == 0; }, 120000);
         // A finished download can make room for another to start. The second wait catches those
         // that began during this second.
         idle(1000);
         waitFor([] { return NetworkImageCache::instance().activeDownloads() == 0; }, 120000);
         const int asked = run.proxy.requestsStartingWith("/bend/big-photo-");
         // Reported but not judged: the row is right when all 57 matches are listed.
         const int refused = logLinesWith(run.logPath, QStringLiteral("Image not loaded"));
         return {std::to_string(matches) + " matches listed; " + std::to_string(asked) +
                     " photos asked, " + std::to_string(refused) + " refused (\"Image not loaded\"), default pictures",
                 matches == 57};
       }});

  all.push_back(
      {"photos-trickle", "photos trickling a byte a second while a doctor's detail opens",
       [](const QString& base) -> Bender {
         const std::string photos = base.toStdString() + "/bend/slow-photo-";
         // Shared by the search answer and the detail answer, so the numbers go on from one to the
         // other and the detail's photo is a new address as well.
         auto next = std::make_shared<int>(0);
         return [photos, next](const ProxyRequest& r) {
           if (r.path == kDoctors || r.path == kDetail) {
             return Bend::changed([photos, next](Answer a) {
               return changedJson(std::move(a), [&](Json& j) { pointPhotos(j, photos, *next); });
             });
           }
           if (r.path.startsWith("/bend/slow-photo-")) {
             Answer photo;
             photo.headers = {{"Content-Type", "image/jpeg"}};
             photo.body = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000") + QByteArray(2000, '\x42');
             photo.trickleMs = 1000;
             return Bend::replied(photo);
           }
           return Bend::pass();
         };
       },
       [](Run& run) -> End {
         if (!signInToDashboard(run)) return {"no dashboard", false};
         ProviderSearchWidget* doctors = searchDoctors(run, QStringLiteral("Spanish"));
         const Doctor* doctor = doctors ? doctors->resultsModel()->doctorAt(0) : nullptr;
         if (!doctor) return {"no search matches", false};
         run.details.push_back("pages scrolled " + std::to_string(scrollToEnd(doctors)) + ", photos asked " +
                               std::to_string(run.proxy.requestsStartingWith("/bend/slow-photo-")));
         // Taken just before the detail is opened. It shows how many slow downloads were really
         // competing with it; with 0 here the time measured next would say little.
         const int trickling = NetworkImageCache::instance().activeDownloads();
         QElapsedTimer opening;
         opening.start();
         // Copied now, because `doctor` points into the search results and the wait below runs the
         // event loop, in which those may change.
         const std::string name = doctor->wholeName;
         launchDetail(run.navigator->top(), *doctor, "Search");
         waitFor([&] {
           auto* d = pageContent<SearchDetailScreen>(run.navigator, PageNames::searchDetail);
           return (d && !d->offstage()) || !shownFailure(run.window).kind.isEmpty();
         }, 120000);
         run.details.push_back("photos trickling when the detail was asked: " + std::to_string(trickling) +
                               "; detail answered in " + std::to_string(opening.elapsed()) + " ms");
         auto* d = pageContent<SearchDetailScreen>(run.navigator, PageNames::searchDetail);
         if (d && !d->offstage()) return {"the detail of " + name + " shown", true};
         return {text(describe(shownFailure(run.window))), false};
       }});

  all.push_back({"big-signin", "a 200 MB sign-in answer",
                 [](const QString&) { return on(kSignIn, [](Answer a) { return grownTo(std::move(a), 200 * kMb); }); },
                 [](Run& run) { return signInFailure(run, kLarge); }});
  all.push_back({"big-patient", "a 200 MB patient record",
                 [](const QString&) { return on(kPatient, [](Answer a) { return grownTo(std::move(a), 200 * kMb); }); },
                 [](Run& run) { return signInFailure(run, kLarge); }});

  all.push_back({"wrong-ids", "a number in every appointment's \"appointment_id\"",
                 [](const QString&) {
                   return on(kPatient, [](Answer a) {
                     // With every id a number, no appointment keeps a readable one. The dashboard
                     // must still open and say that some could not be read.
                     return changedJson(std::move(a), [](Json& j) { numberIds(appointmentsOfRecord(j), 1); });
                   });
                 },
                 [](Run& run) -> End {
                   if (!signInToDashboard(run)) return {"no dashboard: " + text(describe(shownFailure(run.window))), false};
                   auto* d = pageContent<PatientDashboard>(run.navigator, PageNames::patientDashboard);
                   const bool said = seen(d->findChild<QLabel*>(QStringLiteral("unreadNotice")));
                   QString field;
                   logLinesWith(run.logPath, QStringLiteral("Some appointments could not be read"), &field);
                   run.details.push_back("log: " + text(field.left(200)));
                   return {std::string("dashboard") + (said ? ", \"Some appointments could not be read.\"" : ", nothing said"),
                           said};
                 }});

  all.push_back({"redirect-loop", "the patient record redirects to itself",
                 [](const QString&) -> Bender {
                   return [](const ProxyRequest& r) {
                     if (r.path != kPatient) return Bend::pass();
                     Answer loop;
                     loop.status = 307;
                     // The request's own path and query, without a host. The client resolves it
                     // against the proxy, which answers with the same redirect each time.
                     loop.headers = {{"Location", r.target}};
                     return Bend::replied(loop);
                   };
                 },
                 [](Run& run) { return signInFailure(run, QStringLiteral("The service redirected too many times.")); }});

  all.push_back({"gzip-bomb", "a patient record of 3 GB gzipped (streamed)",
                 [](const QString&) -> Bender {
                   return [](const ProxyRequest& r) {
                     // 3 x 1024 MB are 3,221,225,472 bytes, more than a 32-bit integer holds,
                     // hence the LL.
                     return r.path == kPatient ? Bend::replied(gzipBomb(3LL * 1024 * kMb)) : Bend::pass();
                   };
                 },
                 [](Run& run) { return signInFailure(run, kLarge); }});

  all.push_back({"f5-dashboard", "F5 on the dashboard", [](const QString&) -> Bender {
                   return [](const ProxyRequest&) { return Bend::pass(); };
                 },
                 [](Run& run) -> End {
                   if (!signInToDashboard(run)) return {"no dashboard", false};
                   // Counted after the sign-in, which has already asked for the record. Only a
                   // higher number afterwards shows that F5 fetched it again and did not just
                   // redraw the page.
                   const int before = run.proxy.requestsTo(kPatient);
                   auto* page = qobject_cast<TaskPage*>(run.navigator->top());
                   run.window.activateWindow();
                   QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &run.window;
                   QTest::keyClick(target, Qt::Key_F5);
                   waitFor([&] { return page && !page->isLoading() && dashboardShown(run); }, 30000);
                   const int after = run.proxy.requestsTo(kPatient);
                   return {"dashboard again, patient record asked " + std::to_string(after - before) + " more time(s)",
                           after > before && dashboardShown(run)};
                 }});
  return all;
}

// Runs one row from start to finish in this process: log, service, proxy, window, then the row's
// drive() under the stall watch, and last its ROW line. Returns 0 if the end was right, otherwise
// 1.
int runRow(TracingApplication& app, const Row& row, int pauseSeconds, int rounds, QString logPath) {
  jsonx::setMaxAnswerBytes(maxAnswerBytesSetting());
  QTemporaryFile logFile;
  if (logPath.isEmpty()) {
    // A temporary file has no name until it is opened. It is removed when logFile goes out of
    // scope, at the end of this function.
    logFile.open();
    logPath = logFile.fileName();
  }
  auto out = std::make_shared<std::FILE*>(std::fopen(qPrintable(logPath), "w"));
  if (*out) {
    clog.setSink([out](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), *out);
      std::fputc('\n', *out);
      // Flushed line by line, because rows read the log through logLinesWith() while it is still
      // being written.
      std::fflush(*out);
    });
  }

  ReferenceService service;
  QString error;
  if (!service.start({}, &error)) {
    std::fprintf(stderr, "reference service: %s\n", qPrintable(error));
    return 1;
  }
  // The bender learns the proxy's address once it listens.
  auto base = std::make_shared<QString>();
  // The proxy needs a bender when it is built, and the row's bender needs the proxy's address,
  // which exists only afterwards. So the proxy gets a lambda that looks the bender up when called.
  // It is filled in before the window is created, and thus before the client can send a request.
  auto bender = std::make_shared<Bender>();
  BendingProxy proxy(static_cast<quint16>(service.port()), [bender](const ProxyRequest& r) { return (*bender)(r); });
  *base = proxy.baseUrl();
  *bender = row.bender(*base);

  testing_support::isolateContext();
  MyApp window(PackageInfo{"Provider Search", "provider-search", "1.0.0", "1"}, proxy.baseUrl().toStdString());
  window.resize(1024, 768);
  window.show();
  idle(500);
  prepareStackTraces();  // as the program does after its first frame
  idle(500);

  Run run{window, window.navigator(), proxy, pauseSeconds, rounds, logPath, {}};
  StallWatch watch;
  watch.start();
  idle(100);
  // Starts the count over after the warm-up, so that creating the window and preparing the stack
  // traces are not charged to the row.
  watch.reset();
  app.longest.clear();
  QElapsedTimer clock;
  clock.start();
  End end;
  try {
    end = row.drive(run);
  } catch (const std::exception& e) {
    end = {std::string("stopped: ") + e.what(), false};
  }
  // The time is taken before the pause below, so that pause is not part of it. What the proxy
  // spent on changes is subtracted: 5000 ms on the clock with 1200 ms of bending count as 3800.
  const double elapsed = static_cast<double>(clock.elapsed()) - proxy.bendingMs();
  if (proxy.bendingMs() >= 1) {
    run.details.push_back("the proxy spent " + std::to_string(static_cast<int>(proxy.bendingMs())) +
                          " ms changing answers (left out of the time to the end)");
  }
  // The loop runs a little longer so that work which follows the end state, such as layout and
  // painting, still counts towards the longest stall.
  idle(300);
  const double stall = watch.worstMs();
  const Memory m = memory();
  for (const std::string& line : run.details) std::printf("  %s: %s\n", row.name, line.c_str());
  for (const auto& e : app.longest) std::printf("  %s: event %7.1f ms  %s\n", row.name, e.ms, qPrintable(e.what));
  // Seven cells after the word ROW, separated by tabs. main() splits this line in the parent
  // process and reads the verdict from the last cell, so the count and the order must match there.
  std::printf("ROW\t%s\t%s\t%.0f\t%.0f\t%.0f\t%.0f\t%s\n", row.name, end.text.c_str(), stall, m.peakMb, m.nowMb,
              elapsed, end.right ? "right" : "WRONG");
  std::fflush(stdout);
  // The sink goes before the file is closed, since log lines may still come while the window and
  // the service are taken down.
  clog.resetSink();
  if (*out) std::fclose(*out);
  window.hide();
  service.stop();
  return end.right ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before the application object is created, which is when Qt picks its platform. A
  // value already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TracingApplication app(argc, argv);
  const QStringList args = app.arguments();
  app.tracing = args.contains(QStringLiteral("--trace"));
  QString only, logPath;
  int pauseSeconds = 10, rounds = 7;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--row" && i + 1 < args.size()) only = args[++i];
    else if (args[i] == "--pause" && i + 1 < args.size()) pauseSeconds = args[++i].toInt();
    else if (args[i] == "--rounds" && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
    else if (args[i] == "--log" && i + 1 < args.size()) logPath = args[++i];
  }
  const std::vector<Row> all = rows();
  if (args.contains(QStringLiteral("--list"))) {
    for (const Row& row : all) std::printf("%-16s %s\n", row.name, row.what);
    return 0;
  }
  if (!only.isEmpty()) {
    for (const Row& row : all) {
      // The path of a child process: one row, then out, with the verdict as its exit code.
      if (only == QLatin1String(row.name)) return runRow(app, row, pauseSeconds, rounds, logPath);
    }
    std::fprintf(stderr, "no row \"%s\" (--list names them)\n", qPrintable(only));
    // 2 tells a mistyped name apart from a row that ended wrong, which gives 1.
    return 2;
  }

  // Every row in a process of its own.
  int status = 0;
  std::vector<QStringList> table;
  for (const Row& row : all) {
    QProcess child;
    // Errors of the child go straight to this process's stderr. Its standard output is collected,
    // since the ROW line has to be picked out of it.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--row", row.name, "--pause", QString::number(pauseSeconds), "--rounds", QString::number(rounds)});
    // Waits without a limit of its own; the timeouts inside the row's drive() bound the run.
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QStringList cells;
    for (const QString& line : output.split(u'\n')) {
      // The ROW line becomes the table's cells, without its first word. All other lines, the
      // details and traced events, are printed on as they are.
      if (line.startsWith(QStringLiteral("ROW\t"))) cells = line.split(u'\t').mid(1);
      else if (!line.isEmpty()) std::printf("%s\n", qPrintable(line));
    }
    // A crash can also come after the ROW line was printed, so the exit status is looked at as
    // well. Fewer than seven cells mean that the row stopped before its verdict. Either way the
    // cells are replaced by a full set, because the table below reads all seven.
    if (child.exitStatus() == QProcess::CrashExit || cells.size() < 7) {
      cells = {row.name, QStringLiteral("CRASHED or stopped (exit %1)").arg(child.exitCode()), "-", "-", "-", "-", "WRONG"};
      status = 1;
    }
    // One wrong row makes the whole run exit with 1, but the remaining rows still run and appear
    // in the table.
    if (cells.value(6) != QLatin1String("right")) status = 1;
    std::fflush(stdout);
    table.push_back(cells);
  }
  std::printf("\n| row | what the patient ends with | longest stall | peak RSS | final RSS | to the end | end state |\n"
              "|---|---|---:|---:|---:|---:|---|\n");
  for (const QStringList& c : table) {
    std::printf("| %s | %s | %s ms | %s MB | %s MB | %s ms | %s |\n", qPrintable(c[0]), qPrintable(c[1]),
                qPrintable(c[2]), qPrintable(c[3]), qPrintable(c[4]), qPrintable(c[5]), qPrintable(c[6]));
  }
  return status;
}
