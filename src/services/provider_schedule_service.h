#pragma once

// A doctor's scheduling data from "/api/v1/scheduling/provider-schedule" (not
// authenticated).

#include <memory>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/doctor.h"
#include "models/provider_schedule.h"

class HttpClient;

class ProviderScheduleServiceParameters {
 public:
  explicit ProviderScheduleServiceParameters(Doctor doctor) : doctor(std::move(doctor)) {}

  Doctor doctor;
  const std::string& id() const { return doctor.providerId; }
  // serviceBaseUrl + "/api/v1/scheduling/provider-schedule?ID=" + the provider id as is.
  std::string providerScheduleURL() const;
};

class ProviderScheduleService {
 public:
  // The request runs on `httpClient` (a fresh plain client by default).
  explicit ProviderScheduleService(std::shared_ptr<HttpClient> httpClient = nullptr);

  // A failed request or an answer that can't be read raises ServiceError; an answer
  // without "schedule" gives its status, "duration" and "error".
  QCoro::Task<ProviderScheduleResponse> getProviderSchedule(
      ProviderScheduleServiceParameters parameters);

  std::shared_ptr<HttpClient> httpClient;
};
