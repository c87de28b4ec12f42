#include "services/provider_schedule_service.h"

#include "services/http_client.h"
#include "services/off_thread_read.h"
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
  // A schedule runs to many KB: decoded and read off the UI thread. The reader is a named
  // variable: GCC 12 destroys the captures of a lambda temporary in a co_await expression
  // twice.
  const int status = answer.status;
  std::function<ProviderScheduleResponse(const QByteArray&)> readSchedule =
      [status, doctor = parameters.doctor, id = parameters.id()](const QByteArray& bytes) {
        return readAnswer([&] {
          const Json body = offthread::decode(bytes);
          if (body.is_object() && body.contains("schedule")) {
            return ProviderScheduleResponse::fromResponse(&body, status, doctor);
          }
          // An answer without a schedule says why in its "error".
          ProviderScheduleResponse response;
          response.id = id;
          if (body.is_object()) {
            response.duration = jsonx::optString(body, "duration");
            response.errorMessage = jsonx::optString(body, "error");
          }
          response.statusCode = status;
          return response;
        });
      };
  co_return co_await offthread::read<ProviderScheduleResponse>(std::move(answer.body),
                                                               std::move(readSchedule));
}
