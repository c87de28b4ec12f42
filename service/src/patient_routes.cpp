// The signed-in patient's record, appointments, care team and bookings; every
// request needs a valid bearer token.
#include <algorithm>

#include "appointment_changes.h"
#include "booking.h"
#include "http_util.h"
#include "patients.h"
#include "routes.h"
#include "service_context.h"
#include "tokens.h"

namespace ps {

namespace {

// Runs the handler with the patient of the bearer token, or answers 401.
httplib::Server::Handler withPatient(
    ServiceContext& ctx, std::function<void(const PatientRecord&, const httplib::Request&, httplib::Response&)> handler) {
  // The handler runs inside guarded, so whatever it throws, such as BadRequest, passes through
  // that wrapper. ctx is held by reference and must outlive the registered routes.
  return guarded([&ctx, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    const Account* account = bearerAccount(ctx, req);
    // An account without a patient record is refused just like a missing or expired token, so the
    // handler can count on an existing record.
    const PatientRecord* record = account ? ctx.patients.find(account->patientId) : nullptr;
    if (record == nullptr) {
      res.set_header("WWW-Authenticate", "Bearer");
      return sendError(res, 401, "A valid bearer token is required");
    }
    handler(*record, req, res);
  });
}

}  // namespace

void registerPatientRoutes(Routes& routes, ServiceContext& ctx) {
  routes.get("/api/v1/patient/info", withPatient(ctx, [&ctx](const PatientRecord& p, const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, patientInfoJson(ctx, p, ctx.clock.now()));
  }));
  routes.get("/api/v1/patient/appointments", withPatient(ctx, [&ctx](const PatientRecord& p, const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, Json{{"appointments", appointmentsJson(ctx, p, ctx.clock.now())}});
  }));
  routes.get("/api/v1/patient/careteam", withPatient(ctx, [&ctx](const PatientRecord& p, const httplib::Request&, httplib::Response& res) {
    sendJson(res, 200, Json{{"care_team", careTeamJson(ctx, p, ctx.clock.now())}});
  }));
  routes.post("/api/v1/patient/appointment", withPatient(ctx, [&ctx](const PatientRecord& p, const httplib::Request& req, httplib::Response& res) {
    // With exceptions turned off, malformed text gives a discarded value instead of a parse error,
    // and the check below turns that into BadRequest. Only the syntax is tested at this point.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) throw BadRequest("The body must be a JSON object");
    BookingOutcome outcome = bookAppointment(ctx, p.patientId, body, ctx.clock.now());
    if (!outcome.booked) return sendError(res, 409, outcome.message);
    // The answer is the patient's whole list, built anew after the booking call and with a fresh
    // reading of the clock.
    sendJson(res, 201, Json{{"appointments", appointmentsJson(ctx, p, ctx.clock.now())}});
  }));
  using Change = ChangeOutcome (*)(ServiceContext&, const PatientRecord&, const Json&, Seconds);
  // Cancel and reschedule share one signature, so a single loop registers both with the same body
  // parsing and the same form of answer.
  for (auto [path, change] : {std::pair<const char*, Change>{"/api/v1/patient/appointment/cancel", &cancelAppointment},
                              std::pair<const char*, Change>{"/api/v1/patient/appointment/reschedule",
                                                             &rescheduleAppointment}}) {
    // change is captured by value because the loop variable is gone by the time a request arrives.
    routes.post(path, withPatient(ctx, [&ctx, change](const PatientRecord& p, const httplib::Request& req,
                                                      httplib::Response& res) {
      Json body = Json::parse(req.body, nullptr, false);
      if (body.is_discarded()) throw BadRequest("The body must be a JSON object");
      ChangeOutcome outcome = change(ctx, p, body, ctx.clock.now());
      // The change picks its own status: 400 and above is answered as an error with its message,
      // while a lower one is passed on with the patient's current list.
      if (outcome.status >= 400) return sendError(res, outcome.status, outcome.message);
      sendJson(res, outcome.status, Json{{"appointments", appointmentsJson(ctx, p, ctx.clock.now())}});
    }));
  }
}

}  // namespace ps
