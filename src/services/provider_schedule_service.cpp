#include "services/provider_schedule_service.h"

#include "services/http_client.h"
#include "services/web_context.h"
#include "services/service_error.h"

std::string ProviderScheduleServiceParameters::providerScheduleURL() const {
  return serviceBaseUrl + "/api/v1/scheduling/provider-schedule?ID=" + doctor.providerId;
}

ProviderScheduleService::ProviderScheduleService(std::shared_ptr<HttpClient> client)
    : httpClient(client ? std::move(client) : std::make_shared<HttpClient>()) {}

QCoro::Task<ProviderScheduleResponse> ProviderScheduleService::getProviderSchedule(
    ProviderScheduleServiceParameters parameters) {
  const QString url = QString::fromStdString(parameters.providerScheduleURL());
  httpClient->setDefaultHeader("accept", "application/json");
  HttpResponse answer;
  try {
    answer = co_await httpClient->get(url);
  } catch (const HttpError& error) {
    throw ServiceError::fromHttpError(error);
  }
  co_return readAnswer([&] {
    const Json body = answer.json();
    if (body.is_object() && body.contains("schedule")) {
      return ProviderScheduleResponse::fromResponse(&body, answer.status, parameters.doctor);
    }
    // An answer without a schedule says why in its "error".
    ProviderScheduleResponse response;
    response.id = parameters.id();
    if (body.is_object()) {
      response.duration = jsonx::optString(body, "duration");
      response.errorMessage = jsonx::optString(body, "error");
    }
    response.statusCode = answer.status;
    return response;
  });
}
