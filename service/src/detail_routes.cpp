// Detail of one doctor or location, and the provider schedule of a doctor.
#include <cmath>

#include "http_util.h"
#include "record_json.h"
#include "routes.h"
#include "schedule.h"
#include "service_context.h"

namespace ps {

// The handler keeps a reference to ctx, not a copy, so ctx must outlive the registered routes.
void registerDetailRoutes(Routes& routes, ServiceContext& ctx) {
  routes.get("/api/v1/provider-search/detail", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto start = std::chrono::steady_clock::now();
    auto id = queryText(req, "ID");
    if (!id || id->empty()) throw BadRequest("Parameter ID is required");
    RenderPoint at;
    if (auto v = queryFloat(req, "longitude")) at.lon = *v;
    if (auto v = queryFloat(req, "latitude")) at.lat = *v;
    // Exactly 180 and 90 still pass. A coordinate that was not sent keeps the default of
    // RenderPoint.
    if (std::abs(at.lon) > 180 || std::abs(at.lat) > 90) throw BadRequest("longitude or latitude out of range");
    bool metadata = queryBool(req, "include_metadata").value_or(false);
    // The clock is read once, so the rendered detail and generated_at refer to the same instant.
    at.now = ctx.clock.now();
    Json body{{"ID", *id}};
    // Doctors are searched first, so an ID present in both tables is answered as a doctor.
    if (const DoctorRec* d = ctx.directory.findDoctor(*id)) {
      // Physicians are "doctor"; nurse practitioners, physician assistants and others "provider".
      body["id_type"] = d->advancedPractice ? "provider" : "doctor";
      body["detail"] = doctorDetailJson(ctx, *d, at);
    } else if (const LocationRec* l = ctx.directory.findLocation(*id)) {
      body["id_type"] = "location";
      body["detail"] = locationDetailJson(ctx, *l, at);
    } else {
      body["error"] = "No doctor or location with ID " + *id;
      body["duration"] = durationText(start);
      // This early return skips the metadata block, even when metadata was asked for.
      return sendJson(res, 404, body);
    }
    if (metadata)
      body["metadata"] = Json{{"service", "provider-search-service"}, {"seed", ctx.directory.seed},
                              {"generated_at", isoUtc(at.now)}};
    // Set last so that the reported time includes building the detail.
    body["duration"] = durationText(start);
    sendJson(res, 200, body);
  }));
}

void registerScheduleRoutes(Routes& routes, ServiceContext& ctx) {
  routes.get("/api/v1/scheduling/provider-schedule", guarded([&ctx](const httplib::Request& req, httplib::Response& res) {
    auto start = std::chrono::steady_clock::now();
    auto id = queryText(req, "ID");
    if (!id || id->empty()) throw BadRequest("Parameter ID is required");
    // Only doctors are searched here, so the ID of a location also gets a 404.
    const DoctorRec* d = ctx.directory.findDoctor(*id);
    if (d == nullptr)
      return sendJson(res, 404, Json{{"ID", *id}, {"error", "No provider with ID " + *id}, {"duration", durationText(start)}});
    // Built before the reply so that the duration, taken in the next statement, covers this work.
    Json schedule = providerScheduleJson(ctx, *d, ctx.clock.now());
    sendJson(res, 200, Json{{"ID", *id}, {"schedule", std::move(schedule)}, {"duration", durationText(start)}});
  }));
}

}  // namespace ps
