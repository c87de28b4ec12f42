#include "services/patient_service.h"

#include <initializer_list>
#include <string>

#include "services/http_client.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

QString urlOf(const char* path) { return QString::fromStdString(serviceBaseUrl + path); }

// Passes a success status through; otherwise logs the operation's message and raises it.
void requireStatus(const HttpResponse& response, std::initializer_list<int> success,
                   const std::string& failureMessage) {
  for (int status : success) {
    if (response.status == status) return;
  }
  const std::string message = failureMessage + ": " + std::to_string(response.status);
  clog.error(message);
  throw PatientServiceError(message, response.status);
}

// The member `key` of an object body, or null when absent.
Json listMember(const Json& body, const char* key) {
  const Json* list = jsonx::optArray(body, key);
  return list ? *list : Json(nullptr);
}

}  // namespace

QCoro::Task<Patient> PatientService::getPatient() {
  auto client = webContext().authenticatedClient();
  HttpResponse response = co_await client->get(urlOf("/api/v1/patient/info"));
  requireStatus(response, {200}, "Error getting patient info");
  Json body = response.json();
  Patient patient = Patient::fromJson(body);
  co_await webContext().keepOfflineCopy(PatientAnswer::info, std::move(body));
  co_return patient;
}

QCoro::Task<PatientAppointments> PatientService::getPatientAppointments() {
  auto client = webContext().authenticatedClient();
  HttpResponse response = co_await client->get(urlOf("/api/v1/patient/appointments"));
  requireStatus(response, {200}, "Error getting patient appointments");
  Json body = response.json();
  PatientAppointments appointments = PatientAppointments::fromJson(listMember(body, "appointments"));
  co_await webContext().keepOfflineCopy(PatientAnswer::appointments, std::move(body));
  co_return appointments;
}

QCoro::Task<PatientCareTeam> PatientService::getPatientCareTeam() {
  auto client = webContext().authenticatedClient();
  HttpResponse response = co_await client->get(urlOf("/api/v1/patient/careteam"));
  requireStatus(response, {200}, "Error getting patient careteam");
  Json body = response.json();
  PatientCareTeam careTeam = PatientCareTeam::fromJson(listMember(body, "care_team"));
  co_await webContext().keepOfflineCopy(PatientAnswer::careTeam, std::move(body));
  co_return careTeam;
}

QCoro::Task<PatientAppointments> PatientService::addAppointment(PatientAppointment appointment) {
  auto client = webContext().authenticatedClient();
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(urlOf("/api/v1/patient/appointment"));
  request.setHeader("Content-Type", "application/json");
  request.body = QByteArray::fromStdString(appointment.toJson().dump());
  HttpResponse response = co_await client->send(std::move(request));
  requireStatus(response, {200, 201}, "Error adding patient appointment");
  co_return PatientAppointments::fromJson(listMember(response.json(), "appointments"));
}
