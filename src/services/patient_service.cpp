#include "services/patient_service.h"

#include <QCoreApplication>
#include <initializer_list>
#include <string>

#include "services/http_client.h"
#include "services/off_thread_read.h"
#include "services/web_context.h"

namespace {

QString urlOf(const char* path) { return QString::fromStdString(serviceBaseUrl + path); }

// Passes a success status through; any other answer is a status failure.
// The operations' lines as a patient reads them under a failure's sentence.
QString shownOperation(const std::string& operation) {
  static const char* const kOperations[] = {
      QT_TRANSLATE_NOOP("PatientService", "Error getting patient info"),
      QT_TRANSLATE_NOOP("PatientService", "Error getting patient appointments"),
      QT_TRANSLATE_NOOP("PatientService", "Error getting patient careteam"),
      QT_TRANSLATE_NOOP("PatientService", "Error adding patient appointment"),
      QT_TRANSLATE_NOOP("PatientService", "Error cancelling patient appointment"),
      QT_TRANSLATE_NOOP("PatientService", "Error rescheduling patient appointment")};
  for (const char* known : kOperations) {
    if (operation == known) return QCoreApplication::translate("PatientService", known);
  }
  return QString::fromStdString(operation);
}

void requireStatus(const HttpResponse& response, std::initializer_list<int> success,
                   const std::string& operation) {
  for (int status : success) {
    if (response.status == status) return;
  }
  ServiceError error(ServiceErrorKind::status,
                     operation + ": " + std::to_string(response.status),
                     response.status);
  error.setShownDetail([operation, status = response.status] {
    return QCoreApplication::translate("PatientService", "%1: %2")
        .arg(shownOperation(operation))
        .arg(status);
  });
  throw error;
}

// The member `key` of an object body, or null when absent.
Json listMember(const Json& body, const char* key) {
  const Json* list = jsonx::optArray(body, key);
  return list ? *list : Json(nullptr);
}

// Sends on an authenticated client; a 401 that survives the renewal is the end of the
// sign-in, unless the renewal itself could not reach the service.
QCoro::Task<HttpResponse> sendAuthenticated(HttpRequest request) {
  auto client = webContext().authenticatedClient();
  try {
    co_return co_await client->send(std::move(request));
  } catch (const HttpError& error) {
    if (error.failure() == HttpFailure::status && error.status() == 401) {
      // Must stay ahead of the signal: when a renewal failure is recorded, the caller gets that
      // error and signInEnded() is not emitted, so the sign-in isn't reported as over.
      if (std::optional<ServiceError> renewal = webContext().lastRenewalFailure()) throw *renewal;
      emit webContext().session().signInEnded();
      throw ServiceError::signInEnded();
    }
    throw ServiceError::fromHttpError(error);
  }
}

QCoro::Task<HttpResponse> getAuthenticated(const char* path) {
  HttpRequest request;
  request.method = "GET";
  request.url = QUrl(urlOf(path));
  co_return co_await sendAuthenticated(std::move(request));
}

// An answer's records with its decoded body (which the offline copy keeps).
template <typename T>
struct PatientRead {
  T records;
  Json body;
};

// The answer's records, read on a worker when the body is large; what cannot be read is an
// unreadable answer.
template <typename T>
QCoro::Task<PatientRead<T>> readRecords(QByteArray body, T (*fromBody)(const Json&)) {
  // This is a plain function, not a coroutine: the body and the function pointer pass into the
  // returned task, so nothing refers to this frame later. A body over 4,096 bytes is read on a
  // pool thread, so fromBody must not touch UI objects.
  return offthread::read<PatientRead<T>>(std::move(body), [fromBody](const QByteArray& bytes) {
    return readAnswer([&] {
      Json json = offthread::decode(bytes);
      // Built before json is moved out below, since fromBody reads it by reference.
      T records = fromBody(json);
      return PatientRead<T>{std::move(records), std::move(json)};
    });
  });
}

PatientAppointments appointmentsOf(const Json& body) {
  return PatientAppointments::fromJson(listMember(body, "appointments"));
}

}  // namespace

QCoro::Task<Patient> PatientService::getPatient() {
  HttpResponse response = co_await getAuthenticated("/api/v1/patient/info");
  requireStatus(response, {200}, "Error getting patient info");
  PatientRead<Patient> read = co_await readRecords<Patient>(
      response.body, [](const Json& body) { return Patient::fromJson(body); });
  // Reached only once the records were read, so an unreadable answer throws first and isn't handed
  // to the offline copy. The move takes read.body alone; read.records is still whole for the
  // return.
  co_await webContext().keepOfflineCopy(PatientAnswer::info, std::move(read.body));
  co_return std::move(read.records);
}

QCoro::Task<PatientAppointments> PatientService::getPatientAppointments() {
  HttpResponse response = co_await getAuthenticated("/api/v1/patient/appointments");
  requireStatus(response, {200}, "Error getting patient appointments");
  PatientRead<PatientAppointments> read =
      co_await readRecords<PatientAppointments>(response.body, appointmentsOf);
  co_await webContext().keepOfflineCopy(PatientAnswer::appointments, std::move(read.body));
  co_return std::move(read.records);
}

QCoro::Task<PatientCareTeam> PatientService::getPatientCareTeam() {
  HttpResponse response = co_await getAuthenticated("/api/v1/patient/careteam");
  requireStatus(response, {200}, "Error getting patient careteam");
  PatientRead<PatientCareTeam> read =
      co_await readRecords<PatientCareTeam>(response.body, [](const Json& body) {
        // Only the list goes to the reader, while the offline copy gets the whole body.
        return PatientCareTeam::fromJson(listMember(body, "care_team"));
      });
  co_await webContext().keepOfflineCopy(PatientAnswer::careTeam, std::move(read.body));
  co_return std::move(read.records);
}

QCoro::Task<PatientAppointments> PatientService::addAppointment(PatientAppointment appointment) {
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(urlOf("/api/v1/patient/appointment"));
  request.setHeader("Content-Type", "application/json");
  request.body = QByteArray::fromStdString(appointment.toJson().dump());
  HttpResponse response = co_await sendAuthenticated(std::move(request));
  requireStatus(response, {200, 201}, "Error adding patient appointment");
  // Takes the records and drops the decoded body: the offline copy isn't updated with the list
  // that this booking returns.
  co_return (co_await readRecords<PatientAppointments>(response.body, appointmentsOf)).records;
}

namespace {

// A change of the appointments: its answer is the new list, kept as the offline copy.
QCoro::Task<PatientAppointments> postChange(const char* path, Json body, const std::string& operation) {
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(urlOf(path));
  request.setHeader("Content-Type", "application/json");
  request.body = QByteArray::fromStdString(body.dump());
  HttpResponse response = co_await sendAuthenticated(std::move(request));
  requireStatus(response, {200, 201}, operation);
  PatientRead<PatientAppointments> read =
      co_await readRecords<PatientAppointments>(response.body, appointmentsOf);
  co_await webContext().keepOfflineCopy(PatientAnswer::appointments, std::move(read.body));
  co_return std::move(read.records);
}

}  // namespace

QCoro::Task<PatientAppointments> PatientService::cancelAppointment(
    std::string appointmentId, std::optional<std::string> reason) {
  Json body = Json::object();
  body["appointment_id"] = appointmentId;
  body["cancellation_reason"] = reason ? Json(*reason) : Json(nullptr);
  co_return co_await postChange(kCancelAppointmentPath, std::move(body),
                                "Error cancelling patient appointment");
}

QCoro::Task<PatientAppointments> PatientService::rescheduleAppointment(
    std::string appointmentId, PatientAppointment appointment) {
  Json body = Json::object();
  body["appointment_id"] = appointmentId;
  body["appointment"] = appointment.toJson();
  co_return co_await postChange(kRescheduleAppointmentPath, std::move(body),
                                "Error rescheduling patient appointment");
}
