// Hostile answers against a scripted server: nested far too deep, larger than the answer
// bound, a small compressed body that inflates past the bound, a gzip stream of gigabytes
// without a length, a redirect loop. Each one
// ends the call with its own sentence, and the next call to the same service is answered.

#include <QFile>
#include <QtTest>

#include "auth_test_tokens.h"
#include "models/patient.h"
#include "models/search_detail_response.h"
#include "services/http_client.h"
#include "services/patient_service.h"
#include "services/search_detail_service.h"
#include "services/web_context.h"
#include "support/gzip_bomb.h"
#include "support/scripted_server.h"
#include "support/test_support.h"
#include "utilities/json_bounds.h"

using namespace testing_support;
using namespace test_tokens;

namespace {

QByteArray fixture(const char* name) {
  QFile file(QStringLiteral(PS_TEST_DATA_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", name);
  return file.readAll();
}

constexpr qsizetype kBoundBytes = 1024 * 1024;

const QByteArray kSignIn = "/api/v1/authenticate";
const QByteArray kInfo = "/api/v1/patient/info";
const QByteArray kAppointments = "/api/v1/patient/appointments";
const QByteArray kDetail = "/api/v1/provider-search/detail";

// The calls under test, each answering the sentence of its failure (empty on success).
enum class Call { signIn, patient, appointments, detail };

QString sentenceOf(Call call) {
  try {
    switch (call) {
      case Call::signIn: {
        const SignInResult result =
            runTask(webContext().signIn("maria.garcia@example.com", "Demo-Patient-1"));
        return QString::fromStdString(result.message());
      }
      case Call::patient: runTask(PatientService().getPatient()); return {};
      case Call::appointments: runTask(PatientService().getPatientAppointments()); return {};
      case Call::detail: {
        const SearchDetailServiceResponse response = runTask(SearchDetailService().getSearchDetail(
            SearchDetailServiceParameters(-118.18131, 33.78091, "10272", true)));
        return response.doctor ? QString() : QStringLiteral("no doctor");
      }
    }
  } catch (const ServiceError& error) {
    return QString::fromStdString(error.detail());
  }
  return QStringLiteral("unknown call");
}

QByteArray pathOf(Call call) {
  switch (call) {
    case Call::signIn: return kSignIn;
    case Call::patient: return kInfo;
    case Call::appointments: return kAppointments;
    case Call::detail: return kDetail;
  }
  return {};
}

// `value` where each call's answer carries its records: the patient record, the list of
// appointments, the detail, the sign-in's token.
QByteArray answerAround(Call call, const QByteArray& value) {
  switch (call) {
    case Call::signIn: return R"({"token":)" + value + R"(,"refreshToken":"x"})";
    case Call::patient: return R"({"patient":{"patient_id":"P-1001","name":)" + value + "}}";
    case Call::appointments: return R"({"appointments":[{"appointment_id":)" + value + "}]}";
    case Call::detail: return R"({"ID":"10272","id_type":"doctor","detail":)" + value + "}";
  }
  return {};
}

QByteArray goodAnswer(Call call) {
  switch (call) {
    case Call::signIn: {
      const std::string bearer = token(patientClaims("maria", "P-1001"), 900);
      return tokenAnswer(bearer, token(patientClaims("maria", "P-1001"), 86400));
    }
    case Call::patient: return fixture("patient_info.json");
    case Call::appointments: return R"({"appointments": []})";
    case Call::detail: return fixture("directory_detail_doctor.json");
  }
  return {};
}

QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// A JSON text of `bytes` bytes: a string of zeros, which compresses a thousandfold.
QByteArray zeros(qsizetype bytes) { return '"' + QByteArray(bytes - 2, '0') + '"'; }

// The body as HTTP "deflate" (a zlib stream: qCompress without its length prefix).
QByteArray deflated(const QByteArray& body) { return qCompress(body, 9).mid(4); }

}  // namespace

class AnswerBoundsTest : public QObject {
  Q_OBJECT

 private:
  ScriptedServer server_;

 private slots:
  void initTestCase() {
    QVERIFY(server_.listen());
    jsonx::setMaxAnswerBytes(std::size_t(kBoundBytes));
  }

  void cleanupTestCase() { jsonx::setMaxAnswerBytes(jsonx::kDefaultMaxAnswerBytes); }

  void init() {
    isolateContext();
    server_.clear();
    serviceBaseUrl = server_.baseUrl().toStdString();
    webContext().bearerToken.tokenValue = token(patientClaims("maria", "P-1001"), 900);
    webContext().refreshToken.tokenValue = token(patientClaims("maria", "P-1001"), 86400);
  }

  void eachHostileAnswerGivesItsSentenceAndTheNextCallIsAnswered_data() {
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("sentence");
    const struct {
      Call call;
      const char* name;
    } calls[] = {{Call::signIn, "sign-in"},
                 {Call::patient, "patient record"},
                 {Call::appointments, "history"},
                 {Call::detail, "doctor's detail"}};
    const struct {
      const char* answer;
      const char* sentence;
    } answers[] = {{"deep", jsonx::kTooDeepText},
                   {"large", jsonx::kTooLargeText},
                   {"compressed large", jsonx::kTooLargeText},
                   {"streamed gzip bomb", jsonx::kTooLargeText},
                   {"redirect loop", kTooManyRedirectsText}};
    for (const auto& call : calls) {
      for (const auto& answer : answers) {
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(call.name, answer.answer)))
            << int(call.call) << QString::fromLatin1(answer.answer)
            << QString::fromLatin1(answer.sentence);
      }
    }
  }

  void eachHostileAnswerGivesItsSentenceAndTheNextCallIsAnswered() {
    QFETCH(int, call);
    QFETCH(QString, answer);
    QFETCH(QString, sentence);
    const Call which = Call(call);
    const QByteArray path = pathOf(which);
    ScriptedReply hostile;
    if (answer == QLatin1String("deep")) {
      // Far past the bound, and deep enough to overflow a stack walked recursively.
      hostile.body = answerAround(which, nested(100000));
    } else if (answer == QLatin1String("large")) {
      hostile.body = answerAround(which, zeros(kBoundBytes + 1));
    } else if (answer == QLatin1String("compressed large")) {
      const QByteArray inflated = answerAround(which, zeros(64 * kBoundBytes));
      hostile.body = deflated(inflated);
      QVERIFY(hostile.body.size() < kBoundBytes / 4);
      hostile.headers = {{"Content-Encoding", "deflate"}};
    } else if (answer == QLatin1String("streamed gzip bomb")) {
      // 3 GB inflated, with no length: only the bytes read so far can stop it.
      const QByteArray opening = answerAround(which, "");
      hostile.more = gzipBombPieces(opening.left(opening.indexOf(':') + 1), 3LL * 1024 * kBoundBytes);
      hostile.headers = {{"Content-Encoding", "gzip"}};
    } else {
      hostile.status = 307;
      hostile.headers = {{"Location", path}};
    }
    // The last scripted reply repeats: the loop redirects for as long as it is followed.
    server_.script(path, {hostile});
    QCOMPARE(sentenceOf(which), sentence);
    // A loop is followed a bounded number of times, then given up; nothing is repeated.
    const int expectedRequests = answer == QLatin1String("redirect loop") ? kMaxRedirects + 1 : 1;
    QCOMPARE(server_.requestsTo(path).size(), expectedRequests);
    server_.script(path, {{200, goodAnswer(which)}});
    QCOMPARE(sentenceOf(which), QString());
  }

  void answersWithinTheBoundsAreRead_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("encoding");
    const QByteArray records = R"({"appointments": [], "padding": )";
    QTest::newRow("nested as deep as allowed")
        << records + nested(int(jsonx::kMaxNestingDepth) - 1) + "}" << QByteArray();
    QTest::newRow("just under the size bound")
        << records + zeros(kBoundBytes - records.size() - 1) + "}" << QByteArray();
    QTest::newRow("deflate, inflating to just under the bound")
        << records + zeros(kBoundBytes - records.size() - 1) + "}" << QByteArray("deflate");
    QTest::newRow("gzip, inflating to just under the bound")
        << records + zeros(kBoundBytes - records.size() - 1) + "}" << QByteArray("gzip");
  }

  void answersWithinTheBoundsAreRead() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, encoding);
    QCOMPARE(body.size() <= kBoundBytes, true);
    ScriptedReply reply{200, encoding == "deflate" ? deflated(body)
                             : encoding == "gzip"  ? gzipped(body)
                                                   : body};
    if (!encoding.isEmpty()) reply.headers = {{"Content-Encoding", encoding}};
    server_.script(kAppointments, {reply});
    QCOMPARE(sentenceOf(Call::appointments), QString());
  }

  // A compressed answer that breaks off or is not what it says: no answer, and why.
  void damagedCompressedAnswersSayWhy_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("encoding");
    const QByteArray whole = gzipped(R"({"appointments": []})");
    QByteArray garbled = whole;
    garbled[12] = char(garbled[12] ^ 0x5a);
    QTest::newRow("gzip with a garbled block") << garbled << QByteArray("gzip");
    QTest::newRow("plain text called gzip") << QByteArray(R"({"appointments": []})") << QByteArray("gzip");
  }

  void damagedCompressedAnswersSayWhy() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, encoding);
    server_.script(kAppointments, {{200, body, "application/json", false, {{"Content-Encoding", encoding}}}});
    const QString sentence = sentenceOf(Call::appointments);
    QVERIFY2(sentence.contains(QStringLiteral("Decompression failed: ")), qPrintable(sentence));
    // The reason follows.
    QVERIFY2(!sentence.section(QStringLiteral("Decompression failed: "), 1).trimmed().isEmpty(),
             qPrintable(sentence));
  }
};

QTEST_GUILESS_MAIN(AnswerBoundsTest)
#include "answer_bounds_test.moc"
