#pragma once
// Everything a request handler needs; built once at start-up.
#include <memory>
#include <string>

#include "accounts.h"
#include "booking_store.h"
#include "directory.h"
#include "faults.h"
#include "jwt.h"
#include "login_throttle.h"
#include "options.h"
#include "patients.h"
#include "service_clock.h"
#include "sessions.h"
#include "taken_slots.h"

namespace ps {

struct ServiceContext {
  // Generates the sample data and opens the booking store (throws when it cannot).
  ServiceContext(ServiceOptions serviceOptions, const std::string& jwtKey);
  ServiceContext(const ServiceContext&) = delete;
  ServiceContext& operator=(const ServiceContext&) = delete;

  ServiceOptions options;
  ServiceClock clock;
  Directory directory;
  JwtSigner signer;
  Accounts accounts;
  PatientData patients;
  BookingStore bookings;
  FaultInjector faults;
  LoginThrottle throttle;
  Sessions sessions;
  TakenSlots taken;  // --taken-file
  std::string baseUrl;  // "http://127.0.0.1:PORT", for links to the service itself
};

}  // namespace ps
