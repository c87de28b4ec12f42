#include "services/provider_schedule_service.h"

#include <optional>

#include "services/http_client.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

std::string ProviderScheduleServiceParameters::providerScheduleURL() const {
  return serviceBaseUrl + "/api/v1/scheduling/provider-schedule?ID=" + doctor.providerId;
}

ProviderScheduleService::ProviderScheduleService(std::shared_ptr<HttpClient> client)
    : httpClient(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<ProviderScheduleResponse> ProviderScheduleService::getProviderSchedule(
    ProviderScheduleServiceParameters parameters) {
  const QString url = QString::fromStdString(parameters.providerScheduleURL());
  httpClient->setDefaultHeader("accept", "application/json");
  std::optional<HttpResponse> answer;
  try {
    answer = co_await httpClient->get(url);
  } catch (const HttpError& error) {
    clog.error(std::string(HttpError::typeName) + " " + error.what());
  }

  // A body that is not JSON counts as no body.
  std::optional<Json> body;
  if (answer) {
    Json decoded = Json::parse(answer->body.constBegin(), answer->body.constEnd(), nullptr, false);
    if (!decoded.is_discarded()) body = std::move(decoded);
  }
  if (body && body->is_object() && body->contains("schedule")) {
    co_return ProviderScheduleResponse::fromResponse(&*body, answer->status, parameters.doctor);
  }

  ProviderScheduleResponse response;
  response.id = parameters.id();
  if (body && body->is_object()) {
    response.duration = jsonx::optString(*body, "duration");
    response.errorMessage = jsonx::optString(*body, "error");
  }
  if (answer) response.statusCode = answer->status;
  co_return response;
}
