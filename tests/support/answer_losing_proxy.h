#pragma once

// A loopback proxy in front of a service that loses the answers of chosen requests: it
// either passes the request on and closes the client's connection instead of answering
// (the service did the work, the client never hears of it), or closes without passing it
// on. Every other request and answer goes through unchanged.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

class AnswerLosingProxy : public QObject {
  Q_OBJECT
 public:
  enum class Loss { none, afterService, beforeService };

  AnswerLosingProxy(int servicePort, QByteArray lostRequestLine, Loss loss);
  bool listen();
  QString baseUrl() const;
  // How many requests lost their answer.
  int lostAnswers() const { return lost_; }

 private:
  void onConnection();

  QTcpServer server_;
  int servicePort_;
  QByteArray lostRequestLine_;
  Loss loss_;
  int lost_ = 0;
};
